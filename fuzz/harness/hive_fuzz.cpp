// The settings store's hive file: decoding any bytes, the encode and decode
// round trip of what decodes, and the store reading and changing a hive of
// those bytes. The input's last four bytes are replaced by the checksum of
// the rest first: random bytes almost never carry a valid one, and the
// parser behind the checksum is what needs the fuzzing (the checksum test
// itself is met by every input that arrives unchanged as well).
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/registry/Registry.h"

namespace reg = platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fixed(reinterpret_cast<const char*>(data), size);
  if (fixed.size() >= 4) {
    const uint32_t crc = reg::Crc32(std::string_view(fixed).substr(0, fixed.size() - 4));
    for (int i = 0; i < 4; ++i) fixed[fixed.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  for (const std::string_view bytes : {std::string_view(reinterpret_cast<const char*>(data), size),
                                       std::string_view(fixed)}) {
    if (const auto keys = reg::DecodeHive(bytes)) {
      const auto again = reg::DecodeHive(reg::EncodeHive(*keys));
      if (!again || again->size() != keys->size()) fuzz::Fail("a decoded hive does not round-trip");
    }
  }
  const std::string root = fuzz::Scratch() + "/registry";
  std::filesystem::create_directories(root);
  fuzz::WriteScratch("registry/HKEY_LOCAL_MACHINE.hive", fixed);
  reg::Store store(root);
  const char* key = "Software\\Kivra\\Settings";
  store.KeyExists(reg::Hive::LocalMachine, key);
  store.QueryValue(reg::Hive::LocalMachine, key, "Date_PC_time");
  store.Values(reg::Hive::LocalMachine, key);
  store.SetValue(reg::Hive::LocalMachine, key, reg::Value{"Fuzz", reg::kTypeDword, "abcd"});
  return 0;
}

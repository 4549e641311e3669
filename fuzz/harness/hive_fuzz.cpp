// The settings store's hive file: decoding any bytes, the encode and decode
// round trip of what decodes, and the store reading and changing a hive of
// those bytes.
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/registry/Registry.h"

namespace reg = platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto keys = reg::DecodeHive(bytes)) {
    const auto again = reg::DecodeHive(reg::EncodeHive(*keys));
    if (!again || again->size() != keys->size()) fuzz::Fail("a decoded hive does not round-trip");
  }
  const std::string root = fuzz::Scratch() + "/registry";
  std::filesystem::create_directories(root);
  fuzz::WriteScratch("registry/HKEY_LOCAL_MACHINE.hive", data, size);
  reg::Store store(root);
  const char* key = "Software\\Kivra\\Settings";
  store.KeyExists(reg::Hive::LocalMachine, key);
  store.QueryValue(reg::Hive::LocalMachine, key, "Date_PC_time");
  store.Values(reg::Hive::LocalMachine, key);
  store.SetValue(reg::Hive::LocalMachine, key, reg::Value{"Fuzz", reg::kTypeDword, "abcd"});
  return 0;
}

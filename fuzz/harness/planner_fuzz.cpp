// Planning files: the entries loaded from any text.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "helvo.h"

// Loads the input as a planning file into an array one entry longer than the capacity passed on;
// that last entry is filled with 0x5A and must come back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratch("plan.txt", data, size);
  constexpr int16_t kCapacity = 16;
  std::vector<PlannerEntry> entries(kCapacity + 1);
  std::memset(&entries[kCapacity], 0x5A, sizeof(PlannerEntry));
  // Starts outside the accepted range, so a count left unset fails too.
  int32_t count = -1;
  int16_t message = 0, line = 0;
  ParsePlannerFile(path.c_str(), entries.data(), &count, kCapacity, &message, &line);
  if (count < 0 || count > kCapacity) fuzz::Fail("entry count outside the capacity");
  const auto* guard = reinterpret_cast<const unsigned char*>(&entries[kCapacity]);
  for (size_t i = 0; i < sizeof(PlannerEntry); ++i) {
    if (guard[i] != 0x5A) fuzz::Fail("an entry written past the capacity");
  }
  return 0;
}

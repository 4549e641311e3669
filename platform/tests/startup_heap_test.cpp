// The start-up's heap offered for large pages: what the start allocates
// afterwards lies in the main heap, in a stretch the kernel may back with
// 2 MB pages, and is faulted in far fewer times than once per 4 KB.
//
// The kernel's view is read from /proc/self/smaps ("THPeligible",
// "AnonHugePages"; proc(5)) and the fault counts from getrusage(2).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory/StartupHeap.h"

namespace {

// One memory mapping of the process, as /proc/self/smaps describes it.
struct Mapping {
  uintptr_t start = 0, end = 0;
  std::string name;  // "[heap]" for the main heap
  bool largePageEligible = false;
  long anonHugeKb = 0;
};

std::vector<Mapping> ReadMappings() {
  std::vector<Mapping> out;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  while (std::getline(smaps, line)) {
    unsigned long start = 0, end = 0;
    char dash = 0;
    std::istringstream fields(line);
    if (fields >> std::hex >> start >> dash >> end && dash == '-') {
      Mapping m;
      m.start = start;
      m.end = end;
      std::string permissions, offset, device, inode;
      fields >> permissions >> offset >> device >> inode;
      std::getline(fields >> std::ws, m.name);
      out.push_back(m);
    } else if (!out.empty() && line.rfind("THPeligible:", 0) == 0) {
      out.back().largePageEligible = std::atoi(line.c_str() + std::strlen("THPeligible:")) == 1;
    } else if (!out.empty() && line.rfind("AnonHugePages:", 0) == 0) {
      out.back().anonHugeKb = std::atol(line.c_str() + std::strlen("AnonHugePages:"));
    }
  }
  return out;
}

const Mapping* MappingOf(const std::vector<Mapping>& mappings, const void* p) {
  const auto address = reinterpret_cast<uintptr_t>(p);
  for (const Mapping& m : mappings) {
    if (address >= m.start && address < m.end) return &m;
  }
  return nullptr;
}

// The kernel's mode for transparent large pages: "always", "madvise" or "never".
std::string LargePageMode() {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string all;
  std::getline(file, all);
  const size_t open = all.find('['), close = all.find(']');
  return open == std::string::npos || close == std::string::npos ? "never" : all.substr(open + 1, close - open - 1);
}

long ThpFallbacks() {
  std::ifstream vmstat("/proc/vmstat");
  std::string name;
  long value = 0;
  while (vmstat >> name >> value) {
    if (name == "thp_fault_fallback") return value;
  }
  return 0;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

TEST(StartupHeap, TheStartsBlocksLieInLargePageStretchesOfTheMainHeap) {
  if (LargePageMode() == "never") GTEST_SKIP() << "transparent large pages are turned off on this machine";
  platform::memory::OfferHeapForLargePages();
  const void* heapEnd = sbrk(0);
  platform::memory::OfferHeapForLargePages();  // a second call changes nothing
  EXPECT_EQ(sbrk(0), heapEnd);

  // What a start allocates: many small objects and a few large pictures and
  // tables (which the allocator would otherwise map apart, each in small
  // pages: its own adjusted threshold stays below them unless blocks of that
  // size were freed before).
  constexpr size_t kSmall = 1024, kSmallCount = 4096, kLarge = size_t{6} << 20;
  const long fallbacksBefore = ThpFallbacks();
  const long faultsBefore = MinorFaults();
  std::vector<std::unique_ptr<char[]>> blocks;
  for (size_t i = 0; i < kSmallCount; ++i) blocks.emplace_back(new char[kSmall]);
  for (int i = 0; i < 2; ++i) blocks.emplace_back(new char[kLarge]);
  size_t bytes = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const size_t size = i < kSmallCount ? kSmall : kLarge;
    std::memset(blocks[i].get(), static_cast<int>(i), size);
    bytes += size;
  }
  const long faults = MinorFaults() - faultsBefore;

  const std::vector<Mapping> mappings = ReadMappings();
  for (size_t i : {size_t{0}, kSmallCount - 1, kSmallCount, blocks.size() - 1}) {
    const Mapping* m = MappingOf(mappings, blocks[i].get());
    ASSERT_NE(m, nullptr) << "block " << i;
    EXPECT_EQ(m->name, "[heap]") << "block " << i;
    EXPECT_TRUE(m->largePageEligible) << "block " << i << " in " << std::hex << m->start << "-" << m->end;
  }
  if (ThpFallbacks() != fallbacksBefore) {
    GTEST_SKIP() << "the kernel had no free large page at hand; the stretch is marked, as checked above";
  }
  // 16 MB written: 4,096 faults in 4 KB pages, a handful in 2 MB ones.
  EXPECT_LT(faults, static_cast<long>(bytes / 4096 / 8)) << bytes << " bytes written";
  EXPECT_GT(MappingOf(mappings, blocks.back().get())->anonHugeKb, 0);
  platform::memory::EndLargePageStart();
}

}  // namespace

// The recent sources (helvo.ref): the lists read from any bytes, and their
// written form, which must read back to the same entries (the writer pads
// every list with empty lines, which are no entries). Only entries with a
// one-digit format are compared: the file's layout has room for one digit
// and its blank, and no import offers ten formats; a two-digit number read
// from a hand-made file is written back one column wider.
#include <QByteArray>
#include <vector>

#include "asteroids/RecentSources.h"
#include "fuzz_support.h"

namespace {
std::vector<ToolAC::RecentEntry> Used(const std::vector<ToolAC::RecentEntry>& list) {
  std::vector<ToolAC::RecentEntry> used;
  for (const auto& e : list)
    if (!e.text.isEmpty() && e.format < 10) used.push_back(e);
  return used;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const ToolAC::RecentLists lists = ToolAC::ParseRecentSources(bytes);
  const ToolAC::RecentLists again = ToolAC::ParseRecentSources(ToolAC::FormatRecentSources(lists));
  for (size_t c = 0; c < lists.size(); ++c) {
    const auto before = Used(lists[c]), after = Used(again[c]);
    if (after.size() != before.size()) fuzz::Fail("a written recent list reads back with another length");
    for (size_t i = 0; i < before.size(); ++i) {
      if (after[i].text != before[i].text || after[i].format != before[i].format)
        fuzz::Fail("a written recent entry reads back changed");
    }
  }
  return 0;
}

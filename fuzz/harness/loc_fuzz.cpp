// Predefined sites (helvo.loc): the sites read from any bytes.
#include <QByteArray>

#include "fuzz_support.h"
#include "settings/SiteDate.h"

// Parses the raw bytes in memory, with no scratch file, and checks a single property: the number
// of sites never exceeds kMaxPredefinedSites.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const SiteDate::SiteFileResult result = SiteDate::ParsePredefinedSites(bytes);
  if (result.sites.size() > static_cast<size_t>(SiteDate::kMaxPredefinedSites)) fuzz::Fail("more sites than allowed");
  return 0;
}

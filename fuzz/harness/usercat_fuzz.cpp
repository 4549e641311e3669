// User catalogues, text or compiled (the reader picks by the first bytes):
// the chart fill, the title, the search and each drawn object's
// description.
#include <cstring>
#include <string>
#include <vector>

#include "fills.h"
#include "fuzz_support.h"
#include "helvo.h"
#include "state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr double kDeg = 3.141592653589793 / 180.0;
  fuzz::Input in(data, size);
  // The chart the objects are placed on: its centre and field from the input.
  const double centreRa = in.Word() / 65536.0 * 360.0 * kDeg;
  const double centreDec = (in.Word() / 65535.0 * 180.0 - 90.0) * kDeg;
  const double field = (1 + in.Byte() % 180) * kDeg;
  const std::string catalogue = fuzz::WriteScratch("catalogue.ucc", in.Rest(), in.RestSize());
  const std::string list = fuzz::WriteScratch("helvo.ucl", "1 " + catalogue + "\r\n");

  helvo::LastChartState& chart = helvo::ChartState();
  chart = helvo::LastChartState{};
  chart.geometry.centreRa = centreRa;
  chart.geometry.centreDec = centreDec;
  chart.geometry.field = field;
  chart.geometry.halfWidth = 1.0;
  chart.geometry.halfHeight = 1.0;
  chart.starLimit = 12.0;
  chart.deepSkyLimit = 12.0;
  std::vector<DrawnObject> objects(64);
  int16_t errorLine = 0;
  char errorPath[128] = {};
  helvo::ChartLists& lists = helvo::Lists();
  lists.objects.records = objects.data();
  lists.objects.capacity = static_cast<int32_t>(objects.size());
  lists.objects.count = 0;
  lists.errorLine = &errorLine;
  lists.errorPath = errorPath;
  int16_t message = -1;
  int32_t appended = 0;
  {
    helvo::MessageTarget target(&message);
    helvo::FillUserCatalogues(list.c_str(), appended);
  }
  const int32_t placed = lists.objects.count;
  helvo::Lists() = helvo::ChartLists{};

  // The title is checked only when the call succeeded: after -1 the buffer
  // is left untouched, and it starts filled with a byte that is no
  // terminator, so that a success that leaves it unterminated is seen.
  char title[128];
  std::memset(title, 'x', sizeof title);
  int16_t kind = 0;
  int32_t count = 0;
  if (GetUserCatalogueInfo(catalogue.c_str(), title, &kind, &count) == 0 &&
      strnlen(title, sizeof title) == sizeof title) {
    fuzz::Fail("title without terminator");
  }
  double ra = 0, dec = 0;
  SearchUserCatalogues(list.c_str(), "m 31", &ra, &dec);
  for (int32_t i = 0; i < placed && i < 8; ++i) {
    static char description[8192];
    char name[104] = {};
    InfoCompiledCatalogueObject(catalogue.c_str(), objects[static_cast<size_t>(i)].position,
                                description, name);
    if (strnlen(description, sizeof description) == sizeof description) {
      fuzz::Fail("description without terminator");
    }
  }
  return 0;
}

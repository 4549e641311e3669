// What the library keeps between calls: the site of the last chart and the
// debug file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "chart_fixture.h"
#include "coordinates.h"

namespace helvo {
void DebugPrint(const char* text);
}

namespace {

using charttest::Chart;
using charttest::kDeg;
using charttest::TempFolder;

// The library used to keep a pointer to the caller's site record: a caller
// whose record lived on its stack left it dangling for the planner exports.
// It keeps its own copy now, so a change to the caller's record after the
// chart does not reach it.
TEST(LastChartState, KeepsItsOwnCopyOfTheSite) {
  TempFolder folder;
  charttest::WriteEmptyMilkyWay(folder);
  const std::string plan = folder.Path() + "/plan.txt";
  std::ofstream(plan, std::ios::binary) << "$ p\ngalaxy, 2h 0m 0s, +30\xB0 0' 0\", 9.0;\n";

  auto site = std::make_optional<Chart>(folder.Path(), 0.5, 0.5, 10 * kDeg);
  site->site.latitude = 45 * kDeg;
  site->siderealTime = 1.0;
  ASSERT_EQ(site->Run(), 0);
  const ObservingSite given = site->site;
  site->site.latitude = -60 * kDeg;  // the caller reuses its record...
  site.reset();                      // ...and then frees it

  PlannerEntry entry{};
  int32_t count = 0;
  int16_t message = -1, line = -1;
  ASSERT_EQ(ParsePlannerFile(plan.c_str(), &entry, &count, 1, &message, &line), 0);
  ASSERT_EQ(count, 1);
  double azimuth = 0, altitude = 0;
  Equa2000ToHoriz(entry.ra, entry.dec, 2451545.0, 1.0, &given, &azimuth, &altitude);
  EXPECT_NEAR(entry.altitude, altitude, 1e-6);
}

// The debug file used to sit at one fixed path shared by every user; it goes
// to the user's own cache folder, which only the user may enter.
TEST(DebugFile, LivesInTheUsersOwnCacheFolder) {
  TempFolder home;
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  const std::optional<std::string> saved =
      savedCache != nullptr ? std::make_optional<std::string>(savedCache) : std::nullopt;
  const struct {
    const char* name;
    std::string cache;  // XDG_CACHE_HOME; empty: unset, HOME's .cache is used
    std::string file;
  } kCases[] = {
      {"XDG cache folder", home.Path() + "/xdg", home.Path() + "/xdg/kivra/__debug.txt"},
      {"home cache folder", "", home.Path() + "/.cache/kivra/__debug.txt"},
  };
  const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", home.Path().c_str(), 1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.cache.empty()) {
      ::unsetenv("XDG_CACHE_HOME");
    } else {
      ::setenv("XDG_CACHE_HOME", c.cache.c_str(), 1);
    }
    InitDebug();
    helvo::DebugPrint("first ");
    helvo::DebugPrint("second");
    CloseDebug();
    std::ifstream in(c.file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "first second");
    struct stat info {};
    ASSERT_EQ(::stat(std::filesystem::path(c.file).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  ::setenv("HOME", savedHome.c_str(), 1);
  if (saved) {
    ::setenv("XDG_CACHE_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
}

}  // namespace

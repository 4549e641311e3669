// Test support for the user catalogue tests: a folder of the test's own for
// the catalogues and their list, the fill run as the chart computation runs
// it, and the title as GetUserCatalogueInfo hands it out.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fills.h"
#include "helvo.h"
#include "state.h"

namespace usercattest {

namespace fs = std::filesystem;

constexpr double kExactPi = 3.14159265358979323846;
constexpr double kDeg = kExactPi / 180.0;

class UserCatalogues : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("helvo_ucat_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    helvo::LastChartState& chart = helvo::ChartState();
    chart = helvo::LastChartState{};
    // A chart of 90 degrees centred on RA 2h, Dec +30 (Andromeda).
    chart.geometry.centreRa = 30.0 * kDeg;
    chart.geometry.centreDec = 30.0 * kDeg;
    chart.geometry.field = 90.0 * kDeg;
    chart.geometry.halfWidth = 1.0;
    chart.geometry.halfHeight = 1.0;
    chart.starLimit = 12.0;
    chart.deepSkyLimit = 12.0;
    objects_.assign(100, DrawnObject{});
    helvo::ChartLists& lists = helvo::Lists();
    lists.objects.records = objects_.data();
    lists.objects.capacity = static_cast<int32_t>(objects_.size());
    lists.objects.count = 0;
    lists.errorLine = &errorLine_;
    lists.errorPath = errorPath_;
    lists.wholeErrorPath = wholeErrorPath_.data();
    lists.wholeErrorPathCapacity = static_cast<int32_t>(wholeErrorPath_.size());
    lists.wholeErrorPathLength = &wholeErrorPathLength_;
  }
  void TearDown() override {
    helvo::Lists() = helvo::ChartLists{};
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string List(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& p : paths) text += "1 " + p + "\r\n";
    return Write("helvo.ucl", text);
  }
  // Runs the fill with its message target as the chart computation sets it.
  int16_t Fill(const std::string& list, int32_t* appended) {
    message_ = -1;
    helvo::MessageTarget target(&message_);
    return helvo::FillUserCatalogues(list.c_str(), *appended);
  }
  int32_t Count() const { return helvo::Lists().objects.count; }
  // The catalogue's title as GetUserCatalogueInfo hands it out.
  static std::string Title(const std::string& catalogue) {
    char title[128] = {};
    int16_t kind = 0;
    int32_t count = 0;
    EXPECT_EQ(GetUserCatalogueInfo(catalogue.c_str(), title, &kind, &count), 0);
    return title;
  }

  fs::path dir_;
  std::vector<DrawnObject> objects_;
  int16_t message_ = -1;
  int16_t errorLine_ = 0;
  char errorPath_[128] = {};
  // The failing path beside the record, whole whatever TMPDIR's length.
  std::vector<char> wholeErrorPath_ = std::vector<char>(4096, '\0');
  int32_t wholeErrorPathLength_ = 0;
};

}  // namespace usercattest

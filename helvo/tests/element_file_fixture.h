// A temporary folder for the element-file tests: input text written there,
// and the records a parser stored read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "helvo.h"
#include "orbits/acfile.h"

namespace orbittest {

// Element lines for the readers' tests, on the real files' conventions.

// Replaces the text at columns first.. (counted from 1), padding the line.
inline std::string WithColumns(std::string line, int first, const std::string& text) {
  if (line.size() < first - 1 + text.size()) line.resize(first - 1 + text.size(), ' ');
  line.replace(static_cast<size_t>(first - 1), text.size(), text);
  return line;
}

// (1) Ceres as a TheSky asteroid line, with the fields a test varies.
inline std::string TheSkyAsteroid(const std::string& epoch, const std::string& e, const std::string& i,
                                  const std::string& h) {
  std::string line = "1 Ceres|" + epoch + "|" + e + "|2.7676569|" + i +
                     "|80.28698|73.73161|0.21406009|162.68631|" + h + "|0.15|";
  line.resize(130, ' ');
  return line;
}

// C/1995 O1 (Hale-Bopp) as a TheSky comet line, with the fields a test varies.
inline std::string TheSkyComet(const std::string& t, const std::string& q, const std::string& e) {
  std::string line = "C/1995 O1 (Hale-Bopp)|x|" + t + "|" + q + "|" + e +
                     "|130.6448|283.3593|88.9908|-2.0|4.0|";
  line.resize(130, ' ');
  return line;
}

// (1) Ceres as a line of Bowell's astorb.dat.
inline std::string BowellLine() {
  std::string l(266, ' ');
  l = WithColumns(l, 1, "    1");
  l = WithColumns(l, 7, "Ceres");
  l = WithColumns(l, 42, " 3.34");
  l = WithColumns(l, 48, " 0.12");
  l = WithColumns(l, 106, "20200531");
  l = WithColumns(l, 115, "162.686310");
  l = WithColumns(l, 126, " 73.731610");
  l = WithColumns(l, 137, " 80.286980");
  l = WithColumns(l, 148, "10.588620");
  l = WithColumns(l, 158, " 0.0775571");
  l = WithColumns(l, 169, "  2.76765690");
  return l;
}

// The records of a file in the program's record format, in file order; a
// file that cannot be opened has none.
inline std::vector<AcRecord> ReadRecords(const std::string& path) {
  std::vector<AcRecord> records;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return records;
  unsigned char bytes[helvo::kAcRecordSize];
  while (std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes) {
    AcRecord r;
    helvo::DecodeAcRecord(bytes, &r);
    records.push_back(r);
  }
  std::fclose(f);
  return records;
}

class ElementFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("helvo_" + std::string(test->test_suite_name()) + "_" + std::to_string(::getpid()) + "_" + test->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const char* name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  static std::vector<AcRecord> Records(const std::string& path) { return ReadRecords(path); }

  std::filesystem::path dir_;
};

}  // namespace orbittest

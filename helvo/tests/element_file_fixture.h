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

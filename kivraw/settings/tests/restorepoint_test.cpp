/*
 * Checks that creating a restore point writes the current settings to a hive file and reports the
 * outcome in message boxes. Each test gets a scratch folder and settings reset to their defaults.
 * A recording sink plays the user: it answers the overwrite question and keeps the boxes, so a
 * test can check both the dialogue and the files left behind. The sink must be in place before
 * Create is called.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/registry/Registry.h"
#include "settings/RestorePoint.h"
#include "settings/SettingTables.h"
#include "settings/System.h"

namespace reg = platform::registry;

namespace {

// Answers every box with a fixed answer and records it.
class RecordingSink : public System::MessageSink {
 public:
  // Installed for the object's lifetime: the sink it replaces is kept and put back by the
  // destructor, so nested sinks must end in reverse order.
  explicit RecordingSink(System::Answer answer) : answer_(answer) { previous_ = System::SetMessageSink(this); }
  ~RecordingSink() override { System::SetMessageSink(previous_); }
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return box.buttons == System::Buttons::YesNo ? answer_ : System::Answer::Ok;
  }
  std::vector<System::MessageBox> boxes;

 private:
  System::Answer answer_;
  System::MessageSink* previous_ = nullptr;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RestorePointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time apart; the removal below clears
    // what an earlier process with the same id left.
    dir_ = std::filesystem::temp_directory_path() / ("kivra-rp-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    store_ = std::make_unique<reg::Store>(dir_ / "registry");
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 5, 10);
    env.programData = dir_ / "data";
    env.firstCdrom = env.programData;
    env.writableData = dir_ / "home";
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::unique_ptr<reg::Store> store_;
};

TEST_F(RestorePointTest, WritesTheSettingsAsTheyStandAndReports) {
  RecordingSink sink(System::Answer::Yes);
  // The default is 1, so a file written from defaults instead of the current values would fail the
  // "0" check below.
  Param::Int(Param::Display_stars) = 0;
  ASSERT_TRUE(RestorePoint::Create(*store_, dir_ / "home"));
  ASSERT_EQ(sink.boxes.size(), 1u);  // no question without an old restore point
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Information);
  EXPECT_TRUE(sink.boxes[0].text.startsWith("Restore Point creation successful."));
  auto saved = reg::DecodeHive(ReadAll(dir_ / "home" / "kivra.rpf"));
  ASSERT_TRUE(saved.has_value());
  ASSERT_EQ(saved->size(), 1u);
  // Two fewer than the 569 settings of the catalogue; the FTP password is one of those left out.
  EXPECT_EQ((*saved)[0].values.size(), 567u);
  for (const auto& v : (*saved)[0].values) {
    EXPECT_NE(v.name, "Ac_imp_a_ftp_password");
    if (v.name == "Display_stars") {
      EXPECT_EQ(v.data, "0");
    }
  }
}

TEST_F(RestorePointTest, AnsweringNoKeepsTheOldFileAndTheStoredSettings) {
  std::filesystem::create_directories(dir_ / "home");
  // The temporary stream closes at the end of the statement, so the text is on disk before Create
  // looks for the file.
  std::ofstream(dir_ / "home" / "kivra.rpf") << "old";
  RecordingSink sink(System::Answer::No);
  EXPECT_FALSE(RestorePoint::Create(*store_, dir_ / "home"));
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, "Do you want to overwrite the current Restore Point?");
  EXPECT_EQ(ReadAll(dir_ / "home" / "kivra.rpf"), "old");
  // Answering No must stop the work before the registry is touched, not just before the file is
  // replaced.
  EXPECT_FALSE(store_->KeyExists(reg::Hive::LocalMachine, Param::SettingsKeyPath().toStdString()));
}

TEST_F(RestorePointTest, FailedSaveKeepsTheOldRestorePoint) {
  std::filesystem::create_directories(dir_ / "home");
  std::ofstream(dir_ / "home" / "kivra.rpf") << "old";
  // A damaged hive file makes the store refuse every write.
  std::filesystem::create_directories(dir_ / "registry");
  std::ofstream(dir_ / "registry" / "HKEY_LOCAL_MACHINE.hive") << "garbage";
  RecordingSink sink(System::Answer::Yes);
  EXPECT_FALSE(RestorePoint::Create(*store_, dir_ / "home"));
  // The overwrite question comes first, answered Yes, then the failure report.
  ASSERT_EQ(sink.boxes.size(), 2u);
  EXPECT_EQ(sink.boxes[1].text, "Problem while creating the restore point");
  EXPECT_EQ(sink.boxes[1].icon, System::Icon::Error);
  EXPECT_EQ(ReadAll(dir_ / "home" / "kivra.rpf"), "old");
}

}  // namespace

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <fstream>
#include <iterator>

#include "ResetActions.h"
#include "frmReset.h"

namespace reg = platform::registry;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kivra-reset-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
    store_ = std::make_unique<reg::Store>(dir_ / "registry");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path Hive() const { return dir_ / "registry" / "HKEY_LOCAL_MACHINE.hive"; }
  std::filesystem::path dir_;
  std::unique_ptr<reg::Store> store_;
};

TEST_F(ResetTest, RestorePointMadeThenKeyChangedIsRestoredByteIdentical) {
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath,
                              {{"Display_stars", reg::kTypeString, "1"}, {"Catalog_path", reg::kTypeString, "/data"}}),
            reg::Status::Ok);
  ASSERT_EQ(store_->SaveKey(reg::Hive::LocalMachine, Reset::kKeyPath, dir_ / "data" / "kivra.rpf"), reg::Status::Ok);
  const std::string good = ReadAll(Hive());
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "0"}}),
            reg::Status::Ok);
  ASSERT_NE(ReadAll(Hive()), good);

  Reset::Outcome out = Reset::RestoreSettings(*store_, dir_ / "data");
  EXPECT_TRUE(out.succeeded);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].title, "Point de restauration");
  EXPECT_EQ(ReadAll(Hive()), good);
}

TEST_F(ResetTest, DamagedRestorePointIsRefusedAndNothingChanges) {
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "1"}}),
            reg::Status::Ok);
  ASSERT_EQ(store_->SaveKey(reg::Hive::LocalMachine, Reset::kKeyPath, dir_ / "data" / "kivra.rpf"), reg::Status::Ok);
  std::string bytes = ReadAll(dir_ / "data" / "kivra.rpf");
  bytes[10] ^= 0x01;
  std::ofstream(dir_ / "data" / "kivra.rpf", std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "0"}}),
            reg::Status::Ok);
  const std::string before = ReadAll(Hive());

  Reset::Outcome out = Reset::RestoreSettings(*store_, dir_ / "data");
  EXPECT_FALSE(out.succeeded);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].icon, Reset::BoxIcon::Error);
  EXPECT_TRUE(out.boxes[0].text.contains("damaged"));
  EXPECT_EQ(ReadAll(Hive()), before);
}

TEST_F(ResetTest, RestoreWithoutFileShowsNotFoundOnly) {
  Reset::Outcome out = Reset::RestoreSettings(*store_, dir_ / "data");
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].title, "Error");
  EXPECT_EQ(out.boxes[0].text,
            "The file of the Restore Point has not been found.\r\nThis file must be created from Kivra for Linux.");
  EXPECT_FALSE(store_->KeyExists(reg::Hive::LocalMachine, Reset::kKeyPath));
}

TEST_F(ResetTest, EraseRemovesOnlyTheVersionKey) {
  ASSERT_EQ(store_->SetValue(reg::Hive::LocalMachine, Reset::kKeyPath, {"A", reg::kTypeString, "1"}), reg::Status::Ok);
  Reset::Outcome out = Reset::EraseSettings(*store_, dir_ / "data");
  EXPECT_TRUE(out.succeeded);
  EXPECT_EQ(out.boxes.at(0).title, "Reinitialization");
  EXPECT_FALSE(out.boxes.at(0).text.contains(".exe"));
  EXPECT_FALSE(store_->KeyExists(reg::Hive::LocalMachine, Reset::kKeyPath));
  EXPECT_TRUE(store_->KeyExists(reg::Hive::LocalMachine, "Software\\Kivra\\Kivra pour Windows"));

  out = Reset::EraseSettings(*store_, dir_ / "data");
  EXPECT_FALSE(out.succeeded);
  EXPECT_EQ(out.boxes.at(0).title, "Réinitialization");
  EXPECT_EQ(out.boxes.at(0).text, "Reinitialization has failed.");
}

TEST_F(ResetTest, WindowButtonsShowTheirBoxesWithoutBlocking) {
  int argc = 1;
  char name[] = "reset_tests";
  char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<Reset::Box> shown;
  frmReset window(*store_, dir_ / "data", [&](const Reset::Box& b) { shown.push_back(b); });
  EXPECT_EQ(window.windowTitle(), "Kivra for Linux Configuration");
  window.cmdRestorePoint_Click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Error");
  window.cmdDeleteKey_Click();
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(window.result(), QDialog::Accepted);
}

}  // namespace

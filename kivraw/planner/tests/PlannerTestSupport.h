// Shared start of the planner tests: default settings at a fixed date and
// site, a fresh writable data folder, answered message boxes and questions,
// and helpers that build result lists.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../../chart/tests/ChartTestSupport.h"
#include "asteroids/ToolAC.h"
#include "helvo/helvo_angles.h"
#include "planner/PlannerRecords.h"
#include "planner/PlannerSearch.h"
#include "settings/StringTable.h"
#include "testsupport/PlannerStandIn.h"
#include "testsupport/ToolACStandIn.h"

namespace plannertest {

class AnsweringSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    if (box.buttons == System::Buttons::Ok) return System::Answer::Ok;
    return answer;
  }
  std::vector<System::MessageBox> boxes;
  System::Answer answer = System::Answer::Yes;
  // Whether a box begins with the text of `message`.
  bool Showed(int message) const {
    for (const auto& b : boxes)
      if (b.text.startsWith(Messages::Text(message))) return true;
    return false;
  }
};

inline QString DataFolder() {
  const QByteArray root = qgetenv("KIVRA_TEST_DATA");
  return QString::fromLocal8Bit(root.isEmpty() ? QByteArray(KIVRA_SOURCE_DATA_DIR "/..") : root) +
         QStringLiteral("/data");
}

inline PlannerEntry Entry(const char* name, int16_t kind, float magnitude, float size = -1000, float ra = 0,
                          float dec = 0, float az = 0, float alt = 0) {
  PlannerEntry e{};
  std::strncpy(e.name, name, sizeof e.name);
  e.kind = kind;
  e.magnitude = magnitude;
  e.size = size;
  e.ra = ra;
  e.dec = dec;
  e.azimuth = az;
  e.altitude = alt;
  return e;
}

inline void SetResults(const std::vector<PlannerEntry>& entries) {
  Planner::PlannerResults().count = static_cast<int32_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) Planner::PlannerResults().entries[i] = entries[i];
}

inline std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (int32_t i = 0; i < Planner::PlannerResults().count; ++i)
    names.push_back(Planner::EntryName(Planner::PlannerResults().entries[static_cast<size_t>(i)]).trimmed().toStdString());
  return names;
}

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class PlannerTest : public charttest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    previousDataHome_ = std::getenv("KIVRA_DATA_HOME") ? std::getenv("KIVRA_DATA_HOME") : "";
    ::setenv("KIVRA_DATA_HOME", dir_.path().toLocal8Bit().constData(), 1);
    Param::Txt(Param::Catalog_path) = DataFolder();
    previousSink_ = System::SetMessageSink(&answers);
    host_.emplace();
    testsupport::PlannerStandIn& s = *host_;
    s.askYesNoCancel = [this](const System::MessageBox& box) {
      questions.push_back(box.text);
      return reply;
    };
    s.setMainButton = [this](const char* key, bool) { pressed << QString::fromLatin1(key); };
    s.showMoonPhase = [this](bool) { ++moonShown; };
    s.saveAcDatabase = [this] {
      ++acSaves;
      return true;
    };
    s.temporaryFolder = [this] { return dir_.path(); };
    Planner::SetRngcicSearch(nullptr);
    Planner::PlannerResults().count = 0;
    ToolAC::State().repository.reset();
    library_.emplace();
  }
  void TearDown() override {
    host_.reset();
    Planner::SetRngcicSearch(nullptr);
    Planner::SetStatusSink(nullptr);
    Planner::PlannerResults().count = 0;
    ToolAC::State().repository.reset();
    library_.reset();
    System::SetMessageSink(previousSink_);
    if (previousDataHome_.empty()) ::unsetenv("KIVRA_DATA_HOME");
    else ::setenv("KIVRA_DATA_HOME", previousDataHome_.c_str(), 1);
    ChartTest::TearDown();
    // QTemporaryDir removes its files by their decoded names, which miss a
    // file named in Windows-1252 (a user's older catalogue): by the bytes.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(dir_.path()).toStdString(), ignored);
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  // The dialogs, the desktop and the main window around the planner; in
  // place from SetUp to TearDown.
  std::optional<testsupport::PlannerStandIn> host_;
  // The asteroid library's position calls, its own unless a test sets one.
  std::optional<testsupport::ToolACLibraryStandIn> library_;
  AnsweringSink answers;
  System::Answer reply = System::Answer::Yes;
  QStringList questions, pressed;
  int moonShown = 0, acSaves = 0;
  QTemporaryDir dir_;

 private:
  System::MessageSink* previousSink_ = nullptr;
  std::string previousDataHome_;
};

}  // namespace plannertest

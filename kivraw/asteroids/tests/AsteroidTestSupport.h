// Shared start of the asteroid tests: default settings, a fresh writable
// data folder (helvo.ac lives there), recorded message boxes and a module
// state without a repository.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "asteroids/ACrepository.h"
#include "asteroids/ElementFiles.h"
#include "asteroids/ToolAC.h"
#include "asteroids/fmToolAC.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"
#include "testsupport/ToolACStandIn.h"

namespace actest {

class RecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return answer;
  }
  std::vector<System::MessageBox> boxes;
  System::Answer answer = System::Answer::Ok;
};

// A record of `kind` with a name and number, as a parser would write it.
inline ToolAC::AcRecord MakeRecord(bool asteroid, const char* name, int32_t number = -1) {
  ToolAC::AcRecord r;
  r.inUse = 1;
  r.asteroid = asteroid ? 1 : 0;
  std::memset(r.name, 0, sizeof r.name);
  std::memcpy(r.name, name, std::strlen(name) < 48 ? std::strlen(name) : 48);
  r.number = number;
  r.elements[ToolAC::kA] = asteroid ? 2.77 : 0;
  r.elements[ToolAC::kQ] = asteroid ? 0 : 0.9;
  r.elements[ToolAC::kE] = asteroid ? 0.08 : 0.95;
  r.elements[ToolAC::kEpoch] = 2451545.0;
  r.elements[ToolAC::kT] = asteroid ? 0 : 2451600.0;
  return r;
}

inline void WriteRecords(const std::filesystem::path& path, const std::vector<ToolAC::AcRecord>& records,
                         size_t extraBytes = 0) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  unsigned char b[ToolAC::kAcRecordBytes];
  for (const auto& r : records) {
    ToolAC::EncodeRecord(r, b);
    out.write(reinterpret_cast<const char*>(b), sizeof b);
  }
  const std::string extra(extraBytes, 'x');
  out.write(extra.data(), static_cast<std::streamsize>(extra.size()));
}

inline QByteArray ReadAll(const std::filesystem::path& path) {
  QFile f(QString::fromStdString(path.string()));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// The module keeps the tool window it loads (through Repository() or the
// menu command) for the whole process; in the program only the exit unloads
// it. One left by an earlier test would stay the module's window over a
// repository the next test resets, its loaded flag cleared by another test's
// own window, and the menu command would then find it and load none.
inline void EndToolWindows() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<fmToolAC*>(w)) delete w;
  }
  Global::ToolWindowUnloaded(Global::ToolWindow::ToolAC);
}

class AsteroidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EndToolWindows();
    ASSERT_TRUE(dir_.isValid());
    folder_ = std::filesystem::path(dir_.path().toStdString());
    previousDataHome_ = std::getenv("KIVRA_DATA_HOME") ? std::getenv("KIVRA_DATA_HOME") : "";
    ::setenv("KIVRA_DATA_HOME", folder_.c_str(), 1);
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 1, 31);
    env.localTime = QTime(21, 0, 0);
    env.programData = "/nonexistent/kivra/data";
    env.writableData = folder_;
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    previousSink_ = System::SetMessageSink(&sink);
    ToolAC::State().repository.reset();
    ToolAC::State().display = nullptr;
    ToolAC::State().AcListCount = 0;
    ToolAC::State().AcShownKind = 1;
    ToolAC::State().trajectoryPoints.clear();
    library_.emplace();
  }
  void TearDown() override {
    EndToolWindows();
    System::SetMessageSink(previousSink_);
    ToolAC::State().display = nullptr;
    library_.reset();
    if (previousDataHome_.empty()) ::unsetenv("KIVRA_DATA_HOME");
    else ::setenv("KIVRA_DATA_HOME", previousDataHome_.c_str(), 1);
  }
  std::filesystem::path Path(const char* name) const { return folder_ / name; }
  // The texts of the recorded boxes.
  std::vector<QString> Texts() const {
    std::vector<QString> t;
    for (const auto& b : sink.boxes) t.push_back(b.text);
    return t;
  }

  RecordingSink sink;
  QTemporaryDir dir_;
  std::filesystem::path folder_;
  // The library's position calls, the library's own unless a test sets one.
  std::optional<testsupport::ToolACLibraryStandIn> library_;

 private:
  System::MessageSink* previousSink_ = nullptr;
  std::string previousDataHome_;
};

// Imports and exports into a repository of the test's own, with the table
// and its temporary file in the test's folder.
// Every record of a table as the record file holds it.
inline std::string TableBytes(const ToolAC::ACrepository& repository) {
  std::string bytes;
  unsigned char record[ToolAC::kAcRecordBytes];
  for (int32_t i = 1; i <= repository.Table().Count(); ++i) {
    ToolAC::EncodeRecord(repository.Table()[i], record);
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
  }
  return bytes;
}

class ElementStoreTest : public AsteroidTest {
 protected:
  ToolAC::ElementStore Store() {
    ToolAC::ElementStore s;
    s.repository = &repository;
    s.database = Path("helvo.ac");
    return s;
  }
  // Writes `text` as the source file of an import.
  QString Source(const std::string& text) {
    const auto p = Path("source.txt");
    std::ofstream(p, std::ios::trunc) << text;
    return QString::fromStdString(p.string());
  }

  ToolAC::ACrepository repository;
};

}  // namespace actest

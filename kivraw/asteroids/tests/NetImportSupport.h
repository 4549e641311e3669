// Shared start of the import and update tests: element fixtures, a local
// HTTP server serving a folder of them, shortened transfer limits, and a
// status box that records the tool window's texts.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <set>
#include <string>

#include "AsteroidTestSupport.h"
#include "asteroids/ElementFiles.h"
#include "asteroids/fmToolACRecent.h"
#include "platform/net/Transfer.h"
#include "platform/net/tests/LocalServers.h"

namespace nettest {

// An MPC (soft00) line of Ceres, numbered `number`, named `name` (5 letters).
inline std::string MpcLine(int number, const char* name = "Ceres") {
  std::string line =
      "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
      "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      "
      "(1) Ceres              20190915";
  char packed[8];
  std::snprintf(packed, sizeof packed, "%05d", number % 100000);
  line.replace(0, 5, packed);
  line.replace(line.find("Ceres"), 5, name);
  return line + "\n";
}
inline std::string MpcLines(int count, int first = 1) {
  std::string text;
  for (int i = 0; i < count; ++i) text += MpcLine(first + i);
  return text;
}

// A Bowell (astorb) line of an asteroid numbered `number`.
inline std::string BowellLine(int number) {
  std::string l(266, ' ');
  const auto put = [&l](int column, const std::string& text) { l.replace(column - 1, text.size(), text); };
  char field[8];
  std::snprintf(field, sizeof field, "%5d", number);
  put(1, field);
  put(7, "Minor planet");
  put(42, " 3.34");
  put(48, " 0.12");
  put(106, "20200531");
  put(115, "162.686310");
  put(126, " 73.731610");
  put(137, " 80.286980");
  put(148, "10.588620");
  put(158, " 0.0775571");
  put(169, "  2.76765690");
  return l + "\n";
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

inline std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The Kivra text of `source` imported alone into a fresh store and exported,
// as the update must write it.
inline QByteArray GoldenExport(int16_t asteroids, int16_t maxLines, const std::filesystem::path& source) {
  QTemporaryDir dir;
  ToolAC::ACrepository repository;
  ToolAC::ElementStore store;
  store.repository = &repository;
  store.database = std::filesystem::path(dir.path().toStdString()) / "g.ac";
  const QString path = QString::fromStdString(source.string());
  EXPECT_EQ(maxLines ? ToolAC::ImportBowell(maxLines, path, store) : ToolAC::ImportMpc(asteroids, path, store), 1);
  repository.Pack(store.database);
  const std::filesystem::path out = std::filesystem::path(dir.path().toStdString()) / "g.kivra";
  ToolAC::ExportKivra(asteroids, 0, 0, QString::fromStdString(out.string()), store);
  return actest::ReadAll(out);
}

class RecordingDisplay : public ToolAC::RepositoryDisplay {
 public:
  bool Visible() const override { return true; }
  void Progress(const QString& text, bool busy) override {
    texts.push_back(text);
    this->busy = busy;
  }
  void Busy(bool b) override { busy = b; }
  void SetText(const QString& text) override { texts.push_back(text); }
  void FilterIndicatorChanged() override {}
  std::vector<QString> texts;
  bool busy = false;
};

// Runs `action` after `ms` milliseconds of the event loop.
inline void After(int ms, std::function<void()> action) { QTimer::singleShot(ms, std::move(action)); }

class NetTest : public actest::AsteroidTest {
 protected:
  void SetUp() override {
    AsteroidTest::SetUp();
    ASSERT_TRUE(serveDir_.isValid());
    serve_ = std::filesystem::path(serveDir_.path().toStdString());
    // The program's own limits: a short one here would end an ordinary
    // transfer whenever a loaded machine holds the local server back; a test
    // of a limit shortens it for itself.
    savedLimits_ = platform::net::CurrentLimits();
    savedRunner_ = ToolAC::ModalRunner();
  }
  void TearDown() override {
    platform::net::CurrentLimits() = savedLimits_;
    ToolAC::ModalRunner() = savedRunner_;
    AsteroidTest::TearDown();
  }
  bool StartHttp() { return http_.Start(QStringLiteral("http_server.py"), serve_); }
  // Box texts that start with `prefix`.
  int BoxesStartingWith(const QString& prefix) const {
    int n = 0;
    for (const auto& b : sink.boxes) n += b.text.startsWith(prefix) ? 1 : 0;
    return n;
  }

  QTemporaryDir serveDir_;
  std::filesystem::path serve_;
  LocalServer http_;

 private:
  platform::net::Limits savedLimits_;
  std::function<void(QDialog&)> savedRunner_;
};

}  // namespace nettest

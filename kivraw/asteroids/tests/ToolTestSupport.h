// The tool window over a small database with every hook answered by the
// test: modal dialogs are shown without blocking and driven by a script,
// questions are answered in turn, the library's place computation is faked
// and the chart calls are recorded.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <deque>
#include <memory>

#include "AsteroidTestSupport.h"
#include "asteroids/fmToolAC.h"
#include "testsupport/ToolACStandIn.h"

namespace actest {

// Answers the boxes in turn, then with `fallback`; Ok to a Yes / No / Cancel
// question is Cancel.
class ScriptedSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    if (answers.empty()) return fallback;
    const System::Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<QString> Texts() const {
    std::vector<QString> t;
    for (const auto& b : boxes) t.push_back(b.text);
    return t;
  }
  std::deque<System::Answer> answers;
  System::Answer fallback = System::Answer::Ok;
  std::vector<System::MessageBox> boxes;
};

struct ChartCalls {
  int recomputes = 0;
  int16_t lastFlag = 0;
  int centres = 0;
  float ra = 0, dec = 0;
  int autoRefreshRestarts = 0;
  std::vector<std::pair<QString, bool>> buttons;
};

class ToolTest : public AsteroidTest {
 protected:
  void SetUp() override {
    AsteroidTest::SetUp();
    System::SetMessageSink(&script);
    host_.emplace();
    testsupport::ToolACStandIn& h = *host_;
    h.runModal = [this](QDialog& d) {
      ++dialogsShown;
      d.show();
      if (onDialog) onDialog(d);
      if (d.isVisible()) d.hide();
    };
    h.pickDate = [this](double& jd) {
      pickedFrom = jd;
      if (!pickAnswer) return false;
      jd = *pickAnswer;
      return true;
    };
    h.chooseSaveFile = [this](const QString& start, const QStringList& filters) {
      chooserStart = start;
      chooserFilters = filters;
      return chooserAnswer;
    };
    h.setMainButton = [this](const char* key, bool pressed) {
      chart.buttons.emplace_back(QString::fromLatin1(key), pressed);
    };
    h.recomputeChart = [this](int16_t flag) {
      ++chart.recomputes;
      chart.lastFlag = flag;
    };
    h.centreChart = [this](float ra, float dec, float, float) {
      ++chart.centres;
      chart.ra = ra;
      chart.dec = dec;
    };
    h.restartAutoRefresh = [this] { ++chart.autoRefreshRestarts; };
    // Every place computable, at RA 1, DE 0.5, magnitude 9.
    library_->position = [](int16_t, int16_t, const double*, float, float, int16_t, double,
                                     const ObservingSite*, double, double, double, double, int16_t, double,
                                     const char*, float* ra, float* dec, float* x, float* y, float* mag,
                                     double* distance) -> int16_t {
      *ra = 1.0f, *dec = 0.5f, *x = 0.1f, *y = 0.2f, *mag = 9.0f, *distance = 2;
      return 0;
    };
    library_->sun = [](double, const char*, double* ra, double* dec, double* distance) {
      *ra = 0, *dec = 0, *distance = 1;
      return true;
    };
  }
  void TearDown() override {
    window_.reset();
    ToolAC::State().repository.reset();
    host_.reset();
    SiteDate::SetClock({});
    AsteroidTest::TearDown();
  }
  // The window over `records` written to helvo.ac, shown (its activation
  // builds the list). `io` replaces the repository's file access.
  fmToolAC& Open(const std::vector<ToolAC::AcRecord>& records,
                 std::optional<ToolAC::RecordFileIo> io = std::nullopt) {
    WriteRecords(ToolAC::DatabasePath(), records);
    if (io) ToolAC::State().repository = std::make_unique<ToolAC::ACrepository>(nullptr, *io);
    window_ = std::make_unique<fmToolAC>();
    window_->FormLoad();
    window_->show();
    return *window_;
  }
  template <typename T>
  T* Child(const char* name) {
    return window_->findChild<T*>(QLatin1String(name));
  }
  template <typename T>
  static T* Child(QWidget& parent, const char* name) {
    return parent.findChild<T*>(QLatin1String(name));
  }
  QListWidget* List() { return Child<QListWidget>("lstAC"); }
  // Selects list entries `rows` (the selection display follows).
  void Select(std::initializer_list<int> rows) {
    QListWidget* list = List();
    list->clearSelection();
    bool first = true;
    for (int r : rows) {
      list->setCurrentRow(r, first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
      first = false;
    }
  }
  ToolAC::AcRecord& Record(int32_t index) { return ToolAC::Table()[index]; }
  // True when the list was built since the last call.
  bool Rebuilt() {
    auto& flags = ToolAC::State().AcListChanged;
    const bool built = flags[0] == -1;
    flags = {0, 0};
    return built;
  }

  // The windows above the tool; in place from SetUp to TearDown.
  std::optional<testsupport::ToolACStandIn> host_;
  ScriptedSink script;
  ChartCalls chart;
  std::function<void(QDialog&)> onDialog;
  int dialogsShown = 0;
  std::optional<double> pickAnswer;
  double pickedFrom = 0;
  QString chooserAnswer;
  QString chooserStart;
  QStringList chooserFilters;
  std::unique_ptr<fmToolAC> window_;
};

// A record file access whose every write fails, as on a full disc.
inline ToolAC::RecordFileIo FailingWrites() {
  ToolAC::RecordFileIo io = ToolAC::RecordFileIo::System();
  io.write = [](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  };
  return io;
}

}  // namespace actest

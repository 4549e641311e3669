// Shared start of the printing tests: default settings and tables, a
// recording printer that the print draws on, an answering page setup
// dialog and a status line that keeps its last text.
#pragma once

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <functional>

#include "chart/ChartTables.h"
#include "chart/tests/ChartTestSupport.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "printing/PrintLayers.h"
#include "printing/fmPageSetup.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace printtest {

using platform::printer::Recorder;
using Op = Recorder::Op;
using Kind = Recorder::Kind;

class StatusLine : public System::StatusBox {
 public:
  void SetText(const QString& t) override { text = t; }
  void SetTextColor(const QColor&) override {}
  void RepaintNow() override {}
  void Beep() override {}
  QString text;
};

// Clicks a button of the page setup dialog once it is shown.
inline void AnswerPageSetup(std::function<void(fmPageSetup&)> answer) {
  QTimer::singleShot(0, [answer] {
    if (fmPageSetup* d = fmPageSetup::Loaded()) answer(*d);
  });
}
inline void ConfirmPageSetup() {
  AnswerPageSetup([](fmPageSetup& d) { d.cmdPaperSizeOkClick(); });
}

class PrintTest : public charttest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
    platform::printer::SetInstalledPrintersSource([] { return QStringList(); });
    Print::SetPageSource([this]() -> std::shared_ptr<platform::printer::Printer> {
      page = std::make_shared<Recorder>();
      page->refusedPaper = refusedPaper;
      page->quality = quality;
      recorder = page.get();
      return page;
    });
    Print::SetRepaint([] {});
    System::SetStatusBox(&status);
    Print::PrintGeometry() = Print::PrintGeometryRecord{};
  }
  void TearDown() override {
    System::SetStatusBox(nullptr);
    Print::SetPageSource(nullptr);
    Print::SetRepaint(nullptr);
    platform::printer::SetInstalledPrintersSource(nullptr);
    ChartTest::TearDown();
  }
  // The message numbers of the boxes shown, by their first line (a box of
  // two messages, such as 5846 with the library's, counts by its first).
  std::vector<int> Messages() const {
    std::vector<int> numbers;
    for (const System::MessageBox& b : sink.boxes) {
      for (int n : {302, 303, 872, 5846, 5848, 5849})
        if (b.text.section(QStringLiteral("\r\n"), 0, 0) == Messages::Text(n)) numbers.push_back(n);
    }
    return numbers;
  }
  // A square view of `degrees` around RA 0, Dec 0 on a page geometry of
  // A4 portrait with Field_square 1.
  static void View(float widthDeg, float heightDeg) {
    Global::ViewStateRecord& v = Global::ViewState();
    v.CentreRA = 0;
    v.CentreDec = 0;
    v.FieldWidth = widthDeg * 3.14159265f / 180;
    v.FieldHeight = heightDeg * 3.14159265f / 180;
    v.FieldLarger = std::max(v.FieldWidth, v.FieldHeight);
    v.HalfWidth = v.FieldWidth / v.FieldLarger;
    v.HalfHeight = v.FieldHeight / v.FieldLarger;
  }
  static std::vector<Op> OfKind(const std::vector<Op>& ops, Kind kind) {
    std::vector<Op> out;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(out), [kind](const Op& o) { return o.kind == kind; });
    return out;
  }
  static const Op* Text(const std::vector<Op>& ops, const QString& text) {
    for (const Op& o : ops)
      if (o.kind == Kind::Text && o.text == text) return &o;
    return nullptr;
  }

  std::shared_ptr<Recorder> page;  // the page of the last print
  Recorder* recorder = nullptr;
  std::vector<int16_t> refusedPaper;
  int16_t quality = 600;
  StatusLine status;
  const float tx = 15.0f;
};

}  // namespace printtest

// The planner's files: the list saved as text or as a planning file, a
// planning file loaded back, and the list printed.
#include "planner/fmPlanner.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "chart/ChartCompute.h"
#include "chart/ViewState.h"
#include "helvo/helvo_usercat.h"
#include "planner/PlannerFiles.h"
#include "planner/PlannerSearch.h"
#include "platform/printer/Printer.h"
#include "platform/text/FileText.h"
#include "printing/Print.h"
#include "settings/FileNames.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace Planner {

namespace {

using Param::Int;
using Param::Sng;

using Messages::Text;

}  // namespace

// Returns the path to write, or an empty string when there is nothing to save to. The overwrite
// question comes up just for a file that already exists, and any answer but Yes turns the path
// into an empty one, which the save methods take as a cancel.
QString fmPlanner::ChooseSavePath(const QString& filter, int titleMessage) {
  const QString path = FileNames::WithFilterExtension(CurrentPlannerHost().ChooseSaveFile(filter), filter);
  if (path.isEmpty() || !QFile::exists(path)) return path;
  System::MessageBox question{Text(titleMessage), path + Text(679), System::Icon::Warning, System::Buttons::YesNo};
  question.defaultNo = true;
  return System::Show(question) == System::Answer::Yes ? path : QString();
}

bool fmPlanner::WriteOrReport(const QString& path, const QByteArray& bytes) {
  // Read before the write, which may itself create the file; afterwards the report could no longer
  // tell a new file from a replaced one.
  const bool existed = QFile::exists(path);
  QString reason;
  if (WriteFileSafely(path, bytes, &reason)) return true;
  TellFileNotWritten(path, existed, reason);
  return false;
}

bool fmPlanner::SaveTextFile(const QString& givenPath) {
  const QString path = givenPath.isEmpty() ? ChooseSavePath(QStringLiteral("Text (*.txt)"), 5509) : givenPath;
  // A cancelled dialog counts as success: false is kept for a write that failed and has already
  // been reported.
  if (path.isEmpty()) return true;
  return WriteOrReport(path, TextFileBytes(GridRows(), DeepSkyLayout()));
}

bool fmPlanner::SavePlanningFile(const QString& givenPath) {
  const QString path = givenPath.isEmpty() ? ChooseSavePath(QStringLiteral("Kivra (*.kivra)"), 5613) : givenPath;
  if (path.isEmpty()) return true;
  return WriteOrReport(path, PlanningFileBytes(PlannerResults()));
}

void fmPlanner::LoadPlanningFile(const QString& givenPath) {
  // Every way out of this method has to call Busy(false) to match this call.
  Busy(true);
  QString path = givenPath;
  if (path.isEmpty()) {
    path = CurrentPlannerHost().ChooseOpenFile(QStringLiteral("Kivra (*.kivra)"));
    if (path.isEmpty()) {
      Busy(false);
      return;
    }
  }
  // Asked while the old list is still whole, so a refusal leaves the window's results as they
  // were.
  if (!AskDeepSkyLayer()) {
    Busy(false);
    return;
  }
  ShowStatus(Text(5518));
  Global::ComputeChartObjects();
  // The old list is given up from here on: a load that fails below does not bring it back.
  grid_->ClearTexts();
  grid_->SetRows(kMinimumGridRows);
  InitGrid();
  grid_->SetCurrent(1, 0);
  SetSelectionToEnd(1);
  PlannerResults().count = 0;
  Global::InvalidateChart();
  ShowStatus(Text(5644));
  int16_t message = 0, lineNumber = 0;
  // The encoded path needs a variable of its own, because the parser gets a bare pointer into it.
  const QByteArray file = QFile::encodeName(path);
  // The parser writes straight into the shared results, with kResultCapacity as its limit. A
  // negative result means failure, and message then holds the number of the text to show.
  const int16_t result = ParsePlannerFile(file.constData(), PlannerResults().entries.data(), &PlannerResults().count,
                                          kResultCapacity, &message, &lineNumber);
  ShowStatus(Text(5520));
  if (result < 0) {
    Busy(false);
    if (message == 5641) {
      System::MessageBox box = System::ComposeMessage(5641, 0);
      box.text += QStringLiteral(" %1").arg(lineNumber);
      System::Show(box);
    } else {
      System::ShowMessage(message, 0);
    }
    return;
  }
  ShowResults(5645);
  Busy(false);
}

void fmPlanner::cmdPlnrSaveTextClick() {
  if (PlannerResults().count == 0) {
    ShowStatus(Text(5533));
    return;
  }
  ShowStatus(Text(5528));
  SaveTextFile(QString());
}

void fmPlanner::cmdPlnrSaveClick() {
  if (PlannerResults().count == 0) {
    ShowStatus(Text(5533));
    return;
  }
  ShowStatus(Text(5614));
  SavePlanningFile(QString());
}

void fmPlanner::cmdPlnrLoadClick() {
  ShowStatus(Text(5643));
  LoadPlanningFile(QString());
}

void fmPlanner::cmdPlnrPrintClick() {
  if (PlannerResults().count == 0) {
    ShowStatus(Text(5533));
    return;
  }
  ShowStatus(Text(5529));
  if (!CurrentPlannerHost().PageSetup()) return;
  // False means a failure the user has not been told of. A cancel, or a paper size already
  // reported, comes back as true and brings no second message.
  if (!PrintList()) System::ShowMessage(302, 0);
}

bool fmPlanner::PrintList() {
  PlannerHost& host = CurrentPlannerHost();
  // No printer object: the user cancelled the question where to save.
  std::unique_ptr<QPrinter> printer = host.MakePrinter();
  if (!printer) return true;
  // A negative id means the paper setting has no Qt page size.
  const int id = platform::printer::PageSizeIdOf(Int(Param::Paper_size));
  if (id < 0 || !printer->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(id)))) {
    System::ShowMessage(303, 0);
    return true;
  }
  printer->setPageOrientation(Int(Param::Orientation_ephemeris_portrait) == 1 ? QPageLayout::Portrait
                                                                                : QPageLayout::Landscape);
  // The printout's usual font is replaced by the metric-compatible free one.
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  QFont font(Param::Txt(Param::Ephem_fontname));
  const float points = Sng(Param::Ephem_fontsize);
  // Qt accepts only point sizes above 0, so a setting of 0 or less becomes 8.
  font.setPointSizeF(points > 0 ? points : 8);
  font.setBold(Int(Param::Ephem_fontbold) == 1);
  font.setItalic(Int(Param::Ephem_fontitalic) == 1);

  Busy(true);
  const QString folder = host.TemporaryFolder();
  const QString path = QDir(folder).filePath(QStringLiteral("helvo.plr"));
  // The printout goes through the same bytes as the saved text file, so both show the same rows
  // and columns.
  bool ok = WriteFileSafely(path, TextFileBytes(GridRows(), DeepSkyLayout()));
  QPainter painter;
  bool begun = false;
  if (ok) {
    QFile file(path);
    // begun is kept apart from ok, since the painter and the print job need closing only if the
    // painter really started.
    ok = file.open(QIODevice::ReadOnly) && (begun = painter.begin(printer.get()));
    if (ok) {
      painter.setFont(font);
      // Measured for the printer, not the screen, so line height and page height are both in
      // printer pixels.
      const QFontMetricsF metrics(painter.font(), printer.get());
      const double lineHeight = metrics.lineSpacing();
      const double pageHeight = printer->pageLayout().paintRectPixels(printer->resolution()).height();
      double y = 0;
      while (ok && !file.atEnd()) {
        // readLine keeps the line end, so CR and LF are both cut off before drawing.
        QByteArray bytes = file.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
        // With lines of 100 and a page of 1050, ten lines fit; the eleventh would end at 1100 and
        // starts a new page. The test y > 0 keeps a line taller than the page from leaving an
        // empty page before it.
        if (y + lineHeight > pageHeight && y > 0) {
          ok = printer->newPage();
          y = 0;
        }
        const QString text = platform::FileTextOf(bytes);
        // drawText places the baseline, so the ascent is added to put the top of the line at y.
        painter.drawText(QPointF(0, y + metrics.ascent()), text);
        y += lineHeight;
      }
    }
  }
  // The file object went out of scope above and is closed by now, which Windows requires before a
  // file can be removed.
  QFile::remove(path);
  if (begun) {
    // The abort has to come before end(), which would otherwise finish the job. end() stands first
    // in the next expression so that it runs even when ok is already false.
    if (!ok) printer->abort();
    ok = painter.end() && ok;
  }
  Busy(false);
  if (ok && printer->outputFormat() == QPrinter::PdfFormat) Print::ConfirmPdfWritten(printer->outputFileName());
  return ok;
}

}  // namespace Planner

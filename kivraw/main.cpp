#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "asteroids/ToolAC.h"
#include "chart/ChartCompute.h"
#include "chart/ChartLists.h"
#include "chart/ViewState.h"
#include "mainwindow/SessionEnd.h"
#include "mainwindow/StartWait.h"
#include "mainwindow/fmMainWindow.h"
#include "platform/files/WholeFile.h"
#include "platform/paths/Folders.h"
#include "platform/session/RunningMark.h"
#include "settings/LockWait.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "settings/SystemServices.h"

namespace {

// Answers every box without showing it (No to a question: nothing changes)
// and keeps its text.
class ReportingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    texts << box.text;
    return box.buttons == System::Buttons::YesNo ? System::Answer::No : System::Answer::Ok;
  }
  QStringList texts;
};

// Writes the catalogue folder the program uses, the boxes it would have
// shown, the counts of the chart's four point lists and the designations of
// its objects to `path`; false when the file cannot be written.
bool WriteFirstChartReport(const QString& path, const QStringList& boxes) {
  QString report;
  QTextStream out(&report);
  out << "catalog " << Param::Txt(Param::Catalog_path) << '\n';
  for (const QString& text : boxes) out << "box " << QString(text).replace('\n', ' ') << '\n';
  out << "grid " << Global::GridPointList().count << '\n';
  out << "constellations " << Global::ConstellationPointList().count << '\n';
  out << "horizon " << Global::HorizonPointList().count << '\n';
  out << "milkyway " << Global::MilkyWayPointList().count << '\n';
  const Global::ObjectList& objects = Global::ChartObjectList();
  for (int i = 0; i < objects.count && i < static_cast<int>(objects.items.size()); ++i) {
    const DrawnObject& o = objects.items[static_cast<size_t>(i)];
    out << "object " << QString::fromLatin1(o.name, static_cast<qsizetype>(strnlen(o.name, sizeof o.name)))
        << '\n';
  }
  out.flush();
  const QByteArray bytes = report.toUtf8();
  return platform::WriteWholeFile(QFile::encodeName(path).toStdString(),
                                  std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// The start-up check of an installed program and the start-up benchmark
// (bench/startup), asked for by the environment variable
// KIVRA_FIRST_CHART_REPORT=<file>: the program starts as usual but without
// the welcome window and without showing a box, and as soon as the chart
// picture has been painted with its first chart it writes the report to
// <file> and ends at once, with status 0 (1 when the report cannot be
// written). Nothing is saved and nothing cleaned up, so that what a timing
// sees is the start-up and not the end. Connected before the start-up, so
// that the end comes before whatever the start-up leaves for after the
// first chart (the hidden tool windows).
void EndAfterFirstChart(fmMainWindow& window, const QString& path, const ReportingSink& sink) {
  QObject::connect(
      window.picMap, &ChartPicture::painted, &window,
      [path, &sink] {
        if (Global::ChartRedrawPending() == 0) std::_Exit(WriteFirstChartReport(path, sink.texts) ? 0 : 1);
      },
      Qt::QueuedConnection);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kivra");
  QApplication::setOrganizationName("Kivra");
  const QString report = QFile::decodeName(qgetenv("KIVRA_FIRST_CHART_REPORT"));
  ReportingSink reportingSink;
  // Someone at the screen sees a save wait for another copy of the program
  // and may give it up; an unattended run waits without a box.
  std::optional<System::LockWaitBox> lockWait;
  if (!report.isEmpty()) {
    MainWindow::AllowWelcomeWindow() = false;
    System::SetMessageSink(&reportingSink);
  } else if (System::IsUpdateCommand(System::CommandArguments())) {
    // "/update_orbel" runs unattended: no welcome window, and every box of
    // the start-up and the update goes to standard error instead of waiting.
    MainWindow::AllowWelcomeWindow() = false;
    System::SetMessageSink(&ToolAC::UnattendedMessageSink());
  } else {
    // Only someone at the screen can put a catalogue disc in (or mount its
    // folder) and answer OK; unattended, a missing disc is left out unasked.
    Global::InstallDiscPrompt();
    lockWait.emplace();
  }
  // Marks the run for Reset until the settings have been written at the end
  // (the window is destroyed before it). While Reset changes the settings
  // the start waits, shown to someone at the screen; a start that may not
  // go on (the wait given up or run out, told) ends before it has read or
  // written anything.
  const std::filesystem::path markFolder = platform::RegistryRoot();
  const platform::session::RunningMark running(
      markFolder, platform::session::OpenMarkFile,
      MainWindow::StartMarkWait(markFolder / platform::session::kRunningMarkName, lockWait.has_value()));
  if (running.WaitedInVain()) return 1;
  fmMainWindow window;
  // A logout, a shutdown or a closed terminal ends the program as File > Exit
  // does.
  MainWindow::SessionEnd sessionEnd(window);
  if (!report.isEmpty()) EndAfterFirstChart(window, report, reportingSink);
  window.FormLoad();
  // A start with a picture file only whose picture did not open has no
  // window left: it ends here, with status 1, letting go of the running
  // mark and writing no settings (a process running on without a window
  // held the mark against Reset and wrote its settings at the logout).
  if (MainWindow::PictureOnlyStartFailed()) {
    if (!report.isEmpty()) WriteFirstChartReport(report, reportingSink.texts);
    return 1;
  }
  // A start with a picture file only never shows the chart: its report is
  // written as soon as the start-up is over.
  if (!report.isEmpty() && !window.isVisible()) return WriteFirstChartReport(report, reportingSink.texts) ? 0 : 1;
  sessionEnd.StartUpOver();
  return QApplication::exec();
}

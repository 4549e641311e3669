#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <cstdlib>
#include <cstring>

#include "asteroids/ToolAC.h"
#include "chart/ChartLists.h"
#include "chart/ViewState.h"
#include "mainwindow/fmMainWindow.h"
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

// The start-up check of an installed program, asked for by the environment
// variable KIVRA_FIRST_CHART_REPORT=<file>: the program starts as usual but
// without the welcome window and without showing a box, writes the catalogue
// folder it uses, the boxes and the designations of the first chart's
// objects to <file>, and ends without saving anything.
int ReportFirstChart(const QString& path) {
  ReportingSink sink;
  System::SetMessageSink(&sink);
  MainWindow::AllowWelcomeWindow() = false;
  fmMainWindow window;
  window.FormLoad();
  window.PaintChartIfPending();
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  QTextStream out(&file);
  out << "catalog " << Param::Txt(Param::Catalog_path) << '\n';
  for (const QString& text : sink.texts) out << "box " << QString(text).replace('\n', ' ') << '\n';
  const Global::ObjectList& objects = Global::ChartObjectList();
  for (int i = 0; i < objects.count && i < static_cast<int>(objects.items.size()); ++i) {
    const DrawnObject& o = objects.items[static_cast<size_t>(i)];
    out << "object " << QString::fromLatin1(o.name, static_cast<qsizetype>(strnlen(o.name, sizeof o.name)))
        << '\n';
  }
  out.flush();
  return file.error() == QFileDevice::NoError ? 0 : 1;
}

// Start-up timing (bench/startup), asked for by the environment variable
// KIVRA_EXIT_AFTER_FIRST_CHART=1: the program starts as usual and ends at
// once with status 0 as soon as the chart picture has been painted with its
// first chart: nothing is saved and nothing cleaned up, so that what is
// timed is the start-up and not the end. Connected before the start-up, so
// that the end comes before whatever the start-up leaves for after the
// first chart (the hidden tool windows).
void ExitAfterFirstChart(fmMainWindow& window) {
  QObject::connect(
      window.picMap, &ChartPicture::painted, &window,
      [] {
        if (Global::ChartRedrawPending() == 0) std::_Exit(0);
      },
      Qt::QueuedConnection);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kivra");
  QApplication::setOrganizationName("Kivra");
  const QByteArray report = qgetenv("KIVRA_FIRST_CHART_REPORT");
  if (!report.isEmpty()) return ReportFirstChart(QFile::decodeName(report));
  // "/update_orbel" runs unattended: no welcome window, and every box of the
  // start-up and the update goes to standard error instead of waiting.
  if (System::IsUpdateCommand(System::CommandArguments())) {
    MainWindow::AllowWelcomeWindow() = false;
    System::SetMessageSink(&ToolAC::UnattendedMessageSink());
  }
  fmMainWindow window;
  if (qgetenv("KIVRA_EXIT_AFTER_FIRST_CHART") == "1") ExitAfterFirstChart(window);
  window.FormLoad();
  return QApplication::exec();
}

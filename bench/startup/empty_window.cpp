// An empty main window shown and painted once, then the end: the least a
// Qt Widgets program does to put a window on the screen, the baseline of
// bench_startup.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdlib>

namespace {

// Ends the program at once when the first paint of the window is over, as
// Kivraw does for the benchmark (no clean-up timed on either side).
class EndAfterFirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  EndAfterFirstPaint end;
  window.installEventFilter(&end);
  window.show();
  return QApplication::exec();
}

// A test of scripts/lsan-suppressions.txt itself, built only in the
// sanitizer tree (scripts/sanitize.sh). Nearly all of the program runs under
// the event loop, so under libQt6Core's frames: a slot, a timer, an event
// handler, a queued call. A suppression that matched any Qt frame would hide
// every leak of ours there. The probe leaks 128 bytes from its own function
// in each of those places, which LeakSanitizer must report through the
// suppressions; and, with no leak of its own, does what makes Qt and the
// libraries under it keep memory to the end (a widget shown with text in
// Latin, Cyrillic and CJK letters, which looks for fonts that hold them),
// which the suppressions must keep quiet.
//
//   lsan_probe timer | queued | event | qt
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Where a leak's block is kept for a moment, so that the compiler cannot
// drop the allocation; cleared at once, which leaves the block unreachable.
void* volatile gKept = nullptr;

// The names the suppressions' test looks for in the report.
__attribute__((noinline)) void KivraProbeLeakInTimerSlot() {
  gKept = std::malloc(128);
  gKept = nullptr;
}
__attribute__((noinline)) void KivraProbeLeakInQueuedCall() {
  gKept = std::malloc(128);
  gKept = nullptr;
}
__attribute__((noinline)) void KivraProbeLeakInEventHandler() {
  gKept = std::malloc(128);
  gKept = nullptr;
}

class LeakingReceiver : public QObject {
 public:
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  bool event(QEvent* e) override {
    if (e->type() != Type()) return QObject::event(e);
    KivraProbeLeakInEventHandler();
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lsan_probe timer|queued|event|qt\n");
    return 2;
  }
  const char* mode = argv[1];
  QApplication app(argc, argv);
  QTimer timer;
  LeakingReceiver receiver;
  QWidget window;
  if (std::strcmp(mode, "timer") == 0) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &app, [] { KivraProbeLeakInTimerSlot(); });
    timer.start(0);
  } else if (std::strcmp(mode, "queued") == 0) {
    QMetaObject::invokeMethod(&app, [] { KivraProbeLeakInQueuedCall(); }, Qt::QueuedConnection);
  } else if (std::strcmp(mode, "event") == 0) {
    QCoreApplication::postEvent(&receiver, new QEvent(LeakingReceiver::Type()));
  } else if (std::strcmp(mode, "qt") == 0) {
    auto* layout = new QVBoxLayout(&window);
    for (const char* text : {"Orion", "\xD0\x9E\xD1\x80\xD0\xB8\xD0\xBE\xD0\xBD", "\xE6\x98\x9F\xE5\x9B\xB3"})
      layout->addWidget(new QLabel(QString::fromUtf8(text)));
    window.show();
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode);
    return 2;
  }
  // The event loop runs on a while after the leak, so that nothing of the
  // leaking call is left on the stack when LeakSanitizer looks at the end.
  QTimer::singleShot(200, &app, &QCoreApplication::quit);
  return QApplication::exec();
}

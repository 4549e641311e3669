#include "mainwindow/StartWait.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "platform/registry/FileLock.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace MainWindow {
namespace {

constexpr int16_t kStartWaitTitle = 3;
// "Reset is changing the settings of Kivra for Linux, or another program
// holds the file that marks the program as running. ..."
constexpr int16_t kMsgStartWaits = 6023;
// "Kivra for Linux has not started: the file that marks the program as
// running is still held ..."
constexpr int16_t kMsgStartGivenUp = 5929;
constexpr int16_t kMsgCancel = 519;
// How often the window asks for the mark again: the start follows Reset's
// end by at most this much.
constexpr std::chrono::milliseconds kStartTryEvery{100};

// Reset's window and its own wait box stand centred on the screen (a
// window without an owner is centred there, a box over its owner): the
// start's wait, centred the same way, stood exactly over Reset's box and hid
// its Cancel. It stands near the top of the screen instead, across its
// middle, above both.
void PlaceAboveResetsWindow(QProgressDialog& box) {
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  box.adjustSize();
  box.move(area.left() + (area.width() - box.width()) / 2, area.top() + area.height() / 20);
}

bool StartWaitMayShow() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread() && !QCoreApplication::closingDown();
}

}  // namespace

platform::session::MarkWait StartMarkWait(std::filesystem::path markFile, bool attended,
                                          std::chrono::milliseconds bound) {
  return [markFile = std::move(markFile), attended, bound](const std::function<bool()>& tryLock) {
    const QString file = QFile::decodeName(markFile.c_str());
    const auto tellGivenUp = [&file] { System::Show(System::ComposeMessageWithText(kMsgStartGivenUp, file, 0)); };
    if (!attended || !StartWaitMayShow()) {
      if (platform::registry::WaitBySleeping(bound, tryLock)) return true;
      tellGivenUp();
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    QProgressDialog box;
    box.setObjectName(QLatin1String(kStartWaitName));
    box.setWindowTitle(Messages::Text(kStartWaitTitle));
    // The text wrapped: unwrapped, its one long line made the window as
    // wide as the screen.
    auto* label = new QLabel(Messages::Text(kMsgStartWaits) + QStringLiteral("\r\n") + file);
    label->setWordWrap(true);
    box.setLabel(label);
    box.setCancelButtonText(Messages::Text(kMsgCancel));
    box.setRange(0, 0);  // no measure of how long: a busy bar
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    PlaceAboveResetsWindow(box);
    bool taken = false, ranOut = false;
    QTimer tries;
    tries.setInterval(kStartTryEvery);
    QObject::connect(&tries, &QTimer::timeout, &box, [&] {
      if (tryLock()) {
        taken = true;
        box.accept();
      } else if (std::chrono::steady_clock::now() >= deadline) {
        ranOut = true;
        box.reject();
      }
    });
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&box] { box.reject(); });
    tries.start();
    box.exec();
    tries.stop();
    box.hide();
    if (ranOut) tellGivenUp();
    return taken;
  };
}

}  // namespace MainWindow

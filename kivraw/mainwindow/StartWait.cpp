#include "mainwindow/StartWait.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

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

// The window of the wait: the message, the mark file's path, a busy bar and
// Cancel. The path is the file system's name (any length the system allows,
// up to 4096 bytes), shown whole in lines broken by PathLines, never wider
// than the screen; a path too long for the screen's height scrolls in its
// own area, so that the busy bar and Cancel stay on the screen.
class StartWaitBox : public QDialog {
 public:
  explicit StartWaitBox(const QString& file) : file_(file) {
    setObjectName(QLatin1String(kStartWaitName));
    setWindowTitle(Messages::Text(kStartWaitTitle));
    auto* layout = new QVBoxLayout(this);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setText(Messages::Text(kMsgStartWaits));
    layout->addWidget(message_);
    path_->setObjectName(QLatin1String(kStartWaitPathName));
    path_->setTextFormat(Qt::PlainText);
    path_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pathArea_->setWidget(path_);
    pathArea_->setWidgetResizable(true);
    pathArea_->setFrameShape(QFrame::NoFrame);
    pathArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(pathArea_);
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);  // no measure of how long: a busy bar
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(Messages::Text(kMsgCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    FitTheScreen();
  }

 private:
  // Reset's window and its own wait box stand centred on the screen (a
  // window without an owner is centred there, a box over its owner): the
  // start's wait, centred the same way, stood exactly over Reset's box and
  // hid its Cancel. It stands near the top of the screen instead, across its
  // middle, above both, as far as its path leaves room: its lines as wide
  // as the screen allows before it reaches down to the middle, and the path
  // scrolled before the window leaves the screen. A twentieth of the screen
  // is left at each side, and two below, for the window manager's frame.
  void FitTheScreen() {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int edge = area.height() / 20;
    const QMargins margins = layout()->contentsMargins();
    const int widest = std::max(1, area.width() - 2 * edge - margins.left() - margins.right());
    const int highest = area.height() - 3 * edge;
    const int scrollBar = pathArea_->verticalScrollBar()->sizeHint().width();
    const auto layOut = [&](int lineWidth, int pathHeight) {
      const QStringList lines = PathLines(file_, path_->fontMetrics(), lineWidth);
      path_->setText(lines.join(QChar::LineSeparator));
      const int fullHeight = path_->sizeHint().height();
      pathArea_->setFixedHeight(pathHeight < 0 ? fullHeight : std::min(pathHeight, fullHeight));
      const int width = lineWidth + margins.left() + margins.right() + (pathHeight < 0 ? 0 : scrollBar);
      return QSize(width, layout()->totalHeightForWidth(width));
    };
    int lineWidth = std::min(widest, 80 * fontMetrics().averageCharWidth());
    QSize size = layOut(lineWidth, -1);
    if (size.height() > area.height() / 2 - edge) size = layOut(lineWidth = widest, -1);
    if (size.height() > highest) {
      // The rest of the window as it stands, and the path in what is left.
      const int rest = size.height() - pathArea_->minimumHeight();
      size = layOut(lineWidth - scrollBar, std::max(fontMetrics().lineSpacing(), highest - rest));
    }
    resize(size);
    const int top = std::max(area.top(), std::min(area.top() + edge, area.bottom() + 1 - 2 * edge - size.height()));
    move(area.left() + (area.width() - size.width()) / 2, top);
  }

  QString file_;
  QLabel* message_ = new QLabel(this);
  QScrollArea* pathArea_ = new QScrollArea(this);
  QLabel* path_ = new QLabel;
};

bool StartWaitMayShow() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread() && !QCoreApplication::closingDown();
}

}  // namespace

QStringList PathLines(const QString& path, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
  for (qsizetype start = 0; start < path.size();) {
    const qsizetype slash = path.indexOf(QLatin1Char('/'), start);
    const qsizetype end = slash < 0 ? path.size() : slash + 1;
    const QString name = path.mid(start, end - start);  // with the '/' after it
    start = end;
    if (fits(line + name)) {
      line += name;
      continue;
    }
    if (fits(name)) {
      lines << std::exchange(line, name);
      continue;
    }
    // Wider than any line: broken where the line stands.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype from = 0, to = letters.toNextBoundary(); to > 0; from = to, to = letters.toNextBoundary()) {
      const QString letter = name.mid(from, to - from);
      if (!line.isEmpty() && !fits(line + letter)) lines << std::exchange(line, QString());
      line += letter;
    }
  }
  if (!line.isEmpty() || lines.isEmpty()) lines << line;
  return lines;
}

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
    StartWaitBox box(file);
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
    tries.start();
    box.exec();
    tries.stop();
    box.hide();
    if (ranOut) tellGivenUp();
    return taken;
  };
}

}  // namespace MainWindow

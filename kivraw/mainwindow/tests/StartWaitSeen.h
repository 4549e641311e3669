// What the user sees of the start's wait for the running mark
// (mainwindow/StartWait.h), for the tests of its window on the screens of
// the window tests and of the program's own tests; and the paths it is
// shown with, made byte for byte, so that nothing rests on TMPDIR.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "mainwindow/StartWait.h"
#include "settings/StringTable.h"

namespace startwaittest {

inline constexpr char kMark[] = "/kivraw.running";

// "/a...a" names of `letter` (one name at most 255 bytes) down to exactly
// `bytes` bytes with kMark at the end.
inline QString PathOf(int bytes, const QString& letter, int nameBytes = 255) {
  const auto size = [](const QString& text) { return static_cast<int>(QFile::encodeName(text).size()); };
  QString path;
  while (bytes - size(path) - size(QLatin1String(kMark)) > 0) {
    const int left = bytes - size(path) - size(QLatin1String(kMark)) - 1;  // after the '/'
    QString name;
    while (size(name) + size(letter) <= std::min(left, nameBytes)) name += letter;
    while (size(name) < std::min(left, nameBytes)) name += QLatin1Char('x');
    path += QLatin1Char('/') + name;
  }
  return path + QLatin1String(kMark);
}

// What the user sees of the wait's window, read once it stands.
struct Seen {
  bool shown = false;
  QRect box, cancel;       // on the screen
  bool cancelVisible = false;
  QString message;
  QString path;            // the path's lines joined again
  bool linesFit = false;   // every line inside the path's area
  bool allReachable = false;  // the path's lines shown, or scrolled to
  bool scrolls = false;       // the path taller than its area
};

// Shows the wait for `path` (never let go), reads the window once it
// stands, and cancels it.
inline Seen WaitAndCancel(const QString& path) {
  Seen seen;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&seen] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || box->objectName() != QLatin1String(MainWindow::kStartWaitName) || seen.shown) return;
    seen.shown = true;
    seen.box = box->frameGeometry();
    auto* cancel = box->findChild<QPushButton*>();
    auto* label = box->findChild<QLabel*>(QLatin1String(MainWindow::kStartWaitPathName));
    auto* area = box->findChild<QScrollArea*>();
    for (const QLabel* text : box->findChildren<QLabel*>())
      if (text != label) seen.message += text->text();
    if (label && area) {
      seen.path = label->text().remove(QChar::LineSeparator);
      const QFontMetrics metrics(label->font());
      const int viewport = area->viewport()->width();
      seen.linesFit = true;
      for (const QString& line : label->text().split(QChar::LineSeparator))
        seen.linesFit = seen.linesFit && metrics.horizontalAdvance(line) <= viewport;
      const int hidden = label->sizeHint().height() - area->viewport()->height();
      seen.scrolls = hidden > 0;
      seen.allReachable =
          hidden <= 0 || (area->verticalScrollBar()->isVisible() && area->verticalScrollBar()->maximum() >= hidden);
    }
    if (!cancel) return;
    seen.cancel = QRect(cancel->mapToGlobal(QPoint(0, 0)), cancel->size());
    seen.cancelVisible = cancel->isVisible() && cancel->text() == Messages::Text(519);
    cancel->click();
  });
  watch.start();
  const bool started = MainWindow::StartMarkWait(std::filesystem::path(QFile::encodeName(path).toStdString()), true,
                                                 std::chrono::minutes(10))([] { return false; });
  EXPECT_FALSE(started) << "Cancel did not end the wait";
  return seen;
}

// The window and its Cancel inside `area`, the message and the whole path
// shown, no line cut, every line to be seen or scrolled to.
inline void ExpectWholeOnTheScreen(const Seen& seen, const QString& path, const QRect& area) {
  ASSERT_TRUE(seen.shown);
  const auto print = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  EXPECT_TRUE(area.contains(seen.box)) << "window " << print(seen.box) << " outside " << print(area);
  EXPECT_TRUE(seen.cancelVisible);
  EXPECT_TRUE(seen.box.contains(seen.cancel) && area.contains(seen.cancel)) << "Cancel at " << print(seen.cancel);
  EXPECT_EQ(seen.message.toStdString(), Messages::Text(6023).toStdString());
  EXPECT_EQ(seen.path.toStdString(), path.toStdString());
  EXPECT_TRUE(seen.linesFit) << "a line of the path is cut at the window's side";
  EXPECT_TRUE(seen.allReachable) << "the path's last lines are cut and cannot be scrolled to";
}

}  // namespace startwaittest

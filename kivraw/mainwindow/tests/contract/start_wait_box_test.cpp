// The start's wait for the running mark shows the mark file's path, which
// may be as long as the system allows (4096 bytes, names of up to 255): the
// window stays on the screen with its Cancel, whatever the path, and shows
// the whole path as the file system names it. It grew with the path until
// it left the screen (a 201-byte TMPDIR, on an 800-pixel screen).
//
// Run on the 1600 x 1000 screen at 96 and 120 dpi, and under each of the
// desktops' sans-serif fonts (kivraw/CMakeLists.txt). The paths are made
// here, byte for byte: nothing rests on TMPDIR.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "mainwindow/StartWait.h"
#include "mainwindow/tests/StartWaitSeen.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace {

using startwaittest::kMark;
using startwaittest::PathOf;

TEST(StartWaitBox, StaysOnTheScreenWithItsCancelAndShowsTheWholePath) {
  const struct {
    const char* name;
    QString path;
  } kRows[] = {
      {"a short path", QStringLiteral("/home/ann/.config/kivra") + QLatin1String(kMark)},
      {"100 bytes", PathOf(100, QStringLiteral("a"))},
      {"201 bytes", PathOf(201, QStringLiteral("a"))},
      {"1,200 bytes, names of 255 bytes", PathOf(1200, QStringLiteral("n"))},
      {"folders of two letters", PathOf(1200, QStringLiteral("d"), 2)},
      {"accented, Cyrillic and CJK letters",
       QString::fromUtf8("/tmp/kx/café-é-Звёзды-星図/Téléchargements/Обсерватория") + QLatin1String(kMark)},
      {"1,000 bytes of Cyrillic, letters of two bytes", PathOf(1000, QString::fromUtf8("Ж"))},
      {"the longest path the system allows (4095 bytes)", PathOf(4095, QStringLiteral("w"))},
  };
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    startwaittest::ExpectWholeOnTheScreen(startwaittest::WaitAndCancel(row.path), row.path, area);
  }
}

// Where the path breaks: after a '/' while the names fit, inside a name
// only where it is wider than a line, and never inside a letter made of
// several characters (a letter with a combining accent, one outside the
// Basic Multilingual Plane).
TEST(StartWaitBox, APathBreaksAfterItsSlashesAndInsideANameOnlyWhereItMust) {
  const QFontMetrics metrics(QApplication::font());
  const int width = 40 * metrics.averageCharWidth();
  const QString combining = QStringLiteral("e\u0301");                    // e and a combining acute
  const QString outside = QString::fromUcs4(U"\U0001D11E");               // a surrogate pair
  const struct {
    const char* name;
    QString path;
    bool breaksOnlyAfterSlashes;
  } kRows[] = {
      {"fits on one line", QStringLiteral("/tmp/kivraw.running"), true},
      {"names that each fit", QStringLiteral("/home/ann/") + QString(30, QLatin1Char('a')) + QLatin1Char('/') +
                                  QString(30, QLatin1Char('b')) + QLatin1String(kMark), true},
      {"a name wider than a line", QStringLiteral("/k/") + QString(255, QLatin1Char('z')) + QLatin1String(kMark), false},
      {"combining accents in a long name", QStringLiteral("/k/") + combining.repeated(120), false},
      {"letters outside the BMP in a long name", QStringLiteral("/k/") + outside.repeated(120), false},
      {"slashes only", QString(200, QLatin1Char('/')), true},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    const QStringList lines = MainWindow::PathLines(row.path, metrics, width);
    EXPECT_EQ(lines.join(QString()), row.path);
    for (const QString& line : lines) {
      EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
      EXPECT_FALSE(line.isEmpty());
      EXPECT_FALSE(line.front().isMark() || line.front().isLowSurrogate()) << "a letter broken: " << line.toStdString();
    }
    for (int i = 0; row.breaksOnlyAfterSlashes && i + 1 < lines.size(); ++i)
      EXPECT_TRUE(lines[i].endsWith(QLatin1Char('/'))) << lines[i].toStdString();
    // No line could have taken what begins the next one, its first name
    // after a slash, else its first letter: the lines are as full as they may be.
    for (int i = 0; i + 1 < lines.size(); ++i) {
      const QString& next = lines[i + 1];
      QString first;
      if (lines[i].endsWith(QLatin1Char('/'))) {
        const qsizetype slash = next.indexOf(QLatin1Char('/'));
        first = slash < 0 ? next : next.left(slash + 1);
      } else {
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, next);
        first = next.left(letters.toNextBoundary());
      }
      EXPECT_GT(metrics.horizontalAdvance(lines[i] + first), width) << "line " << i << " could hold more";
    }
  }
}

}  // namespace

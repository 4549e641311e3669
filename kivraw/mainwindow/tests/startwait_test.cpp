// A start while Reset changes the settings (it holds the running mark's
// file alone) or while another process keeps that file locked: the start
// waits in a small window that says so, with Cancel, for at most its bound,
// and a wait that runs out tells why the program does not start. A run
// without anyone at the screen waits the same bound without a window.
// Before, the start blocked on the lock without end and showed nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <QScreen>
#include <memory>

#include "MainWindowTestSupport.h"
#include "ResetActions.h"
#include "frmReset.h"
#include "mainwindow/StartWait.h"
#include "platform/session/RunningMark.h"
#include "platform/tests/support/LockHolder.h"
#include "settings/StringTable.h"
#include "testsupport/AwkwardFolders.h"
#include "StartWaitSeen.h"

namespace {

using platform::session::RunningMark;
using testsupport::LockHolder;

TEST(StartWaitTest, AStartWaitsForResetInAWindowWithAWayOut) {
  enum class During { LetGo, Cancel, Nothing };
  using std::chrono::milliseconds;
  const milliseconds kNoBound = std::chrono::minutes(10);  // the rows that end otherwise never reach it
  const struct {
    const char* name;
    bool held;                // another process holds the mark's file
    bool shared;              // ... shared, as a running program does
    const char* holdFor;      // ... letting go by itself after these seconds; nullptr: when told
    bool attended;            // someone at the screen
    During during;            // what the user does once the window is seen
    milliseconds bound;
    bool windowSeen;
    bool started;             // the mark held: the program goes on
    bool toldGivenUp;         // 5929 told
  } kCases[] = {
      {"nobody holds it: started, no window", false, false, nullptr, true, During::Nothing, kNoBound, false, true,
       false},
      {"a running program holds it shared: started at once, no window", true, true, nullptr, true, During::Nothing,
       kNoBound, false, true, false},
      {"Reset lets go: started", true, false, nullptr, true, During::LetGo, kNoBound, true, true, false},
      {"Cancel: not started, nothing told", true, false, nullptr, true, During::Cancel, kNoBound, true, false, false},
      {"kept past the bound: not started, told why", true, false, nullptr, true, During::Nothing, milliseconds(300),
       true, false, true},
      {"unattended, Reset lets go: started, no window", true, false, "0.3", false, During::Nothing, kNoBound, false,
       true, false},
      {"unattended, kept past the bound: not started, told why", true, false, nullptr, false, During::Nothing,
       milliseconds(300), false, false, true},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  mainwindowtest::RecordingSink sink;
  System::MessageSink* previous = System::SetMessageSink(&sink);
  int row = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    sink.texts.clear();
    const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / std::to_string(++row);
    std::filesystem::create_directories(folder);
    const std::filesystem::path markFile = folder / platform::session::kRunningMarkName;
    std::optional<LockHolder> holder;
    if (c.held) {
      holder.emplace(markFile, c.holdFor, c.shared);
      ASSERT_TRUE(holder->Holding());
    }
    struct Seen {
      bool window = false;
      QString message, path;
      QString cancel;
    } seen;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || box->objectName() != QLatin1String(MainWindow::kStartWaitName) || seen.window) return;
      seen.window = true;
      for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String(MainWindow::kStartWaitPathName))
          seen.path = label->text().remove(QChar::LineSeparator);
        else
          seen.message += label->text();
      }
      if (auto* button = box->findChild<QPushButton*>()) seen.cancel = button->text();
      switch (c.during) {
        case During::LetGo: holder->LetGo(); break;
        case During::Cancel: box->findChild<QPushButton*>()->click(); break;
        case During::Nothing: break;
      }
    });
    watch.start();
    const RunningMark mark(folder, platform::session::OpenMarkFile,
                           MainWindow::StartMarkWait(markFile, c.attended, c.bound));
    watch.stop();
    EXPECT_EQ(mark.Held(), c.started);
    EXPECT_EQ(mark.WaitedInVain(), !c.started);
    EXPECT_EQ(seen.window, c.windowSeen);
    const QString file = QString::fromStdString(markFile.string());
    if (c.windowSeen) {
      EXPECT_EQ(seen.message, Messages::Text(6023));
      EXPECT_EQ(seen.path, file);
      EXPECT_EQ(seen.cancel, Messages::Text(519));
    }
    if (c.toldGivenUp) {
      EXPECT_EQ(sink.texts, QStringList{System::ComposeMessageWithText(5929, file, 0).text});
    } else {
      EXPECT_TRUE(sink.texts.isEmpty()) << sink.texts.join('|').toStdString();
    }
  }
  System::SetMessageSink(previous);
}

// Reset's own wait (for the settings file another program writes) stands
// in a box centred over Reset's window, which stands centred on the screen;
// a start meanwhile waits for the mark Reset holds. The start's wait, centred
// on the screen as well, stood exactly over Reset's box and hid its Cancel.
// Both boxes are read where the toolkit places them, each with its Cancel.
TEST(StartWaitTest, TheStartsWaitStandsOffResetsOwnWaitBox) {
  namespace reg = platform::registry;
  // Its folder's path as short as the system allows: the start's wait
  // stands off Reset's box with an ordinary path, whatever TMPDIR is.
  QTemporaryDir dir(testsupport::ShortTemporaryTemplate());
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path root(QFile::encodeName(dir.path()).toStdString());
  std::filesystem::create_directories(root / "data");
  reg::Store store(root / "registry");
  ASSERT_EQ(store.SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "1"}}),
            reg::Status::Ok);
  ASSERT_EQ(store.SaveKey(reg::Hive::LocalMachine, Reset::kKeyPath, root / "data" / "kivra.rpf"), reg::Status::Ok);

  // Sees the box named `name` once, keeps where it stands, and cancels it.
  const auto watchFor = [](const char* name, QRect& place) {
    auto* watch = new QTimer;
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [name, &place] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || box->objectName() != QLatin1String(name) || !place.isNull()) return;
      place = box->frameGeometry();
      if (auto* cancel = box->findChild<QPushButton*>()) cancel->click();
    });
    watch->start();
    return std::unique_ptr<QTimer>(watch);
  };

  QRect resetBox;
  {
    frmReset reset(store, root / "data", [](const Reset::Box&) {});
    reset.show();
    LockHolder writer(store.HiveFile(reg::Hive::LocalMachine).string() + ".lock");
    ASSERT_TRUE(writer.Holding());
    const auto watch = watchFor(frmReset::kWaitBoxName, resetBox);
    reset.cmdRestorePoint_Click();
  }
  QRect startBox;
  {
    const std::filesystem::path markFile = root / "registry" / platform::session::kRunningMarkName;
    LockHolder resetHolds(markFile);
    ASSERT_TRUE(resetHolds.Holding());
    const auto watch = watchFor(MainWindow::kStartWaitName, startBox);
    const RunningMark mark(root / "registry", platform::session::OpenMarkFile,
                           MainWindow::StartMarkWait(markFile, true, std::chrono::minutes(10)));
    EXPECT_FALSE(mark.Held());
  }
  ASSERT_FALSE(resetBox.isNull()) << "Reset's wait was not shown";
  ASSERT_FALSE(startBox.isNull()) << "the start's wait was not shown";
  EXPECT_FALSE(startBox.intersects(resetBox))
      << "start (" << startBox.x() << ", " << startBox.y() << ", " << startBox.width() << " x " << startBox.height()
      << ") over Reset's (" << resetBox.x() << ", " << resetBox.y() << ", " << resetBox.width() << " x "
      << resetBox.height() << ")";
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->availableGeometry().contains(startBox));
}

// On these tests' own small screen (the offscreen platform's 800 x 800
// pixels), where a path of the longest the system allows, of wide letters,
// is taller than the screen: it scrolls (the row says so), and the window
// and its Cancel stay on the screen.
TEST(StartWaitTest, TheStartsWaitFitsASmallScreenWhateverThePath) {
  using startwaittest::PathOf;
  const struct {
    const char* name;
    QString path;
  } kRows[] = {
      {"201 bytes", PathOf(201, QStringLiteral("a"))},
      {"1,200 bytes, names of 255 bytes", PathOf(1200, QStringLiteral("n"))},
      {"the longest path the system allows (4095 bytes)", PathOf(4095, QStringLiteral("W"))},
  };
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    const startwaittest::Seen seen = startwaittest::WaitAndCancel(row.path);
    startwaittest::ExpectWholeOnTheScreen(seen, row.path, screen->availableGeometry());
    std::printf("%s: %s\n", row.name, seen.scrolls ? "scrolls" : "shown whole");
  }
}

}  // namespace

// A start while Reset changes the settings (it holds the running mark's
// file alone) or while another process keeps that file locked: the start
// waits in a small window that says so, with Cancel, for at most its bound,
// and a wait that runs out tells why the program does not start. A run
// without anyone at the screen waits the same bound without a window.
// Before, the start blocked on the lock without end and showed nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <optional>

#include "MainWindowTestSupport.h"
#include "mainwindow/StartWait.h"
#include "platform/session/RunningMark.h"
#include "platform/tests/support/LockHolder.h"
#include "settings/StringTable.h"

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
      QString text;
      QString cancel;
    } seen;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != QLatin1String(MainWindow::kStartWaitName) || seen.window) return;
      seen.window = true;
      seen.text = box->labelText();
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
      EXPECT_EQ(seen.text, Messages::Text(6023) + QStringLiteral("\r\n") + file);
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

}  // namespace

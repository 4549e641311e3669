// Files read ahead on a thread of their own while the program starts: the
// main window waits for the font configuration before its first text, but
// not for what the thread reads after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "MainWindowTestSupport.h"
#include "mainwindow/StartupPreload.h"
#include "settings/StringTable.h"

namespace {

using StartupPreloadTest = mainwindowtest::MainWindowFixture;

// A reading far slower than the window's making: a window that did not
// wait would be made long before it ends.
TEST_F(StartupPreloadTest, TheWindowIsMadeOnlyOnceTheFontReadingUnderWayHasEnded) {
  std::atomic<bool> ended{false};
  auto reading = std::make_unique<StartupPreload::Reading>(
      [&ended] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ended = true;
      },
      [] {});
  fmMainWindow window;
  EXPECT_TRUE(ended.load()) << "the window laid out its text while the font configuration was being read";
  EXPECT_FALSE(window.findChildren<QLineEdit*>().isEmpty());
  reading.reset();
}

// What the thread reads after the fonts is not waited for: the window is
// made while it is still under way (here it waits until the window exists).
TEST_F(StartupPreloadTest, TheWindowDoesNotWaitForTheReadingAfterTheFonts) {
  std::mutex mutex;
  std::condition_variable changed;
  bool windowMade = false;
  bool afterwardsEnded = false;
  auto reading = std::make_unique<StartupPreload::Reading>([] {}, [&] {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return windowMade; });
    afterwardsEnded = true;
  });
  auto window = std::make_unique<fmMainWindow>();
  {
    const std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(afterwardsEnded);
    windowMade = true;
  }
  changed.notify_all();
  reading.reset();  // waits for all of the thread's reading
  EXPECT_TRUE(afterwardsEnded);
}

TEST_F(StartupPreloadTest, WithoutAReadingTheWaitReturnsAtOnceAndAfterOneHasEnded) {
  StartupPreload::AwaitFontConfiguration();
  std::atomic<int> runs{0};
  {
    const StartupPreload::Reading reading([&runs] { ++runs; }, [&runs] { ++runs; });
    StartupPreload::AwaitFontConfiguration();
    EXPECT_GE(runs.load(), 1);
  }
  EXPECT_EQ(runs.load(), 2);
  // A second start-up (a configuration loaded again) finds the reading over.
  fmMainWindow window;
  EXPECT_EQ(runs.load(), 2);
}

// The program's own reading in a fresh process (each test runs in one of its
// own under CTest): the message table and the fonts asked for at once, while
// the thread reads them too, give what they give once it has ended.
TEST(StartupPreload, TextsAskedForDuringTheReadingAreTheTextsAfterIt) {
  QString during;
  qreal widthDuring = 0;
  {
    const StartupPreload::Reading reading;
    during = Messages::Text(916);
    widthDuring = QFontMetricsF(QApplication::font()).horizontalAdvance(during);
  }
  EXPECT_FALSE(during.startsWith(QStringLiteral("Message ID not found")));
  EXPECT_EQ(during, Messages::Text(916));
  EXPECT_GT(widthDuring, 0);
  EXPECT_EQ(widthDuring, QFontMetricsF(QApplication::font()).horizontalAdvance(during));
}

}  // namespace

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
#include <vector>

#include "MainWindowTestSupport.h"
#include "mainwindow/StartupPreload.h"
#include "mainwindow/Icons.h"
#include "settings/StringTable.h"
#include "settings/SvgPictures.h"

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

// The program's own readings in a fresh process (each test runs in one of
// its own under CTest): the message table and the fonts asked for at once,
// while the threads read them and fill Qt's font list, give what they give
// once the threads have ended.
TEST(StartupPreload, TextsAskedForDuringTheReadingAreTheTextsAfterIt) {
  QString during;
  qreal widthDuring = 0;
  {
    const StartupPreload::Reading reading;
    const StartupPreload::WindowReading forTheWindow;
    during = Messages::Text(916);
    widthDuring = QFontMetricsF(QApplication::font()).horizontalAdvance(during);
  }
  EXPECT_FALSE(during.startsWith(QStringLiteral("Message ID not found")));
  EXPECT_EQ(during, Messages::Text(916));
  EXPECT_GT(widthDuring, 0);
  EXPECT_EQ(widthDuring, QFontMetricsF(QApplication::font()).horizontalAdvance(during));
}

// The main toolbar's pictures rendered ahead on another thread are the
// pictures rendered on the spot, and are handed out instead of being
// rendered again (two renderings never share their pixels).
TEST(StartupPreload, PicturesRenderedAheadAreThePicturesRenderedOnTheSpot) {
  const QStringList paths = Icons::MainToolbarPicturePaths();
  ASSERT_GE(paths.size(), 40);
  std::vector<QImage> onTheSpot;
  for (const QString& path : paths) {
    onTheSpot.push_back(SvgPictures::Render(path, 16));
    ASSERT_FALSE(onTheSpot.back().isNull()) << path.toStdString();
    EXPECT_NE(onTheSpot.back().cacheKey(), SvgPictures::Render(path, 16).cacheKey()) << path.toStdString();
  }
  std::thread ahead([&paths] { SvgPictures::RenderAhead(paths, 16); });
  ahead.join();
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QImage handedOut = SvgPictures::Render(paths[i], 16);
    EXPECT_EQ(handedOut, onTheSpot[static_cast<size_t>(i)]) << paths[i].toStdString();
    EXPECT_EQ(handedOut.cacheKey(), SvgPictures::Render(paths[i], 16).cacheKey()) << paths[i].toStdString();
    // Another size is not among those rendered ahead.
    EXPECT_EQ(SvgPictures::Render(paths[i], 24).size(), QSize(24, 24));
  }
}

}  // namespace

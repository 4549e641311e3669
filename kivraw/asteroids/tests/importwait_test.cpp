// An import's parse runs off the window's thread: the windows keep
// answering with a moving count, Cancel or a refused file leave the table as
// it was, and a cancelled parse cleans up after itself.
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "AsteroidTestSupport.h"
#include "asteroids/ElementFiles.h"
#include "asteroids/ImportWait.h"

namespace {

using actest::MakeRecord;
using actest::WriteRecords;

const char kWaitedCeres[] =
    "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
    "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      "
    "(1) Ceres              20190915";

QProgressDialog* ShownImportProgress() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QProgressDialog*>(w);
    if (box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// Blocks the worker until the test's side lets it go (or 20 s pass, so that
// a broken wait fails instead of hanging).
void HoldUntil(const std::atomic<int>& stage, int wanted) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (stage.load() < wanted && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

class ImportWaitTest : public actest::ElementStoreTest {
 protected:
  void TearDown() override {
    ToolAC::FinishCancelledParse();
    ElementStoreTest::TearDown();
  }
  std::string TableBytes() const { return actest::TableBytes(repository); }
  void LoadThree() {
    WriteRecords(Path("start.ac"), {MakeRecord(true, "Vesta", 4), MakeRecord(false, "Halley"), MakeRecord(true, "Eros", 433)});
    repository.Load(Path("start.ac"));
    ASSERT_EQ(repository.Table().Count(), 3);
  }
};

TEST_F(ImportWaitTest, WindowAnswersWithAMovingCountWhileTheParseRuns) {
  std::atomic<int32_t> records = 0;  // as a parser counts what it has read
  std::atomic<int> stage = 0;
  const ToolAC::ParseJob job = [&] {
    records = 10;
    stage = 1;
    HoldUntil(stage, 2);
    records = 30;
    stage = 3;
    HoldUntil(stage, 4);
    return ToolAC::ParseOutcome{0, 0};
  };
  // The window's side: timers keep firing, and the box shows the records
  // written so far, first 10 then 30.
  int ticks = 0;
  QStringList seen;
  QTimer observer;
  QObject::connect(&observer, &QTimer::timeout, [&] {
    ++ticks;
    QProgressDialog* box = ShownImportProgress();
    if (box == nullptr) return;
    const QString text = box->labelText();
    if (stage == 1 && text.endsWith(Messages::Text(5995) + QStringLiteral("10"))) {
      seen << text;
      stage = 2;
    } else if (stage == 3 && text.endsWith(Messages::Text(5995) + QStringLiteral("30"))) {
      seen << text;
      stage = 4;
    }
  });
  observer.start(5);
  const std::optional<ToolAC::ParseOutcome> outcome =
      ToolAC::WaitForParse(nullptr, job, [&] { return records.load(); });
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->result, 0);
  EXPECT_EQ(seen.size(), 2) << seen.join(QStringLiteral(" | ")).toStdString();
  EXPECT_GT(ticks, 10);
  EXPECT_EQ(ShownImportProgress(), nullptr);
}

TEST_F(ImportWaitTest, CancelledParseLeavesTheTableAndStopsAtItsNextRecord) {
  LoadThree();
  const std::string before = TableBytes();
  std::string text;
  for (int i = 0; i < 50; ++i) text += std::string(kWaitedCeres) + "\n";
  const QString source = Source(text);
  std::atomic<int> stage = 0;
  ToolAC::ElementStore store = Store();
  bool cancelled = false;
  // The real parse, held at its start until the test has pressed Cancel.
  const ToolAC::ParseWaiter wait = ToolAC::ProgressWaiter(nullptr, &cancelled);
  ToolAC::ParseCount read;  // the records the parse has read, also after the wait
  store.wait = [&](ToolAC::ParseJob job, ToolAC::ParseCount count) {
    read = count;
    return wait(
        [&stage, job] {
          stage = 1;
          HoldUntil(stage, 2);
          return job();
        },
        std::move(count));
  };
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, [&] {
    QProgressDialog* box = ShownImportProgress();
    QPushButton* button = box != nullptr ? box->findChild<QPushButton*>() : nullptr;
    if (stage == 1 && button != nullptr) button->click();
  });
  presser.start(5);
  EXPECT_EQ(ToolAC::ImportMpc(1, source, store), 0);
  presser.stop();
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_TRUE(TableBytes() == before);
  stage = 2;  // the parse now goes on on the worker, and stops at once
  ToolAC::FinishCancelledParse();
  EXPECT_TRUE(TableBytes() == before);
  ASSERT_TRUE(read);
  EXPECT_EQ(read(), 0) << "the cancelled parse read on through the file";
  // The next import after it works as usual.
  store.wait = ToolAC::ProgressWaiter(nullptr);
  EXPECT_EQ(ToolAC::ImportMpc(1, source, store), 1);
  EXPECT_EQ(repository.Table().Count(), 53);
}

TEST_F(ImportWaitTest, ResultsThroughTheWaitAreThoseOfTheParseInPlace) {
  std::string good, bad;
  for (int i = 0; i < 20; ++i) good += std::string(kWaitedCeres) + "\n";
  std::string broken = kWaitedCeres;
  broken.replace(72, 1, "x");
  bad = good + broken + "\n";
  struct Row {
    const char* what;
    std::string text;
    int16_t result;
    int32_t added;
    QString message;
  };
  const Row rows[] = {
      {"twenty good lines", good, 1, 20, QString()},
      {"21st line malformed", bad, 0, 0, Messages::Text(561) + QStringLiteral("21\r\n") + Messages::Text(795)},
      {"empty source", "", 0, 0, Messages::Text(5716)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    sink.boxes.clear();
    LoadThree();
    const std::string before = TableBytes();
    ToolAC::ElementStore store = Store();
    bool cancelled = true;
    store.wait = ToolAC::ProgressWaiter(nullptr, &cancelled);
    EXPECT_EQ(ToolAC::ImportMpc(1, Source(r.text), store), r.result);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(repository.Table().Count(), 3 + r.added);
    if (r.added == 0) {
      EXPECT_TRUE(TableBytes() == before);  // a refused file changes nothing
    }
    ASSERT_EQ(sink.boxes.size(), r.message.isEmpty() ? 0u : 1u);
    if (!r.message.isEmpty()) {
      EXPECT_EQ(sink.boxes[0].text, r.message);
    }
  }
}

}  // namespace

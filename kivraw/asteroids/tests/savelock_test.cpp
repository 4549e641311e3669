// The element database's lock on every file system, and a save that waits
// for another program holding it: the lock file opened for writing (NFS
// locks only such files), a lock not taken told with its own cause, and the
// program alive while it waits (it repaints, the wait stands as a box that
// leaves the telescope's red stop usable, Cancel and the program's end give
// it up), never waiting by turning events inside a box-free step.
#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "AsteroidTestSupport.h"
#include "ToolTestSupport.h"
#include "platform/registry/FileLock.h"
#include "platform/registry/Registry.h"
#include "platform/tests/support/LockHolder.h"
#include "platform/tests/support/NfsLockRule.h"
#include "settings/LockWait.h"
#include "settings/ProgramEnd.h"
#include "settings/WindowOwner.h"

namespace {

using actest::AsteroidTest;
using actest::MakeRecord;
using actest::ReadAll;
using actest::WriteRecords;
using ToolAC::ACrepository;
namespace reg = platform::registry;

class SaveLockTest : public AsteroidTest {
 protected:
  void TearDown() override {
    reg::SetLockFileWriteRefusal({});
    System::ResetProgramEnd();
    AsteroidTest::TearDown();
  }
  static std::set<std::string> NamesIn(const std::filesystem::path& file) {
    ACrepository reader;
    reader.Load(file);
    std::set<std::string> names;
    for (int32_t i = 1; i <= reader.Table().Count(); ++i) {
      std::string name(reader.Table()[i].name, ToolAC::kAcNameLength);
      names.insert(name.substr(0, name.find_last_not_of(std::string(" \0", 2)) + 1));
    }
    return names;
  }
  // A table read from `database` with one record more, "new".
  static void AddOne(ACrepository& copy, const std::filesystem::path& database) {
    copy.Load(database);
    copy.Add(true, QStringLiteral("new"), 2, copy.Table()[1].elements, 10, 0.15f, 0, 0, 0, 3);
    copy.HasChanged = true;
  }
  QString Text(const std::filesystem::path& p) const { return QString::fromStdString(p.string()); }
};

// Another program holding a lock file (flock(1), as a user would run it).
using Holder = testsupport::LockHolder;

// A window whose paintings are counted.
class PaintCount : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), Qt::darkBlue);
  }
};

// Where the file system offers a lock, a save takes it and writes: on NFS
// (an exclusive lock only on a file open for writing) too. A lock file this
// user may only read locks on a local file system; on NFS it cannot, and
// the save says so with that cause, never as a problem of writing (5991).
TEST_F(SaveLockTest, ASaveTakesTheLockWhereTheFileSystemOffersOneAndSaysWhyNot) {
  const struct {
    const char* name;
    bool nfs;             // the NFS client's rule on flock
    bool othersLockFile;  // this user may only read the lock file
    bool saved;
  } kCases[] = {
      {"local file system: saved", false, false, true},
      {"NFS: saved", true, false, true},
      {"local, another user's lock file: saved", false, true, true},
      {"NFS, another user's lock file: not saved, the lock's cause told", true, true, false},
  };
  const auto database = Path("helvo.ac");
  const std::filesystem::path lockFile = database.string() + ".lock";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteRecords(database, {MakeRecord(true, "common", 1)});
    const QByteArray before = ReadAll(database);
    ACrepository copy;
    AddOne(copy, database);
    sink.boxes.clear();
    std::optional<testsupport::NfsLockRule> nfs;
    if (c.nfs) nfs.emplace();
    if (c.othersLockFile) reg::SetLockFileWriteRefusal([&](const std::filesystem::path& p) { return p == lockFile; });
    EXPECT_EQ(copy.Save(database), c.saved);
    reg::SetLockFileWriteRefusal({});
    EXPECT_EQ(copy.HasChanged, !c.saved);
    if (c.saved) {
      EXPECT_EQ(NamesIn(database), (std::set<std::string>{"common", "new"}));
      EXPECT_TRUE(sink.boxes.empty()) << sink.boxes[0].text.toStdString();
      continue;
    }
    EXPECT_EQ(ReadAll(database), before);
    ASSERT_EQ(sink.boxes.size(), 1u);
    const QString& told = sink.boxes[0].text;
    EXPECT_TRUE(told.startsWith(Messages::Text(6026) + QStringLiteral("\r\n") + Text(database))) << told.toStdString();
    EXPECT_TRUE(told.contains(Messages::Text(6029) + QStringLiteral("\r\n") + Text(lockFile))) << told.toStdString();
    EXPECT_FALSE(told.contains(Messages::Text(5991))) << told.toStdString();
  }
}

// A save while another process holds the lock waits in a box: the windows
// repaint meanwhile, the box stands as every box of the program does (the
// hand controller's red stop stays usable under it) and the program's end
// does not run inside its loop. The holder letting go ends the wait with
// the save done; Cancel, the bound or the program asked to end give it up:
// nothing written, and told that another copy holds the file. Inside a
// box-free step the save waits without a box and without turning events.
TEST_F(SaveLockTest, ASaveWaitingForAnotherProcessKeepsTheProgramAlive) {
  enum class During { LetGo, Cancel, Nothing, EndAsked };
  const struct {
    const char* name;
    During during;           // what the test does once the box has been seen
    std::chrono::milliseconds bound;
    bool inBoxFreeStep;      // the save runs inside a box-free step
    bool saved;
    bool toldHeld;           // 6027 told
  } kCases[] = {
      {"let go during the wait: saved", During::LetGo, std::chrono::minutes(10), false, true, false},
      {"Cancel: not saved, another copy holds it", During::Cancel, std::chrono::minutes(10), false, false, true},
      // The one row about the bound: the holder never lets go.
      {"held past the bound: not saved, another copy holds it", During::Nothing, std::chrono::milliseconds(300),
       false, false, true},
      {"the program asked to end: the wait given up, not saved", During::EndAsked, std::chrono::minutes(10), false,
       false, false},
      {"inside a box-free step: no box, no event, saved once let go", During::LetGo, std::chrono::minutes(10), true,
       true, false},
  };
  const System::LockWaitBox waitBox;
  const auto database = Path("helvo.ac");
  const std::filesystem::path lockFile = database.string() + ".lock";
  PaintCount window;
  window.resize(200, 100);
  window.show();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    System::ResetProgramEnd();
    WriteRecords(database, {MakeRecord(true, "common", 1)});
    const QByteArray before = ReadAll(database);
    ACrepository copy;
    AddOne(copy, database);
    copy.saveLockWait = c.bound;
    sink.boxes.clear();
    std::optional<Holder> holder;
    holder.emplace(lockFile, c.inBoxFreeStep ? "0.3" : nullptr);
    ASSERT_TRUE(holder->Holding());

    // What the wait lets run: seen from a timer that only an event loop fires.
    struct Seen {
      bool ran = false;
      QString boxText;
      bool underBox = false;
      bool atTopLevel = true;
      bool repainted = false;
    } seen;
    QTimer watch;
    watch.setInterval(10);
    int paintsBefore = -1;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != QLatin1String(System::LockWaitBox::kObjectName)) return;
      if (!seen.ran) {
        seen.ran = true;
        seen.boxText = box->labelText();
        seen.underBox = WindowOwner::UnderBox();
        seen.atTopLevel = System::AtTopLevelLoop();
        paintsBefore = window.paints;
        window.update();
        return;
      }
      if (!seen.repainted) {
        if (window.paints == paintsBefore) return;  // the repaint is still to come
        seen.repainted = true;
        switch (c.during) {
          case During::LetGo: holder->LetGo(); break;
          case During::Cancel: box->findChild<QPushButton*>()->click(); break;
          case During::EndAsked: System::EndNestedLoops(); break;
          case During::Nothing: break;
        }
      }
    });
    watch.start();
    std::vector<QString> breaches;
    const System::BoxFreeBreach previous =
        System::SetBoxFreeBreachReport([&](const QString& what) { breaches.push_back(what); });
    // Pressed in the program's own event loop, as Apply is.
    bool saved = false;
    QEventLoop topLevel;
    QTimer::singleShot(0, &topLevel, [&] {
      if (c.inBoxFreeStep) {
        const System::BoxFreeStep step;
        saved = copy.Save(database);
      } else {
        saved = copy.Save(database);
      }
      topLevel.quit();
    });
    topLevel.exec();
    System::SetBoxFreeBreachReport(previous);
    watch.stop();
    holder.reset();

    EXPECT_EQ(saved, c.saved);
    EXPECT_TRUE(breaches.empty()) << breaches.front().toStdString();
    if (c.inBoxFreeStep) {
      EXPECT_FALSE(seen.ran) << "a box or an event inside the step";
    } else {
      EXPECT_TRUE(seen.ran) << "the wait was not shown";
      EXPECT_EQ(seen.boxText.toStdString(), (Messages::Text(6028) + QStringLiteral("\r\n") + Text(database)).toStdString());
      EXPECT_TRUE(seen.underBox) << "the wait does not stand as a box";
      EXPECT_FALSE(seen.atTopLevel) << "the program's end could run inside the wait";
      // The test's own action waits for the repaint; the bound does not.
      if (c.during != During::Nothing) {
        EXPECT_TRUE(seen.repainted);
      }
    }
    if (c.saved) {
      EXPECT_EQ(NamesIn(database), (std::set<std::string>{"common", "new"}));
    } else {
      EXPECT_EQ(ReadAll(database), before);
      EXPECT_TRUE(copy.HasChanged);
    }
    std::vector<QString> told;
    for (const auto& b : sink.boxes) told.push_back(b.text);
    if (c.toldHeld) {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].toStdString(), (Messages::Text(6027) + QStringLiteral("\r\n") + Text(database)).toStdString());
    } else {
      EXPECT_TRUE(told.empty()) << told[0].toStdString();
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the wait's box stayed";
  }
}

}  // namespace

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "ResetActions.h"
#include "frmReset.h"
#include "platform/registry/FileLock.h"
#include "platform/session/RunningMark.h"
#include "platform/tests/support/LockHolder.h"
#include "platform/tests/support/NfsLockRule.h"
#include "platform/testsupport/FullFileSystem.h"
#include "platform/testsupport/OffscreenScreen.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace reg = platform::registry;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The window's font: each sans-serif of the desktops (Noto Sans: KDE
// Plasma's, and Debian's once fonts-noto-core is installed; DejaVu Sans:
// Debian's otherwise; Liberation Sans), whatever the machine's is, at the
// ordinary resolution and at 125 % text scale (120 dpi). The window takes
// the application's font and no other.
const std::pair<const char*, const char*> kFontsAndResolutions[] = {
    {"Noto Sans", "96"},    {"Noto Sans", "120"},      {"DejaVu Sans", "96"},
    {"DejaVu Sans", "120"}, {"Liberation Sans", "96"}, {"Liberation Sans", "120"}};

// Makes `family` the application's font; a failure (with the reason) when
// the machine does not have it and another would stand in.
::testing::AssertionResult UseFont(const char* family) {
  QFont font = QApplication::font();
  font.setFamilies({QString::fromLatin1(family)});
  QApplication::setFont(font);
  const QString inUse = QFontInfo(QApplication::font()).family();
  if (inUse == QLatin1String(family)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << family << " is not installed (" << inUse.toStdString()
                                       << " stands in): fonts-noto-core, fonts-dejavu-core, fonts-liberation2";
}

class ResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kivra-reset-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
    store_ = std::make_unique<reg::Store>(dir_ / "registry");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path Hive() const { return dir_ / "registry" / "HKEY_LOCAL_MACHINE.hive"; }
  std::filesystem::path dir_;
  std::unique_ptr<reg::Store> store_;
};

TEST_F(ResetTest, RestorePointMadeThenKeyChangedIsRestoredByteIdentical) {
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath,
                              {{"Display_stars", reg::kTypeString, "1"}, {"Catalog_path", reg::kTypeString, "/data"}}),
            reg::Status::Ok);
  ASSERT_EQ(store_->SaveKey(reg::Hive::LocalMachine, Reset::kKeyPath, dir_ / "data" / "kivra.rpf"), reg::Status::Ok);
  const std::string good = ReadAll(Hive());
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "0"}}),
            reg::Status::Ok);
  ASSERT_NE(ReadAll(Hive()), good);

  Reset::Outcome out = Reset::RestoreSettings(*store_, dir_ / "data");
  EXPECT_TRUE(out.succeeded);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].title, "Point de restauration");
  EXPECT_EQ(ReadAll(Hive()), good);
}

TEST_F(ResetTest, DamagedRestorePointIsRefusedAndNothingChanges) {
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "1"}}),
            reg::Status::Ok);
  ASSERT_EQ(store_->SaveKey(reg::Hive::LocalMachine, Reset::kKeyPath, dir_ / "data" / "kivra.rpf"), reg::Status::Ok);
  std::string bytes = ReadAll(dir_ / "data" / "kivra.rpf");
  bytes[10] ^= 0x01;
  std::ofstream(dir_ / "data" / "kivra.rpf", std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "0"}}),
            reg::Status::Ok);
  const std::string before = ReadAll(Hive());

  Reset::Outcome out = Reset::RestoreSettings(*store_, dir_ / "data");
  EXPECT_FALSE(out.succeeded);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].icon, Reset::BoxIcon::Error);
  EXPECT_TRUE(out.boxes[0].text.contains("damaged"));
  EXPECT_EQ(ReadAll(Hive()), before);
}

TEST_F(ResetTest, RestoreWithoutFileShowsNotFoundOnly) {
  Reset::Outcome out = Reset::RestoreSettings(*store_, dir_ / "data");
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].title, "Error");
  EXPECT_EQ(out.boxes[0].text,
            "The file of the Restore Point has not been found.\r\nThis file must be created from Kivra for Linux.");
  EXPECT_FALSE(store_->KeyExists(reg::Hive::LocalMachine, Reset::kKeyPath));
}

TEST_F(ResetTest, EraseRemovesOnlyTheVersionKey) {
  ASSERT_EQ(store_->SetValue(reg::Hive::LocalMachine, Reset::kKeyPath, {"A", reg::kTypeString, "1"}), reg::Status::Ok);
  Reset::Outcome out = Reset::EraseSettings(*store_, dir_ / "data");
  EXPECT_TRUE(out.succeeded);
  EXPECT_EQ(out.boxes.at(0).title, "Reinitialization");
  EXPECT_FALSE(out.boxes.at(0).text.contains(".exe"));
  EXPECT_FALSE(store_->KeyExists(reg::Hive::LocalMachine, Reset::kKeyPath));
  EXPECT_TRUE(store_->KeyExists(reg::Hive::LocalMachine, "Software\\Kivra\\Kivra pour Windows"));

  out = Reset::EraseSettings(*store_, dir_ / "data");
  EXPECT_FALSE(out.succeeded);
  EXPECT_EQ(out.boxes.at(0).title, "Réinitialization");
  EXPECT_EQ(out.boxes.at(0).text, "Reinitialization has failed.");
}

// On NFS (an exclusive lock only on a file open for writing) the erase and
// the restore take the settings file's lock and change the key; where the
// lock cannot be taken (a lock file this user may only read there), the
// failure's box says why, and the key stays as it was.
TEST_F(ResetTest, EraseAndRestoreUnderTheNfsLockRule) {
  struct NfsCase {
    const char* name;
    Reset::Outcome (*run)(reg::Store&, const std::filesystem::path&);
    bool othersLockFile;
    bool succeeded;
    const char* told;  // the box's text
  };
  const QString lockFile = QString::fromStdString((dir_ / "registry" / "HKEY_LOCAL_MACHINE.hive.lock").string());
  const QString cause = QStringLiteral(
                            "\r\nThe settings file could not be locked against other programs writing it:\r\n") +
                        lockFile +
                        QStringLiteral(": this user may only read it, and this file system locks only files open "
                                       "for writing.");
  const NfsCase kCases[] = {
      {"restore: restored", Reset::RestoreSettings, false, true, "Restoration successful.\r\nYou can launch Kivra for Linux."},
      {"erase: erased", Reset::EraseSettings, false, true, nullptr},
      {"restore, another user's lock file: not restored, why told", Reset::RestoreSettings, true, false,
       "Error while restoring."},
      {"erase, another user's lock file: not erased, why told", Reset::EraseSettings, true, false,
       "Reinitialization has failed."},
  };
  for (const NfsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "1"}}),
              reg::Status::Ok);
    ASSERT_EQ(store_->SaveKey(reg::Hive::LocalMachine, Reset::kKeyPath, dir_ / "data" / "kivra.rpf"), reg::Status::Ok);
    ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "0"}}),
              reg::Status::Ok);
    {
      // While Kivraw runs, each refuses under the same rule.
      const platform::session::RunningMark running(dir_ / "registry");
      const testsupport::NfsLockRule nfs;
      const Reset::Outcome out = c.run(*store_, dir_ / "data");
      EXPECT_TRUE(out.programRunning) << "not told that Kivra for Linux runs";
    }
    const std::string before = ReadAll(Hive());
    const testsupport::NfsLockRule nfs;
    if (c.othersLockFile) reg::SetLockFileWriteRefusal([](const std::filesystem::path&) { return true; });
    const Reset::Outcome out = c.run(*store_, dir_ / "data");
    reg::SetLockFileWriteRefusal({});
    EXPECT_EQ(out.succeeded, c.succeeded);
    ASSERT_EQ(out.boxes.size(), 1u);
    if (c.succeeded) {
      EXPECT_NE(ReadAll(Hive()), before);
      if (c.told) {
        EXPECT_EQ(out.boxes[0].text.toStdString(), c.told);
      }
    } else {
      EXPECT_EQ(ReadAll(Hive()), before);
      EXPECT_EQ(out.boxes[0].text.toStdString(), (QString::fromUtf8(c.told) + cause).toStdString());
    }
  }
}

// On a full disc neither changes the settings file, and the box says which
// file was not written and the system's reason.
TEST_F(ResetTest, AFullDiscIsToldWithTheFileAndItsReason) {
  struct Case {
    const char* name;
    Reset::Outcome (*run)(reg::Store&, const std::filesystem::path&);
    const char* failed;  // the box's first line
  };
  const Case kCases[] = {
      {"erase", Reset::EraseSettings, "Reinitialization has failed."},
      {"restore", Reset::RestoreSettings, "Error while restoring."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    platform::testsupport::FullFileSystem disc(256 * 1024, dir_ / "registry");
    if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
    ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "1"}}),
              reg::Status::Ok);
    ASSERT_EQ(store_->SaveKey(reg::Hive::LocalMachine, Reset::kKeyPath, dir_ / "data" / "kivra.rpf"), reg::Status::Ok);
    ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath,
                                {{"Display_stars", reg::kTypeString, "0"}, {"Grid_displayed", reg::kTypeString, "1"}}),
              reg::Status::Ok);
    const std::string before = ReadAll(Hive());
    ASSERT_TRUE(disc.Fill());
    const Reset::Outcome out = c.run(*store_, dir_ / "data");
    EXPECT_FALSE(out.succeeded);
    ASSERT_EQ(out.boxes.size(), 1u);
    EXPECT_EQ(out.boxes[0].text.toStdString(),
              std::string(c.failed) + "\r\nThe settings file could not be written; it is kept as it was:\r\n" +
                  Hive().string() + "\r\nNo space left on device");
    EXPECT_EQ(ReadAll(Hive()), before);
  }
}

TEST_F(ResetTest, WindowButtonsShowTheirBoxesWithoutBlocking) {
  int argc = 1;
  char name[] = "reset_tests";
  char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<Reset::Box> shown;
  frmReset window(*store_, dir_ / "data", [&](const Reset::Box& b) { shown.push_back(b); });
  EXPECT_EQ(window.windowTitle(), "Kivra for Linux Configuration");
  window.cmdRestorePoint_Click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Error");
  window.cmdDeleteKey_Click();
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(window.result(), QDialog::Accepted);
}

// While Kivraw runs (its mark held, here by the test itself) erase and
// restore change nothing and say why: the program would write its settings
// back at its end and undo them, after a box had told of a success. The
// erase then leaves the window open. Once the program has ended, both work.
TEST_F(ResetTest, WhileKivrawRunsNothingChangesAndTheUserIsToldToCloseIt) {
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "1"}}),
            reg::Status::Ok);
  ASSERT_EQ(store_->SaveKey(reg::Hive::LocalMachine, Reset::kKeyPath, dir_ / "data" / "kivra.rpf"), reg::Status::Ok);
  ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "0"}}),
            reg::Status::Ok);
  const std::string before = ReadAll(Hive());
  struct Action {
    const char* name;
    Reset::Outcome (*run)(reg::Store&, const std::filesystem::path&);
    const char* title;
  };
  const Action kActions[] = {{"erase", Reset::EraseSettings, "Réinitialization"},
                             {"restore", Reset::RestoreSettings, "Error"}};
  {
    const platform::session::RunningMark running(dir_ / "registry");
    ASSERT_TRUE(running.Held());
    for (const Action& a : kActions) {
      SCOPED_TRACE(a.name);
      const Reset::Outcome out = a.run(*store_, dir_ / "data");
      EXPECT_FALSE(out.succeeded);
      EXPECT_TRUE(out.programRunning);
      ASSERT_EQ(out.boxes.size(), 1u);
      EXPECT_EQ(out.boxes[0].title, QString::fromUtf8(a.title));
      EXPECT_EQ(out.boxes[0].icon, Reset::BoxIcon::Error);
      EXPECT_TRUE(out.boxes[0].text.startsWith("Kivra for Linux is running: close it first")) << out.boxes[0].text.toStdString();
      EXPECT_TRUE(out.boxes[0].text.endsWith("The configuration has not been changed."));
      EXPECT_EQ(ReadAll(Hive()), before);
    }
    int argc = 1;
    char name[] = "reset_tests";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<Reset::Box> shown;
    frmReset window(*store_, dir_ / "data", [&](const Reset::Box& b) { shown.push_back(b); });
    window.cmdDeleteKey_Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith("Kivra for Linux is running"));
    EXPECT_NE(window.result(), QDialog::Accepted) << "the window stays for an erase once Kivra is closed";
    EXPECT_EQ(ReadAll(Hive()), before);
  }
  // The program has ended: the restore point comes back, then the erase.
  Reset::Outcome out = Reset::RestoreSettings(*store_, dir_ / "data");
  EXPECT_TRUE(out.succeeded);
  EXPECT_EQ(store_->QueryValue(reg::Hive::LocalMachine, Reset::kKeyPath, "Display_stars")->data, "1");
  out = Reset::EraseSettings(*store_, dir_ / "data");
  EXPECT_TRUE(out.succeeded);
  EXPECT_FALSE(out.programRunning);
  EXPECT_FALSE(store_->KeyExists(reg::Hive::LocalMachine, Reset::kKeyPath));
}

// An erase or a restore waiting for the settings file, which another
// program holds (up to 30 s), waits in a box of the window with a busy bar
// and Cancel: the window repaints meanwhile, its buttons and Exit start
// nothing inside the wait (an erase inside a restore's wait found the mark
// held by Reset itself and said that Kivra runs), the holder letting go ends
// the wait with the change made, and Cancel gives it up with nothing
// changed and the cause told. Before, Reset slept on its window's thread for
// the whole wait: no repaint and no way out.
TEST_F(ResetTest, AWaitForTheSettingsFileKeepsTheWindowAliveWithCancel) {
  enum class During { LetGo, Cancel };
  const struct {
    const char* name;
    Reset::Outcome (*run)(reg::Store&, const std::filesystem::path&);
    bool erase;
    During during;
    bool changed;
    const char* told;  // the start of the one box shown
  } kCases[] = {
      {"restore, the holder lets go: restored, the window stays", Reset::RestoreSettings, false, During::LetGo, true,
       "Restoration successful."},
      {"restore, Cancel: not restored, why told, the window stays", Reset::RestoreSettings, false, During::Cancel,
       false, "Error while restoring.\r\nAnother program holds the settings file and has not let it go:"},
      {"erase, the holder lets go: erased, the program ends", Reset::EraseSettings, true, During::LetGo, true,
       "Reinitialization has succeeded."},
      {"erase, Cancel: not erased, why told, the program ends", Reset::EraseSettings, true, During::Cancel, false,
       "Reinitialization has failed.\r\nAnother program holds the settings file and has not let it go:"},
  };
  int argc = 1;
  char name[] = "reset_tests";
  char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::filesystem::path lockFile = Hive().string() + ".lock";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "1"}}),
              reg::Status::Ok);
    ASSERT_EQ(store_->SaveKey(reg::Hive::LocalMachine, Reset::kKeyPath, dir_ / "data" / "kivra.rpf"),
              reg::Status::Ok);
    ASSERT_EQ(store_->SetValues(reg::Hive::LocalMachine, Reset::kKeyPath, {{"Display_stars", reg::kTypeString, "0"}}),
              reg::Status::Ok);
    const std::string before = ReadAll(Hive());
    std::vector<Reset::Box> shown;
    frmReset window(*store_, dir_ / "data", [&](const Reset::Box& b) { shown.push_back(b); });
    int paints = 0;
    struct PaintCounter : QObject {
      int* paints;
      explicit PaintCounter(int* p) : paints(p) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++*paints;
        return false;
      }
    } counter(&paints);
    window.installEventFilter(&counter);
    window.show();
    testsupport::LockHolder holder(lockFile);
    ASSERT_TRUE(holder.Holding());
    struct Seen {
      bool box = false;
      QString text;
      bool repainted = false;
      bool busy = false;
    } seen;
    int paintsBefore = -1;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != QLatin1String(frmReset::kWaitBoxName)) return;
      if (!seen.box) {
        seen.box = true;
        seen.text = box->labelText();
        paintsBefore = paints;
        window.update();
        return;
      }
      if (seen.repainted) return;
      if (paints == paintsBefore) return;  // the repaint is still to come
      seen.repainted = true;
      // The window's own commands, given inside the wait, start nothing.
      seen.busy = window.Busy();
      window.findChild<QPushButton*>("cmdDeleteKey")->click();
      window.findChild<QPushButton*>("cmdRestorePoint")->click();
      window.findChild<QPushButton*>("cmdQuit")->click();
      switch (c.during) {
        case During::LetGo: holder.LetGo(); break;
        case During::Cancel: box->findChild<QPushButton*>()->click(); break;
      }
    });
    watch.start();
    if (c.erase) {
      window.cmdDeleteKey_Click();
    } else {
      window.cmdRestorePoint_Click();
    }
    watch.stop();

    EXPECT_TRUE(seen.box) << "the wait was not shown";
    EXPECT_EQ(seen.text.toStdString(),
              "Another program is writing the settings file. Waiting for it to finish (Cancel: the configuration is "
              "not changed):\r\n" +
                  Hive().string());
    EXPECT_TRUE(seen.repainted) << "the window did not repaint during the wait";
    EXPECT_TRUE(seen.busy);
    ASSERT_EQ(shown.size(), 1u) << "a command given inside the wait ran";
    EXPECT_TRUE(shown[0].text.startsWith(QString::fromUtf8(c.told))) << shown[0].text.toStdString();
    EXPECT_EQ(ReadAll(Hive()) != before, c.changed);
    // Exit inside the wait did nothing; an erase ends the program.
    EXPECT_EQ(window.isVisible(), !c.erase);
    EXPECT_FALSE(window.Busy());
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Both long captions show every word, at the ordinary resolution and at
// 125 % text scale (120 dpi), in each sans-serif of the desktops: a button
// that cut them read "Reinitialize Kivra for Linux Ver".
TEST_F(ResetTest, ButtonCaptionsFitTheirButtons) {
  for (const auto& [family, dpi] : kFontsAndResolutions) {
    SCOPED_TRACE(std::string(family) + ", " + dpi + " dpi");
    qputenv("QT_QPA_PLATFORM", testsupport::OffscreenPlatformWithScreen(1600, 1000, dpi));
    int argc = 1;
    char name[] = "reset_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_TRUE(UseFont(family));
    frmReset window(*store_, dir_ / "data", [](const Reset::Box&) {});
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdDeleteKey", "Reinitialize Kivra for Linux Version 2.0 current configuration"},
        {"cmdRestorePoint", "Restore the valid configuration saved when creating the Restore Point"}};
    for (const auto& [objectName, caption] : buttons) {
      auto* button = window.findChild<QPushButton*>(objectName);
      ASSERT_NE(button, nullptr);
      const QString text = button->text();
      EXPECT_EQ(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), QString::fromLatin1(caption));
      const QFontMetrics fm(button->font());
      const QStringList lines = text.split(QLatin1Char('\n'));
      for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line) + 8, button->width()) << line.toStdString();
      EXPECT_LE(fm.lineSpacing() * lines.size() + 6, button->height());
    }
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The whole title shows in a window manager's title bar, at the ordinary
// resolution and at 125 % (120 dpi): beside the title in bold the bar holds
// the window's icon and three buttons, each about two text lines wide with
// its padding. A window of the design's 283 pixels read "Kivra for
// Linu…onfiguration" under openbox. The controls stay where the design puts
// them about the window's centre (it leaves 2 pixels more on the right).
// In each sans-serif of the desktops: under Noto Sans, whose line is a fifth
// taller than DejaVu Sans', the window was 4 pixels short.
TEST_F(ResetTest, TheTitleHasRoomInTheTitleBar) {
  for (const auto& [family, dpi] : kFontsAndResolutions) {
    SCOPED_TRACE(std::string(family) + ", " + dpi + " dpi");
    qputenv("QT_QPA_PLATFORM", testsupport::OffscreenPlatformWithScreen(1600, 1000, dpi));
    int argc = 1;
    char name[] = "reset_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_TRUE(UseFont(family));
    frmReset window(*store_, dir_ / "data", [](const Reset::Box&) {});
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int title = fm.horizontalAdvance(window.windowTitle());
    EXPECT_GE(window.width(), title + 4 * 2 * fm.height()) << "title " << title << " px, line " << fm.height();
    for (const char* objectName : {"cmdDeleteKey", "cmdRestorePoint", "cmdQuit"}) {
      auto* button = window.findChild<QPushButton*>(objectName);
      ASSERT_NE(button, nullptr);
      const QRect r = button->geometry();
      EXPECT_NEAR(r.left(), window.width() - 1 - r.right(), 3) << objectName << " centred";
    }
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

// fmToolAC and fmToolACadd, offscreen: the list, the selection display, the
// grey boxes, the add dialog, the menu command, and screenshots.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "AsteroidTestSupport.h"
#include "asteroids/AcList.h"
#include "asteroids/ElementFiles.h"
#include "asteroids/fmToolAC.h"
#include "asteroids/fmToolACadd.h"
#include "settings/Commands.h"
#include "settings/ToolWindows.h"

namespace {

using actest::MakeRecord;
using ToolAC::AcRecord;

// Open() writes a database file and lets a real window load it; the tests then work the window
// through its child widgets, found by object name, and read the results from those widgets, from
// ToolAC::State() and from the message boxes the sink records.
class WindowTest : public actest::AsteroidTest {
 protected:
  void TearDown() override {
    // The window shows records of the repository, so it is destroyed first. Dropping the
    // repository makes the next test start without this one's records.
    window_.reset();
    ToolAC::State().repository.reset();
    AsteroidTest::TearDown();
  }
  // A window over a database of `records` written to helvo.ac first.
  fmToolAC& Open(const std::vector<AcRecord>& records) {
    actest::WriteRecords(ToolAC::DatabasePath(), records);
    // Called again within a test, this replaces the window, and references from the former call
    // are no longer valid.
    window_ = std::make_unique<fmToolAC>();
    window_->FormLoad();
    window_->show();
    return *window_;
  }
  template <typename T>
  T* Child(const char* name) {
    // Gives null when no child has that name and type. Open() must have been called before.
    return window_->findChild<T*>(QLatin1String(name));
  }
  std::unique_ptr<fmToolAC> window_;
};

TEST_F(WindowTest, EmptyDatabaseDisablesEveryControl) {
  fmToolAC& w = Open({});
  EXPECT_EQ(Child<QLineEdit>("txtLegend")->text(), ToolAC::CountLine(0, 0));
  EXPECT_EQ(Child<QListWidget>("lstAC")->count(), 0);
  for (const char* name : {"txtACOE_0", "txtACOE_4", "txtMagElts_0", "txtACTrajectory_0", "txtACNbSteps"}) {
    EXPECT_FALSE(Child<QLineEdit>(name)->isEnabled()) << name;
  }
  for (const char* name : {"chkACDisplayPosition", "chkACDisplayTrajectory"}) {
    EXPECT_FALSE(Child<QCheckBox>(name)->isEnabled()) << name;
  }
  EXPECT_FALSE(Child<QPushButton>("cmdACgoto")->isEnabled());
  EXPECT_FALSE(Child<QComboBox>("cmbACTypesStep")->isEnabled());
  EXPECT_TRUE(sink.boxes.empty());
  (void)w;
}

// The limit of 2000 applies to the entries listed, not to the database. With n = 2000 the database
// holds 2001 records, the comet included, and no message comes; with n = 2001 one asteroid is left
// out and message 576 appears once. The legend counts all n + 1 records in both cases.
TEST_F(WindowTest, ListHoldsTwoThousand) {
  for (int n : {2000, 2001}) {
    SCOPED_TRACE(n);
    sink.boxes.clear();
    std::vector<AcRecord> records(static_cast<size_t>(n), MakeRecord(true, "Same", 7));
    records.push_back(MakeRecord(false, "Comet"));
    Open(records);
    EXPECT_EQ(Child<QListWidget>("lstAC")->count(), 2000);
    EXPECT_EQ(ToolAC::State().AcListCount, 2000);
    EXPECT_EQ(sink.boxes.size(), n == 2000 ? 0u : 1u);
    if (!sink.boxes.empty()) {
      EXPECT_EQ(sink.boxes[0].text, Messages::Text(576));
    }
    EXPECT_EQ(Child<QLineEdit>("txtLegend")->text(), ToolAC::CountLine(n + 1, 2000));
  }
}

TEST_F(WindowTest, SelectionDisplayOfOneAndOfSeveral) {
  AcRecord ceres = MakeRecord(true, "Ceres", 1), vesta = MakeRecord(true, "Vesta", 4);
  ceres.showPosition = 1;
  ceres.h = 3.4f;
  ceres.ra = 1.0f, ceres.dec = -0.1f, ceres.magnitude = 7.25f;
  ceres.trajectoryStart = 2451545, ceres.trajectoryUnit = 0;
  vesta.trajectoryUnit = 0;
  // Set before Open(), which builds the list. Vesta is stored first, so Ceres in row 0 proves the
  // sorting.
  Param::Int(Param::AC_a_sort) = 0;
  fmToolAC& w = Open({vesta, ceres});
  auto* list = Child<QListWidget>("lstAC");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("(1) Ceres"));  // sorted by name
  // Entry 0 selected by the build: Ceres' values.
  EXPECT_EQ(Child<QLineEdit>("txtMagElts_0")->text(), QStringLiteral("3.4"));
  EXPECT_EQ(Child<QLineEdit>("txtRA")->text(), ToolAC::RaText(1.0f));
  // 7.25 is shown with one decimal and its half is rounded up, to 7.3.
  EXPECT_EQ(Child<QLineEdit>("txtMag")->text(), QStringLiteral("7.3"));
  EXPECT_EQ(Child<QLineEdit>("txtACTrajectory_0")->text(), QStringLiteral("2451545.0"));
  EXPECT_FALSE(Child<QLineEdit>("txtACOE_2")->isEnabled());  // q of an asteroid
  EXPECT_EQ(Child<QLineEdit>("txtACOE_8")->text(), ToolAC::DoubleText(2451545.0));
  // A Julian day must appear without the locale's thousands separator.
  EXPECT_FALSE(ToolAC::DoubleText(2451545.0).contains(QLocale::system().groupSeparator()));
  EXPECT_TRUE(Child<QLineEdit>("txtACOE_1")->isEnabled());

  // Ctrl+A: both, one shown and one not: the Position box is grey.
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list->selectedItems().size(), 2);
  auto* position = Child<QCheckBox>("chkACDisplayPosition");
  EXPECT_EQ(position->checkState(), Qt::PartiallyChecked);
  // With several entries selected the orbital element fields show no single record's value.
  EXPECT_TRUE(Child<QLineEdit>("txtACOE_0")->text().isEmpty());
  // Ceres' start before Vesta's none: the starts differ.
  EXPECT_TRUE(Child<QLineEdit>("txtACTrajectory_0")->text().isEmpty());
  // Both records have trajectoryUnit 0, so the step type is still shown, unlike the trajectory
  // start, where they differ.
  EXPECT_EQ(Child<QComboBox>("cmbACTypesStep")->currentIndex(), 0);
  // A click on the grey box ticks it, and clicks never bring the grey back.
  position->click();
  EXPECT_EQ(position->checkState(), Qt::Checked);
  position->click();
  EXPECT_EQ(position->checkState(), Qt::Unchecked);
  position->click();
  EXPECT_EQ(position->checkState(), Qt::Checked);
  (void)w;
}

TEST_F(WindowTest, SearchSelectsTheMatch) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Eros", 433)});
  // The search text is the number of Eros, not a part of its name, so this covers the match by
  // number.
  Param::Txt(Param::Ac_search_str) = QStringLiteral("433");
  w.SearchList();
  auto* list = Child<QListWidget>("lstAC");
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->selectedItems().size(), 1);
  Param::Txt(Param::Ac_search_str) = QStringLiteral("Pallas");
  w.SearchList();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(570));
  // A search without a match shows message 570 and leaves the selection where it was.
  EXPECT_EQ(list->currentRow(), 1);
}

TEST_F(WindowTest, KindSwitchAndUnloadQuestion) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1), MakeRecord(false, "1P/Halley")});
  // Switching to comets stores the choice, disables the number box and rebuilds the list with the
  // comet alone.
  Child<QRadioButton>("optAC_1")->click();
  EXPECT_EQ(Param::Int(Param::Ac_asteroid), 0);
  EXPECT_FALSE(Child<QCheckBox>("chkACdisplayNum")->isEnabled());
  ASSERT_EQ(Child<QListWidget>("lstAC")->count(), 1);
  EXPECT_EQ(Child<QListWidget>("lstAC")->item(0)->text(), QStringLiteral("1P/Halley"));
  EXPECT_EQ(ToolAC::State().AcListChanged[0], -1);

  // Switching the kind changes no record, so the flag is set by hand to make FormUnload() ask; the
  // sink then answers Yes.
  ToolAC::Repository().HasChanged = true;
  sink.answer = System::Answer::Yes;
  // With the old file gone, the file found afterwards can only come from the save.
  std::filesystem::remove(ToolAC::DatabasePath());
  w.FormUnload();
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(712));
  // Both records are written at 179 bytes each, 358 in all, although only the comet was listed.
  EXPECT_EQ(std::filesystem::file_size(ToolAC::DatabasePath()), 2u * 179u);
}

// The dialog and its caller talk through ToolAC::State(): AcAddDialogMode (-1 to add, 1 to rename)
// and the old name and number go in before Prepare(), and Ok() leaves result and number there. A
// result of -1 means accepted and 0 refused.
TEST_F(WindowTest, AddDialog) {
  auto& s = ToolAC::State();
  fmToolACadd dialog;
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtName"));
  auto* number = dialog.findChild<QLineEdit*>(QStringLiteral("txtNumber"));
  auto* comet = dialog.findChild<QRadioButton*>(QStringLiteral("optAorC_1"));
  EXPECT_EQ(name->maxLength(), 47);

  s.AcAddDialogMode = -1;
  dialog.Prepare();
  name->setText(QStringLiteral("   "));
  // A leading plus sign is accepted and read as 12.
  number->setText(QStringLiteral("+12"));
  dialog.Ok();
  EXPECT_EQ(s.AcAddDialogResult, -1);  // blanks are a name
  EXPECT_EQ(s.AcAddDialogNumber, 12);
  EXPECT_EQ(s.AcAddDialogAsteroid, -1);

  dialog.Prepare();
  comet->click();
  EXPECT_TRUE(number->text().isEmpty());
  EXPECT_FALSE(number->isEnabled());
  name->setText(QStringLiteral("C/2020 F3"));
  dialog.Ok();
  // A comet has no number, which is handed back as -1.
  EXPECT_EQ(s.AcAddDialogNumber, -1);
  EXPECT_EQ(Param::Int(Param::Ac_mem_add_asteroid), 0);
  dialog.Prepare();
  EXPECT_TRUE(comet->isChecked());  // the next add starts with the comet
  EXPECT_EQ(name->text(), QStringLiteral("C/2020 F3"));

  // Renaming a comet.
  s.AcAddDialogMode = 1;
  s.AcAddDialogOldName = QStringLiteral("Halley");
  s.AcAddDialogOldNumber = 5;
  dialog.Prepare();
  EXPECT_TRUE(comet->isChecked());
  EXPECT_FALSE(comet->isEnabled());
  // The old number 5 is not shown for a comet, and Ok() again hands back -1.
  EXPECT_TRUE(number->text().isEmpty());
  EXPECT_EQ(dialog.windowTitle(), Messages::Text(542));
  dialog.Ok();
  EXPECT_EQ(s.AcAddDialogNumber, -1);

  // An empty name: message 520, result 0.
  s.AcAddDialogMode = -1;
  dialog.Prepare();
  name->clear();
  dialog.Ok();
  EXPECT_EQ(s.AcAddDialogResult, 0);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(520));
}

// The question at exit, as the program shows it: its box is wide enough
// for its title ("Asteroid and Comet Database") and the title bar's buttons.
TEST_F(WindowTest, ExitQuestionIsWideEnoughForItsTitle) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)});
  ToolAC::Repository().HasChanged = true;
  // The recording sink is taken out so that a real QMessageBox opens, whose width can be measured.
  System::MessageSink* recording = System::SetMessageSink(nullptr);
  QString title;
  int width = 0;
  // Queued before FormUnload(), because that call blocks in the box's own event loop. The timer
  // fires inside that loop, measures the box and ends it by clicking No.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    width = box->width();
    box->button(QMessageBox::No)->click();
  });
  w.FormUnload();
  // Put back before the checks, so the fixture's sink is in place again for the rest of the test.
  System::SetMessageSink(recording);
  EXPECT_EQ(title, QStringLiteral("Asteroid and Comet Database"));
  // 120 pixels are added to the width of the title for the buttons beside it.
  EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 120);
}

TEST_F(WindowTest, MenuCommandShowsTheWindow) {
  actest::WriteRecords(ToolAC::DatabasePath(), {MakeRecord(true, "Ceres", 1)});
  // Dispatch() finds the menu command only once it is registered. The window it opens belongs to
  // the tool window list and not to window_, so it is unloaded there below.
  ToolAC::RegisterCommands();
  ASSERT_TRUE(Commands::Dispatch({QStringLiteral("ToolACMenuItem"), false}));
  QWidget* w = Global::LoadedToolWindow(Global::ToolWindow::ToolAC);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ToolAC::Table().Count(), 1);
  // At exit the window is unloaded; nothing changed, nothing asked.
  Global::UnloadToolWindows();
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::ToolAC));
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(WindowTest, Screenshot) {
  // The sample asteroids, imported as the import dialog would, sorted by name.
  Param::Int(Param::AC_a_sort) = 0;
  fmToolAC& w = Open({});
  ToolAC::ElementStore store;
  // The import goes into the same repository that the open window shows.
  store.repository = &ToolAC::Repository();
  store.database = ToolAC::DatabasePath();
  ASSERT_EQ(ToolAC::ImportKivra(1, QStringLiteral(KIVRA_SOURCE_DATA_DIR "/Exemple_asteroides.kivra"), store), 1);
  ToolAC::Table()[1].showPosition = 1;
  ToolAC::Table()[1].ra = 4.1f, ToolAC::Table()[1].dec = 0.3f, ToolAC::Table()[1].magnitude = 8.4f;
  // The records were added behind the window's back, so its list must be rebuilt before it is
  // counted.
  w.BuildList();
  auto* list = Child<QListWidget>("lstAC");
  ASSERT_EQ(list->count(), 300);
  for (int k = 1; k < list->count(); ++k) {
    // AcListMap leads from a list row to its index in the table. Each neighbouring pair is
    // compared in lower case by the locale's order, and equal names are allowed.
    const QString a = ToolAC::NameText(ToolAC::Table()[ToolAC::State().AcListMap[static_cast<size_t>(k - 1)]]);
    const QString b = ToolAC::NameText(ToolAC::Table()[ToolAC::State().AcListMap[static_cast<size_t>(k)]]);
    EXPECT_LE(QString::localeAwareCompare(a.toLower(), b.toLower()), 0) << k;
  }
  list->setCurrentRow(0);
  QDir().mkpath(QStringLiteral(KIVRA_BUILD_DIR "/screenshots"));
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/fmToolAC.png")));
  EXPECT_TRUE(sink.boxes.empty());
}

}  // namespace

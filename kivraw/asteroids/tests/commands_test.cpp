// The command buttons of the tool window: Add, Delete, Clear, Position All
// and None, Go to, Import, Filter, Search, Sort, Copy and Paste, Apply and
// Close, with their dialogs driven through the hooks.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ToolTestSupport.h"
#include "asteroids/AcList.h"
#include "asteroids/fmToolACadd.h"
#include "asteroids/fmToolACfilter.h"
#include "asteroids/fmToolACsearch.h"
#include "asteroids/fmToolACselect.h"
#include "asteroids/fmToolACsort.h"
#include "helvo.h"

namespace {

using actest::MakeRecord;
using ToolAC::AcRecord;
using A = System::Answer;

// Runs the tool window's commands from start to finish and checks the records, the list, helvo.ac,
// the questions asked and the calls to the chart. A test opens the window over a few records,
// stores in onDialog what the user would do in the next dialog, queues answers to the questions in
// script, and then calls the command. The dialog script has to be set beforehand because the modal
// hook runs it while the command is under way. List rows count from 0 and hold the listed kind,
// while records count from 1 and include both kinds, so the two numbers differ.
class CommandsTest : public actest::ToolTest {
 protected:
  // The scope dialog answered with `scope` (OK) or cancelled.
  void AnswerScope(int scope, bool ok = true) {
    // Both values are captured by copy, because the script runs later, when this method has
    // returned and its parameters are gone.
    onDialog = [scope, ok](QDialog& d) {
      // A cast to a reference throws when another kind of dialog opens, so a command showing the
      // wrong dialog fails here.
      auto& select = dynamic_cast<fmToolACselect&>(d);
      // The option is chosen in the cancelled case too, so a command that took it over despite the
      // cancel would be noticed.
      Child<QRadioButton>(select, QStringLiteral("optClear_%1").arg(scope).toLatin1())->setChecked(true);
      if (ok) select.Ok();
      else select.Cancel();
    };
  }
  // The comet sits between the asteroids, as record 2, so a command that mixes up list rows and
  // record indexes hits the wrong one: row 1 of the asteroid list is record 3. Magnitude 7 differs
  // from the 9 of the faked library, which shows whether a place was computed again.
  std::vector<AcRecord> Mixed() {
    AcRecord ceres = MakeRecord(true, "Ceres", 1), vesta = MakeRecord(true, "Vesta", 4),
             halley = MakeRecord(false, "1P/Halley");
    for (AcRecord* r : {&ceres, &vesta, &halley}) {
      r->showPosition = 1;
      r->ra = 1, r->dec = 0.5f, r->magnitude = 7;
    }
    return {ceres, halley, vesta};
  }
};

TEST_F(CommandsTest, DeleteAsksEvenWithoutSelection) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Vesta", 4)});
  List()->clearSelection();
  // Rebuilt clears the flags it reads. Calling it here drops the list building done by Open, so
  // the later check sees the command's own.
  Rebuilt();
  script.answers = {A::Yes};
  w.Delete();
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, Messages::Text(511));
  EXPECT_EQ(script.boxes[0].title, Messages::Text(512));
  EXPECT_TRUE(script.boxes[0].defaultNo);
  EXPECT_EQ(ToolAC::State().AcListCount, 2);
  // A Yes marks the repository as changed and rebuilds the list even though nothing was selected
  // and both asteroids remain.
  EXPECT_TRUE(ToolAC::Repository().HasChanged);
  EXPECT_TRUE(Rebuilt());

  // Yes deletes the selection; No and Cancel nothing.
  for (A answer : {A::No, A::Ok, A::Yes}) {
    // The selection is made anew for each answer, so that No and Cancel also have something they
    // could wrongly delete.
    Select({1});
    script.answers = {answer};
    w.Delete();
  }
  EXPECT_EQ(ToolAC::State().AcListCount, 1);
  // Deleting just clears inUse. The record keeps its slot and can still be read at index 2 until
  // the database is packed.
  EXPECT_EQ(Record(2).inUse, 0);
  EXPECT_EQ(Record(1).inUse, 1);
}

TEST_F(CommandsTest, ClearAskedByScopeAndAlwaysPacks) {
  struct Case {
    const char* name;
    int scope;
    A answer;
    int question;
    int32_t left;  // records in helvo.ac afterwards
  };
  // Three records are open, one of them a comet. Clearing the listed asteroids leaves 1, clearing
  // everything 0, clearing the comets 2, and a No leaves all 3.
  const Case kCases[] = {
      {"no still saves", 0, A::No, 560, 3},
      {"the list (asteroids)", 0, A::Yes, 560, 1},
      {"everything", 1, A::Yes, 597, 0},
      {"the asteroids", 2, A::Yes, 598, 1},
      {"the comets", 3, A::Yes, 599, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fmToolAC& w = Open(Mixed());
    // A pending change reaches helvo.ac whatever the answer.
    Record(1).elements[ToolAC::kE] = 0.123;
    // The element was changed directly in the table, so the flag has to be set by hand, as an edit
    // in the window would need it.
    ToolAC::Repository().HasChanged = true;
    script.boxes.clear();
    script.answers = {c.answer};
    AnswerScope(c.scope);
    w.Clear();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, Messages::Text(c.question));
    EXPECT_TRUE(script.boxes[0].defaultNo);
    // A record takes 179 bytes in the file, so 2 records left give 358. Deleted records must be
    // gone from the file, not just marked.
    EXPECT_EQ(std::filesystem::file_size(ToolAC::DatabasePath()), static_cast<uintmax_t>(c.left) * 179u);
    EXPECT_EQ(ToolAC::Table().Count(), c.left);
    EXPECT_FALSE(ToolAC::Repository().HasChanged);
    // After a No the first record in the file is still Ceres, so decoding from the start of the
    // file reads the pending change.
    if (c.answer == A::No) {
      ToolAC::AcRecord saved;
      const QByteArray bytes = actest::ReadAll(ToolAC::DatabasePath());
      ToolAC::DecodeRecord(reinterpret_cast<const unsigned char*>(bytes.constData()), &saved);
      EXPECT_EQ(saved.elements[ToolAC::kE], 0.123);
    }
  }
  // Cancelled: nothing is asked and nothing saved.
  fmToolAC& w = Open(Mixed());
  // The flag must still be set at the end: a cancelled scope dialog returns before both the
  // question and the packing that would clear it.
  ToolAC::Repository().HasChanged = true;
  script.boxes.clear();
  AnswerScope(1, false);
  w.Clear();
  EXPECT_TRUE(script.boxes.empty());
  EXPECT_TRUE(ToolAC::Repository().HasChanged);
}

TEST_F(CommandsTest, PositionAllByScope) {
  struct Case {
    const char* name;
    int scope;
    bool ok;
    std::array<uint8_t, 3> after;  // Ceres, Halley, Vesta
  };
  // The flags start as 0, 1, 0. The command does more than switch on the chosen records: it also
  // switches off those outside the scope, so choosing the asteroids clears the comet. The comet
  // row ends as it began and is still expected to count as a change, which tells it from the
  // cancelled row.
  const Case kCases[] = {
      {"the asteroids", 2, true, {1, 0, 1}},
      {"the comets", 3, true, {0, 1, 0}},
      {"the list", 0, true, {1, 0, 1}},
      {"cancelled leaves the flags", 1, false, {0, 1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<AcRecord> records = Mixed();
    records[0].showPosition = 0, records[1].showPosition = 1, records[2].showPosition = 0;
    fmToolAC& w = Open(records);
    AnswerScope(c.scope, c.ok);
    w.DisplayAll();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Record(i + 1).showPosition, c.after[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(ToolAC::Repository().HasChanged, c.ok);
    if (c.ok) {
      // An accepted scope is stored in the parameters.
      EXPECT_EQ(Param::Int(Param::Ac_display_all_index), c.scope);
    }
    // Shown records got their place computed.
    if (c.ok && c.after[0]) {
      // The record was opened with magnitude 7, so 9 can come only from a new computation by the
      // faked library.
      EXPECT_FLOAT_EQ(Record(1).magnitude, 9.0f);
    }
  }
}

TEST_F(CommandsTest, PositionNoneByScope) {
  struct Case {
    const char* name;
    int scope;
    bool magnitudeCleared;
  };
  // The two scopes treat the magnitude differently: the list scope resets it with the place, while
  // the database scope resets RA and declination and leaves the 7 from Mixed.
  const Case kCases[] = {{"the list clears the magnitude", 0, true}, {"the database keeps it", 1, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fmToolAC& w = Open(Mixed());
    AnswerScope(c.scope);
    w.DisplayNone();
    const AcRecord& ceres = Record(1);
    EXPECT_EQ(ceres.showPosition, 0);
    EXPECT_EQ(ceres.ra, ToolAC::kNoValue);
    EXPECT_EQ(ceres.dec, ToolAC::kNoValue);
    EXPECT_EQ(ceres.magnitude, c.magnitudeCleared ? ToolAC::kNoValue : 7.0f);
    // Asteroids are listed, so the list scope must not touch the comet, while the database scope
    // reaches it.
    EXPECT_EQ(Record(2).showPosition, c.scope == 0 ? 1 : 0);  // the comet is not listed
    EXPECT_TRUE(ToolAC::Repository().HasChanged);
    // The fields of the selected record have to follow the table, or the old place would stay on
    // view.
    EXPECT_TRUE(Child<QLineEdit>("txtRA")->text().isEmpty());
  }
}

// A scope dialog closed by its title bar answers nothing, even right after
// an OK of the same dialog: every flag and the file stay as they were.
TEST_F(CommandsTest, ScopeDialogClosedByItsTitleBarChangesNothing) {
  struct Case {
    const char* name;
    void (fmToolAC::*command)();
  };
  const Case kCases[] = {{"Position None", &fmToolAC::DisplayNone},
                         {"Position All", &fmToolAC::DisplayAll},
                         {"Trajectory None", &fmToolAC::TrajectoryNone},
                         {"Clear", &fmToolAC::Clear}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<AcRecord> records = Mixed();
    // Ceres starts hidden and the other two are shown again below. Position All would therefore
    // show up in record 1, and Position None in records 2 and 3.
    records[0].showPosition = 0;
    for (AcRecord& r : records) r.showTrajectory = 1;
    fmToolAC& w = Open(records);
    AnswerScope(1);  // the whole database
    // This accepted run leaves an OK and a scope behind, which the closed dialog that follows must
    // not take for its own answer.
    w.DisplayNone();
    ASSERT_EQ(Record(3).showPosition, 0);
    for (int32_t i = 2; i <= 3; ++i) Record(i).showPosition = 1;
    // The accepted run marked the repository as changed, so the flag is reset to let the closed
    // dialog be judged alone.
    ToolAC::Repository().HasChanged = false;
    const QByteArray file = actest::ReadAll(ToolAC::DatabasePath());
    script.boxes.clear();

    onDialog = [](QDialog& d) { d.close(); };
    (w.*c.command)();
    for (int32_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(Record(i).showPosition, i == 1 ? 0 : 1) << i;
      EXPECT_EQ(Record(i).showTrajectory, 1) << i;
      EXPECT_EQ(Record(i).inUse, 1) << i;
    }
    EXPECT_FALSE(ToolAC::Repository().HasChanged);
    EXPECT_TRUE(script.boxes.empty());
    // Clear packs the database when it goes through, so the file is compared as well as the flags.
    EXPECT_EQ(actest::ReadAll(ToolAC::DatabasePath()), file);
  }
}

TEST_F(CommandsTest, GoToShowsThePlaceFirst) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)});
  ASSERT_EQ(Record(1).showPosition, 0);
  // The record is not shown and has no place yet, so the command first has to switch the position
  // on, which computes it, and then centre the chart on the result.
  w.Goto();
  EXPECT_EQ(Record(1).showPosition, 1);
  EXPECT_TRUE(Child<QCheckBox>("chkACDisplayPosition")->isChecked());
  EXPECT_EQ(chart.centres, 1);
  EXPECT_FLOAT_EQ(chart.ra, 1.0f);
  EXPECT_FLOAT_EQ(chart.dec, 0.5f);
  EXPECT_TRUE(script.boxes.empty());

  // A place the library cannot compute: message 891, the chart stays.
  library_->position = [](int16_t, int16_t, const double*, float, float, int16_t, double,
                                   const ObservingSite*, double, double, double, double, int16_t, double, const char*,
                                   float*, float*, float*, float*, float*, double*) -> int16_t { return -1; };
  // With the position left on, the place from the first call would still be there. Clearing the
  // box makes the next Go to compute it again and meet the failing library.
  Child<QCheckBox>("chkACDisplayPosition")->click();  // cleared
  w.Goto();
  // The position stays switched on although its computation failed; the chart is what must not
  // move.
  EXPECT_EQ(Record(1).showPosition, 1);
  EXPECT_EQ(chart.centres, 1);
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, Messages::Text(891));
  EXPECT_EQ(script.boxes[0].title, Messages::Text(573));
}

// The name-change dialog closed by its title bar after an OK of the same
// dialog renames nothing: neither with the name typed before nor with the
// one of the dialog's previous use.
TEST_F(CommandsTest, NameChangeClosedByItsTitleBarRenamesNothing) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Vesta", 4)});
  Select({1});
  onDialog = [](QDialog& d) {
    Child<QLineEdit>(d, "txtName")->setText(QStringLiteral("Pallas"));
    Child<QLineEdit>(d, "txtNumber")->setText(QStringLiteral("2"));
    dynamic_cast<fmToolACadd&>(d).Ok();
  };
  w.NameChange();
  // Names are held at a fixed width of 48 characters, filled up with spaces, which is why the
  // other checks trim them.
  ASSERT_EQ(ToolAC::NameText(Record(2)), QStringLiteral("Pallas").leftJustified(48, QLatin1Char(' ')));
  ToolAC::Repository().HasChanged = false;

  Select({0});
  ASSERT_EQ(ToolAC::NameText(Record(1)).trimmed(), QStringLiteral("Ceres"));
  // Three outcomes can be told apart here: Juno would mean the typed text was taken, Pallas with
  // number 2 that the previous result was used again, and Ceres with number 1 that nothing was
  // renamed.
  onDialog = [](QDialog& d) {
    Child<QLineEdit>(d, "txtName")->setText(QStringLiteral("Juno"));
    d.close();
  };
  w.NameChange();
  EXPECT_EQ(ToolAC::NameText(Record(1)).trimmed(), QStringLiteral("Ceres"));
  EXPECT_EQ(Record(1).number, 1);
  EXPECT_FALSE(ToolAC::Repository().HasChanged);
}

TEST_F(CommandsTest, AddGivesDefaultElementsAndSelects) {
  // The clock is fixed so that the default dates can be foreseen. It reads 01:05, while the
  // elements are expected at 0h of that day, so the time of day has to be dropped. TearDown puts
  // the clock back.
  SiteDate::SetClock([] {
    SiteDate::ClockReading c;
    c.year = 2012, c.month = 2, c.day = 29, c.hour = 1, c.minute = 5;
    c.utcYear = 2012, c.utcMonth = 2, c.utcDay = 29;
    return c;
  });
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Vesta", 4)});
  Select({1});
  onDialog = [](QDialog& d) {
    auto& add = dynamic_cast<fmToolACadd&>(d);
    // click() is used because it emits clicked as a user's press does, whereas setChecked would
    // emit just toggled.
    Child<QRadioButton>(add, "optAorC_1")->click();
    Child<QLineEdit>(add, "txtName")->setText(QStringLiteral("C/2012 S1"));
    add.Ok();
  };
  Rebuilt();
  w.Add();
  ASSERT_EQ(ToolAC::Table().Count(), 3);
  // The new record is appended after the two asteroids, hence index 3.
  const AcRecord& comet = Record(3);
  EXPECT_EQ(comet.asteroid, 0);
  EXPECT_EQ(ToolAC::NameText(comet).trimmed(), QStringLiteral("C/2012 S1"));
  ChartDate d{29, 2, 2012, 0, 0, 0, 0.0};
  const double midnight = Date2JulianDay(&d);
  EXPECT_EQ(comet.elements[ToolAC::kT], midnight);
  EXPECT_EQ(comet.elements[ToolAC::kEpoch], midnight);
  EXPECT_EQ(comet.elements[ToolAC::kE], 0.5);
  EXPECT_EQ(comet.elements[ToolAC::kA], 1);
  EXPECT_EQ(comet.elements[ToolAC::kQ], 1);
  EXPECT_EQ(comet.h, ToolAC::kNoValue);
  EXPECT_EQ(comet.trajectoryUnit, 3);
  // Asteroids are listed: the comet is not in the list and entry 0 is selected.
  EXPECT_TRUE(Rebuilt());
  EXPECT_EQ(ToolAC::State().AcListCount, 2);
  // Row 1 was selected before. The added comet has no row in the asteroid list, so the selection
  // falls back to the first entry.
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(ToolAC::Repository().ReachObject, -1);
  EXPECT_TRUE(ToolAC::Repository().HasChanged);

  // Cancelled: nothing is added.
  onDialog = [](QDialog& d) { dynamic_cast<fmToolACadd&>(d).Cancel(); };
  w.Add();
  EXPECT_EQ(ToolAC::Table().Count(), 3);
}

TEST_F(CommandsTest, ImportRebuildsWhateverTheDialogDid) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)});
  int imports = 0;
  // The hook does nothing but count, so the rebuild expected below cannot depend on records having
  // been imported.
  host_->showImport = [&imports](QWidget*) { ++imports; };
  Rebuilt();
  w.Import();
  EXPECT_EQ(imports, 1);
  EXPECT_TRUE(Rebuilt());
}

TEST_F(CommandsTest, FilterRebuildsOnlyWhenSettingsChanged) {
  struct Case {
    const char* name;
    std::function<void(fmToolACfilter&)> act;
    bool rebuilt;
    size_t listed;
    int message;  // 0 none
  };
  // In the third row no eccentricity is both at least 0.5 and at most 0.2, so the list empties
  // without a message. In the fourth the filter compares computed magnitudes, which these records
  // lack because their positions are not shown; the list empties too, but message 663 tells the
  // user why.
  const Case kCases[] = {
      {"cancel", [](fmToolACfilter& f) { f.Cancel(); }, false, 3, 0},
      {"ok unchanged", [](fmToolACfilter& f) { f.Ok(); }, false, 3, 0},
      {"eccentricity bounds reversed",
       [](fmToolACfilter& f) {
         Child<QCheckBox>(f, "chkFilter_2")->click();
         Child<QLineEdit>(f, "txtE_0")->setText(QStringLiteral("0.5"));
         Child<QLineEdit>(f, "txtE_1")->setText(QStringLiteral("0.2"));
         f.Ok();
       },
       true, 0, 0},
      {"computed magnitude without positions",
       [](fmToolACfilter& f) {
         Child<QCheckBox>(f, "chkFilter_3")->click();
         Child<QCheckBox>(f, "chkAbsMag")->setChecked(false);
         f.Ok();
       },
       true, 0, 663},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Filter settings live in the parameters and outlast the window. Without the defaults a row
    // would start from the filter of the one before.
    Param::ApplyDefaults();
    fmToolAC& w = Open({MakeRecord(true, "A", 1), MakeRecord(true, "B", 2), MakeRecord(true, "C", 3)});
    script.boxes.clear();
    Rebuilt();
    const auto act = c.act;
    onDialog = [act](QDialog& d) { act(dynamic_cast<fmToolACfilter&>(d)); };
    w.Filter();
    // A rebuild is expected when the settings changed, not merely because the dialog was closed
    // with OK.
    EXPECT_EQ(Rebuilt(), c.rebuilt);
    EXPECT_EQ(static_cast<size_t>(ToolAC::State().AcListCount), c.listed);
    if (c.message) {
      ASSERT_EQ(script.boxes.size(), 1u);
      EXPECT_EQ(script.boxes[0].text, Messages::Text(c.message));
      EXPECT_EQ(script.boxes[0].icon, System::Icon::Information);
    } else {
      EXPECT_TRUE(script.boxes.empty());
    }
  }
  EXPECT_EQ(Param::Dbl(Param::Ac_filter_a_exc1), 0);  // defaults again after the last row
}

TEST_F(CommandsTest, SearchAndSort) {
  // The sort key is set before the window opens, since activation builds the list from it. Key 5
  // leaves Vesta in row 0 and Ceres in row 1.
  Param::Int(Param::AC_a_sort) = 5;
  fmToolAC& w = Open({MakeRecord(true, "Vesta", 4), MakeRecord(true, "Ceres", 1)});
  onDialog = [](QDialog& d) {
    auto& search = dynamic_cast<fmToolACsearch&>(d);
    // Lower case on purpose: the search has to find "Ceres" whatever the case of the letters.
    Child<QLineEdit>(search, "txtName")->setText(QStringLiteral("ceres"));
    search.Ok();
  };
  w.Search();
  EXPECT_EQ(List()->currentRow(), 1);
  onDialog = [](QDialog& d) { dynamic_cast<fmToolACsearch&>(d).Cancel(); };
  Select({0});
  w.Search();
  EXPECT_EQ(List()->currentRow(), 0);

  struct SortCase {
    const char* name;
    int option;
    bool ok;
    bool rebuilt;
  };
  // The order of the rows matters. The cancelled one picks key 0 without accepting it; if that key
  // were stored anyway, the last row would find it already in force and would not rebuild.
  const SortCase kSorts[] = {
      {"ok on the key in force", 5, true, false},
      {"cancel", 0, false, false},
      {"ok on a new key", 0, true, true},
  };
  for (const SortCase& c : kSorts) {
    SCOPED_TRACE(c.name);
    Rebuilt();
    const int option = c.option;
    const bool ok = c.ok;
    onDialog = [option, ok](QDialog& d) {
      auto& sort = dynamic_cast<fmToolACsort&>(d);
      Child<QRadioButton>(sort, QStringLiteral("optACsort_%1").arg(option).toLatin1())->setChecked(true);
      if (ok) sort.Ok();
      else sort.Cancel();
    };
    w.Sort();
    EXPECT_EQ(Rebuilt(), c.rebuilt);
  }
  // The new key puts number 1 ahead of number 4, the reverse of the order in which the records
  // were opened.
  EXPECT_EQ(List()->item(0)->text(), QStringLiteral("(1) Ceres"));
}

TEST_F(CommandsTest, CopyAndPasteTrajectory) {
  AcRecord first = MakeRecord(true, "A"), second = MakeRecord(true, "B");
  first.trajectoryStart = 2451545.5, first.trajectoryEnd = 2451645.5, first.trajectorySteps = 10;
  first.trajectoryUnit = 4;
  fmToolAC& w = Open({first, second});
  Select({0});
  w.Copy();
  QListWidget* list = List();
  list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);  // a click on the other entry
  w.Paste();
  // The copy holds the start date as the text of its field, so the number has to come back
  // unchanged from that text.
  EXPECT_EQ(Record(2).trajectoryStart, 2451545.5);
  EXPECT_EQ(Record(2).trajectoryEnd, 2451645.5);
  EXPECT_EQ(Record(2).trajectorySteps, 10);
  EXPECT_EQ(Record(2).trajectoryUnit, 4);

  // Another window of the program was active in between: nothing to paste.
  AcRecord third = MakeRecord(true, "C");
  fmToolAC& v = Open({first, third});
  Select({0});
  v.Copy();
  List()->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
  // Activation discards the copied trajectory, so the paste that follows has nothing to write.
  v.Activate();
  v.Paste();
  // Start 0 and unit 3 are what the record was made with. A paste would have brought 2451545.5 and
  // unit 4 from the first record.
  EXPECT_EQ(Record(2).trajectoryStart, 0);
  EXPECT_EQ(Record(2).trajectoryUnit, 3);
  (void)w;
}

// Coming back from another program is no activation: the copied trajectory
// and a value being typed stay; coming from a window of the program is one.
TEST_F(CommandsTest, ComingBackFromAnotherProgramKeepsWhatWasTyped) {
  AcRecord first = MakeRecord(true, "A"), second = MakeRecord(true, "B");
  first.trajectoryStart = 2451545.5, first.trajectorySteps = 10;
  fmToolAC& w = Open({first, second});
  Select({0});
  w.Copy();
  auto* steps = Child<QLineEdit>("txtACNbSteps");
  // The text is put in the field without being entered into the record, which still holds 10. A
  // reload of the fields would therefore wipe it out.
  steps->setText(QStringLiteral("25"));
  const int activations = w.ActivationCount();

  // The argument tells whether the focus came from a window of the same program; false must change
  // neither the fields nor the copy.
  w.WindowActivated(false);
  EXPECT_EQ(w.ActivationCount(), activations);
  EXPECT_EQ(steps->text(), QStringLiteral("25"));
  // Unit 3 is the copied record's own value; -1 stands for nothing copied, as the check after the
  // real activation shows.
  EXPECT_EQ(w.CopiedTrajectory.unit, 3);
  EXPECT_EQ(w.CopiedTrajectory.start, Child<QLineEdit>("txtACTrajectory_0")->text());

  w.WindowActivated(true);
  EXPECT_EQ(w.ActivationCount(), activations + 1);
  EXPECT_EQ(w.CopiedTrajectory.unit, -1);
  // The real activation loads the fields from the record again, so its 10 replaces the typed 25.
  EXPECT_EQ(steps->text(), QStringLiteral("10"));
}

TEST_F(CommandsTest, ApplySavesAndRecomputes) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)});
  Record(1).elements[ToolAC::kE] = 0.2;
  ToolAC::Repository().HasChanged = true;
  w.Apply();
  EXPECT_FALSE(ToolAC::Repository().HasChanged);
  ToolAC::AcRecord saved;
  // The bytes returned by ReadAll are a temporary that lives until the end of the full statement,
  // so the pointer stays valid while the record is decoded.
  ToolAC::DecodeRecord(reinterpret_cast<const unsigned char*>(actest::ReadAll(ToolAC::DatabasePath()).constData()),
                       &saved);
  EXPECT_EQ(saved.elements[ToolAC::kE], 0.2);
  EXPECT_EQ(chart.recomputes, 1);
  // The chart has to be recomputed with flag -1, and the automatic refresh restarted once.
  EXPECT_EQ(chart.lastFlag, -1);
  EXPECT_EQ(chart.autoRefreshRestarts, 1);
}

TEST_F(CommandsTest, CloseByAnswer) {
  struct Case {
    const char* name;
    A answer;  // Ok stands for Cancel
    bool open;
    bool changed;
    bool saved;
  };
  // HasChanged is cleared by both No and Yes, so the flag alone cannot tell them apart; the file
  // can. Cancel has to leave the flag set, or the edit could be lost without a further question.
  const Case kCases[] = {
      {"cancel keeps the window", A::Ok, true, true, false},
      {"no forgets the changes", A::No, false, false, false},
      {"yes saves", A::Yes, false, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Open writes the record afresh, so an eccentricity saved by one row cannot pass for the
    // result of another.
    fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)});
    Record(1).elements[ToolAC::kE] = 0.4;
    ToolAC::Repository().HasChanged = true;
    script.boxes.clear();
    script.answers = {c.answer};
    w.Close();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, Messages::Text(712));
    EXPECT_EQ(script.boxes[0].title, Messages::Text(531));
    EXPECT_EQ(w.isVisible(), c.open);
    EXPECT_EQ(ToolAC::Repository().HasChanged, c.changed);
    ToolAC::AcRecord saved;
    ToolAC::DecodeRecord(
        reinterpret_cast<const unsigned char*>(actest::ReadAll(ToolAC::DatabasePath()).constData()), &saved);
    // 0.08 is the eccentricity the record was made with, so finding it means the edit did not
    // reach the file.
    EXPECT_EQ(saved.elements[ToolAC::kE], c.saved ? 0.4 : 0.08);
  }
}

TEST_F(CommandsTest, CloseKeepsChangesWhenTheSaveFails) {
  // The failing access is installed after helvo.ac has been written, so the window loads normally
  // and the save at closing is the step that fails.
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)}, actest::FailingWrites());
  Record(1).elements[ToolAC::kE] = 0.4;
  ToolAC::Repository().HasChanged = true;
  script.answers = {A::Yes};
  w.Close();
  ASSERT_EQ(script.boxes.size(), 2u);  // the question, then the repository's failure
  // Just the beginning is compared, as long as message 5991, so the box may add further text after
  // it.
  EXPECT_EQ(script.boxes[1].text.left(Messages::Text(5991).size()), Messages::Text(5991));
  EXPECT_TRUE(w.isVisible());
  // The flag must survive the failed write: it is what makes the next attempt to leave ask again.
  EXPECT_TRUE(ToolAC::Repository().HasChanged);
  // The status line does not claim the save was done.
  EXPECT_EQ(Child<QLineEdit>("txtLegend")->text(), QStringLiteral("Orbital Elements file not saved"));
  // The exit asks again.
  script.boxes.clear();
  script.answers = {A::No};
  // The unload has to ask the save question again, since the edit exists nowhere but in memory.
  w.FormUnload();
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, Messages::Text(712));
}

TEST_F(CommandsTest, CloseOffersTheLayersAndRecomputes) {
  AcRecord r = MakeRecord(true, "Ceres", 1);
  // The offer depends on a shown record whose layer is off: the position is on here and the layer
  // parameter is set to 0 below.
  r.showPosition = 1;
  fmToolAC& w = Open({r});
  Param::Int(Param::Solsys_ac) = 0;
  // With no unsaved change the one queued Yes goes to the offer to switch the layer on. It has to
  // set the parameter, press the main window's button and recompute the chart once.
  script.answers = {A::Yes};
  w.Close();
  EXPECT_EQ(Param::Int(Param::Solsys_ac), 1);
  EXPECT_EQ(chart.recomputes, 1);
  ASSERT_EQ(chart.buttons.size(), 1u);
  EXPECT_EQ(chart.buttons[0], std::make_pair(QStringLiteral("ac"), true));
  EXPECT_FALSE(w.isVisible());  // nothing changed: no save question
}

}  // namespace

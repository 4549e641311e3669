// The filter, search, scope, sort and export dialogs of the tool window,
// driven through their handlers, and the screenshots of the tool window with
// a trajectory, the filter dialog and the export dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ToolTestSupport.h"
#include "asteroids/AcEdit.h"
#include "asteroids/AcList.h"
#include "asteroids/fmToolACexport.h"
#include "asteroids/fmToolACfilter.h"
#include "asteroids/fmToolACsearch.h"
#include "asteroids/fmToolACselect.h"
#include "asteroids/fmToolACsort.h"

namespace {

using actest::MakeRecord;
using ToolAC::AcRecord;
using A = System::Answer;

// Each case sets ToolAC::State() and Param first, since the dialogs fill themselves from them when
// shown. It then works the widgets or calls Ok() and Cancel() directly, and reads the outcome back
// from Param, State() and script.boxes, which records the message boxes raised on the way.
class DialogsTest : public actest::ToolTest {};

TEST_F(DialogsTest, FilterDefaultsForAsteroids) {
  ToolAC::State().AcShownKind = 1;
  fmToolACfilter f;
  f.show();
  const char* bounds[][2] = {{"txtNum_0", "1"}, {"txtNum_1", "100"}, {"txtE_0", "0"},
                             {"txtE_1", "1"},   {"txtMag_0", "0"},   {"txtMag_1", "15"}};
  // The boxes already hold their stored bounds while their criteria are off, so ticking a
  // criterion offers a usable range at once, for example 0 to 1 for e.
  for (const auto& b : bounds) {
    auto* box = Child<QLineEdit>(f, b[0]);
    EXPECT_EQ(box->text(), QString::fromLatin1(b[1])) << b[0];
    EXPECT_FALSE(box->isEnabled()) << b[0];  // every criterion off
  }
  for (int i = 0; i < 4; ++i) {
    auto* check = Child<QCheckBox>(f, QStringLiteral("chkFilter_%1").arg(i).toLatin1());
    EXPECT_FALSE(check->isChecked()) << i;
    EXPECT_TRUE(check->isEnabled()) << i;
  }
  EXPECT_TRUE(Child<QCheckBox>(f, "chkAbsMag")->isChecked());
  EXPECT_EQ(f.windowTitle(), Messages::Text(563));
  // Ticking a criterion enables its inputs.
  Child<QCheckBox>(f, "chkFilter_2")->click();
  // chkFilter_2 governs the e boxes only; the magnitude boxes belong to another criterion and have
  // to stay disabled.
  EXPECT_TRUE(Child<QLineEdit>(f, "txtE_0")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(f, "txtMag_0")->isEnabled());
}

TEST_F(DialogsTest, FilterForCometsHasNoNumberCriterion) {
  // The asteroid number criterion is on, with the distinctive bounds 7 and 9. If the comet dialog
  // took over asteroid settings, or wrote its empty number boxes back at OK, one of the checks
  // below would see it.
  Param::Int(Param::Ac_filter_a_on_num) = 1;
  Param::Lng(Param::Ac_filter_a_num1) = 7;
  Param::Lng(Param::Ac_filter_a_num2) = 9;
  ToolAC::State().AcShownKind = 0;
  fmToolACfilter f;
  f.show();
  auto* number = Child<QCheckBox>(f, "chkFilter_1");
  EXPECT_FALSE(number->isChecked());
  EXPECT_FALSE(number->isEnabled());
  for (const char* name : {"txtNum_0", "txtNum_1"}) {
    EXPECT_TRUE(Child<QLineEdit>(f, name)->text().isEmpty()) << name;
    EXPECT_FALSE(Child<QLineEdit>(f, name)->isEnabled()) << name;
  }
  Child<QCheckBox>(f, "chkFilter_0")->click();
  Child<QLineEdit>(f, "txtName")->setText(QStringLiteral("P/"));
  // Both number boxes are empty here. For asteroids an empty number bound is refused with message
  // 648, but for comets OK has to pass over them without a message.
  f.Ok();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Param::Int(Param::Ac_filter_c_on_name), 1);
  EXPECT_EQ(Param::Txt(Param::Ac_filter_c_name), QStringLiteral("P/"));
  EXPECT_EQ(Param::Int(Param::Ac_filter_a_on_num), 1);
  EXPECT_EQ(Param::Lng(Param::Ac_filter_a_num1), 7);
  EXPECT_EQ(Param::Lng(Param::Ac_filter_a_num2), 9);
  EXPECT_TRUE(script.boxes.empty());
}

// Each row is checked by two routes: leaving the box, which puts a refused text back to what it
// was, and OK with the bad text still in the box, which keeps the dialog open and stores nothing.
TEST_F(DialogsTest, FilterBoundsAreCheckedOnLeavingAndAtOk) {
  struct Case {
    const char* box;
    const char* text;
    int message;  // 0 accepted
  };
  // The number bounds must be whole and fit their type: 1.5 and 99999999999 are refused, while a
  // leading plus as in +250 is accepted. The magnitude bounds are single precision, so 1e39 is
  // refused because it lies above the largest float, about 3.4e38.
  const Case kCases[] = {
      {"txtNum_0", "", 648},         {"txtNum_0", "1.5", 648},      {"txtNum_1", "99999999999", 648},
      {"txtNum_1", "+250", 0},       {"txtE_0", "", 567},           {"txtE_1", "e", 567},
      {"txtE_0", "0.5", 0},          {"txtMag_0", "", 649},         {"txtMag_1", "1e39", 649},
      {"txtMag_1", "12.5", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.box) + " '" + c.text + "'");
    // An accepted row stores its bound at OK. Without this reset the next row would start from it,
    // for example from an upper number of 250.
    Param::ApplyDefaults();
    ToolAC::State().AcShownKind = 1;
    fmToolACfilter f;
    f.show();
    auto* box = Child<QLineEdit>(f, c.box);
    const QString before = box->text();
    script.boxes.clear();
    // Leaving the box.
    f.BoundGotFocus(box);
    // The text is changed only after BoundGotFocus, because a refusal is expected to bring back
    // what the box held when it got the focus. The handlers are called directly, so the case needs
    // no active window.
    box->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(f.ValidateBound(box), c.message == 0);
    if (c.message) {
      ASSERT_EQ(script.boxes.size(), 1u);
      EXPECT_EQ(script.boxes[0].text, Messages::Text(c.message));
      EXPECT_EQ(script.boxes[0].title, Messages::Text(514));
      EXPECT_EQ(box->text(), before);
    }
    // Enter confirms without leaving the box: OK checks it and stays open.
    script.boxes.clear();
    // The text has to be typed again, since a refusal in the first half has already replaced it
    // with the earlier one.
    box->setText(QString::fromLatin1(c.text));
    // Taken just before OK, so that the comparison below shows a refused OK to have written none
    // of the filter settings, not just the bound in question.
    const ToolAC::FilterSettings stored = ToolAC::ReadFilterSettings(1);
    f.Ok();
    EXPECT_EQ(f.isVisible(), c.message != 0);
    if (c.message) {
      ASSERT_EQ(script.boxes.size(), 1u);
      EXPECT_EQ(script.boxes[0].text, Messages::Text(c.message));
      EXPECT_TRUE(ToolAC::ReadFilterSettings(1) == stored);
    }
  }
  // No reset follows the last row, so its value is still there. 12.5 is exact in binary, which
  // makes plain equality good enough for a float.
  EXPECT_EQ(Param::Sng(Param::Ac_filter_a_mag2), 12.5f);  // the last row was stored
}

TEST_F(DialogsTest, SearchStoresTheTextAsTyped) {
  Param::Txt(Param::Ac_search_str) = QStringLiteral("Ceres");
  fmToolACsearch s;
  s.show();
  auto* text = Child<QLineEdit>(s, "txtName");
  EXPECT_EQ(text->text(), QStringLiteral("Ceres"));
  // An empty search text is a legitimate entry: OK has to store it and not fall back to the
  // earlier "Ceres".
  text->clear();
  Child<QCheckBox>(s, "chkCase")->setChecked(true);
  s.Ok();
  // The dialogs report through State(): -1 after OK and 0 after Cancel.
  EXPECT_EQ(ToolAC::State().AcSearchDialogResult, -1);
  EXPECT_TRUE(Param::Txt(Param::Ac_search_str).isEmpty());
  EXPECT_EQ(Param::Int(Param::Ac_search_case), 1);
  s.show();
  EXPECT_TRUE(text->text().isEmpty());
  text->setText(QStringLiteral("x"));
  // Cancel has to leave the stored text empty although the box now holds "x".
  s.Cancel();
  EXPECT_EQ(ToolAC::State().AcSearchDialogResult, 0);
  EXPECT_TRUE(Param::Txt(Param::Ac_search_str).isEmpty());
}

TEST_F(DialogsTest, ScopeDialogRemembersEachModesChoice) {
  auto& state = ToolAC::State();
  // One dialog object serves all four modes. It takes caption, question and preselected choice
  // from AcScopeDialogMode when it is shown, so the mode must be set before show().
  fmToolACselect s;
  struct Case {
    int16_t mode;
    int caption, question;
  };
  const Case kCases[] = {{1, 585, 595}, {2, 602, 603}, {3, 604, 605}, {4, 850, 851}};
  for (const Case& c : kCases) {
    state.AcScopeDialogMode = c.mode;
    s.show();
    EXPECT_EQ(s.windowTitle(), Messages::Text(c.caption)) << c.mode;
    EXPECT_EQ(Child<QLabel>(s, "lblClear")->text(), Messages::Text(c.question)) << c.mode;
    // Hiding is needed between the modes: show() on a window that is already visible does nothing,
    // and the dialog would keep the texts of the previous mode.
    s.hide();
  }
  // Clear with "all the comets", then Position All opens on its own choice.
  Param::Int(Param::Ac_display_all_index) = 1;
  // Mode 1 keeps its choice in Ac_clear_index and mode 2 in Ac_display_all_index. The two are
  // given different values, 3 and 1, so a choice shared between modes would be noticed.
  state.AcScopeDialogMode = 1;
  s.show();
  Child<QRadioButton>(s, "optClear_3")->setChecked(true);
  s.Ok();
  EXPECT_EQ(Param::Int(Param::Ac_clear_index), 3);
  EXPECT_EQ(state.AcScopeChoice, 3);
  EXPECT_EQ(state.AcScopeDialogResult, -1);
  state.AcScopeDialogMode = 2;
  s.show();
  EXPECT_TRUE(Child<QRadioButton>(s, "optClear_1")->isChecked());
  // Cancel keeps the choice of the last OK.
  Child<QRadioButton>(s, "optClear_0")->setChecked(true);
  s.Cancel();
  EXPECT_EQ(state.AcScopeDialogResult, 0);
  // After Cancel the choice is still the 3 confirmed in mode 1, although mode 2 was on screen.
  // Code that uses AcScopeChoice must therefore look at AcScopeDialogResult first.
  EXPECT_EQ(state.AcScopeChoice, 3);
  EXPECT_EQ(Param::Int(Param::Ac_display_all_index), 1);
}

TEST_F(DialogsTest, SortDialogByKind) {
  // `stored` is the key in the settings before the dialog opens, `shown` the option it preselects,
  // and `afterOk` the key written back when OK is pressed with nothing touched.
  struct Case {
    const char* name;
    int16_t kind;
    int16_t stored;
    int shown;
    int16_t afterOk;
  };
  // A key that does not suit the kind falls back to 5. Key 1, the number, is valid for asteroids
  // but not for comets, so a comet list with 1 stored opens on 5, just as 9 and -1 do.
  const Case kCases[] = {
      {"comet key 1 is no sort", 0, 1, 5, 5},
      {"comet key 2", 0, 2, 2, 2},
      {"asteroid number", 1, 1, 1, 1},
      {"key outside 0 to 5", 1, 9, 5, 5},
      {"negative key", 0, -1, 5, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ToolAC::State().AcShownKind = c.kind;
    Param::Int(c.kind == 1 ? Param::AC_a_sort : Param::Ac_c_sort) = c.stored;
    fmToolACsort s;
    s.show();
    EXPECT_TRUE(Child<QRadioButton>(s, QStringLiteral("optACsort_%1").arg(c.shown).toLatin1())->isChecked());
    EXPECT_EQ(Child<QRadioButton>(s, "optACsort_1")->isEnabled(), c.kind == 1);
    // OK writes what is shown and not what was stored, so confirming an untouched dialog also
    // repairs a bad key: 9 becomes 5.
    s.Ok();
    EXPECT_EQ(ToolAC::State().AcSortDialogResult, -1);
    EXPECT_EQ(Param::Int(c.kind == 1 ? Param::AC_a_sort : Param::Ac_c_sort), c.afterOk);
  }
}

TEST_F(DialogsTest, EnterConfirmsAndEscCancels) {
  auto& state = ToolAC::State();
  struct Case {
    const char* name;
    Qt::Key key;
    int16_t searchResult, sortResult, scopeResult;
  };
  // The 7 is no result of the dialog but the value put into AcScopeDialogResult beforehand. Enter
  // must leave it alone, while Esc must turn it into 0.
  const Case kCases[] = {{"enter", Qt::Key_Return, -1, -1, 7}, {"esc", Qt::Key_Escape, 0, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Param::Txt(Param::Ac_search_str) = QStringLiteral("old");
    fmToolACsearch search;
    search.show();
    Child<QLineEdit>(search, "txtName")->setText(QStringLiteral("new"));
    // The key goes to the line edit being typed in, as a user's would, and the dialog still has to
    // act on it.
    QTest::keyClick(Child<QLineEdit>(search, "txtName"), c.key);
    EXPECT_FALSE(search.isVisible());
    EXPECT_EQ(state.AcSearchDialogResult, c.searchResult);
    EXPECT_EQ(Param::Txt(Param::Ac_search_str), c.searchResult == -1 ? QStringLiteral("new") : QStringLiteral("old"));

    state.AcShownKind = 1;
    Param::Int(Param::AC_a_sort) = 5;
    fmToolACsort sort;
    sort.show();
    Child<QRadioButton>(sort, "optACsort_2")->setChecked(true);
    QTest::keyClick(&sort, c.key);
    EXPECT_FALSE(sort.isVisible());
    EXPECT_EQ(state.AcSortDialogResult, c.sortResult);
    // The key was 5 and option 2 is picked in the dialog, so 2 shows that the choice was stored
    // and 5 that it was dropped.
    EXPECT_EQ(Param::Int(Param::AC_a_sort), c.sortResult == -1 ? 2 : 5);

    // The scope dialog knows Esc only.
    state.AcScopeDialogResult = 7;
    fmToolACselect scope;
    scope.show();
    QTest::keyClick(&scope, c.key);
    EXPECT_EQ(state.AcScopeDialogResult, c.scopeResult);

    Param::Int(Param::Ac_filter_a_on_exc) = 0;
    fmToolACfilter filter;
    filter.show();
    // The e criterion is off in the settings and ticked only in the dialog. The stored flag
    // afterwards tells whether the key confirmed or cancelled.
    Child<QCheckBox>(filter, "chkFilter_2")->click();
    QTest::keyClick(Child<QLineEdit>(filter, "txtE_0"), c.key);
    EXPECT_FALSE(filter.isVisible());
    EXPECT_EQ(Param::Int(Param::Ac_filter_a_on_exc), c.key == Qt::Key_Return ? 1 : 0);
  }
}

// Runs the export as the tool window does. Answer() only sets up onDialog; the dialog is opened by
// a later w.Export(), which then runs that handler. The handler stays in place until it is
// replaced, so one Answer() can serve several exports.
class ExportTest : public actest::ToolTest {
 protected:
  // Three asteroids (one hidden by a name filter on "e") and a comet.
  fmToolAC& OpenDatabase() {
    // "e" occurs in Ceres and Vesta but not in Pallas. Exporting all asteroids therefore gives 3
    // lines and exporting the listed ones 2.
    Param::Int(Param::Ac_filter_a_on_name) = 1;
    Param::Txt(Param::Ac_filter_a_name) = QStringLiteral("e");
    return Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Pallas", 2), MakeRecord(true, "Vesta", 4),
                 MakeRecord(false, "1P/Halley")});
  }
  // The export dialog answered with these choices; `after` sees it after OK.
  void Answer(int kind, const QString& file, bool append, int choice,
              std::function<void(fmToolACexport&)> after = {}) {
    // Captured by value, because the handler runs during a later Export(), when the parameters of
    // Answer() are gone.
    onDialog = [=](QDialog& d) {
      auto& e = dynamic_cast<fmToolACexport&>(d);
      // The kind must be chosen first: switching it loads that kind's own file, append flag and
      // choice, which would overwrite whatever had been entered before.
      Child<QRadioButton>(e, QStringLiteral("optAorC_%1").arg(kind).toLatin1())->click();
      EXPECT_TRUE(Child<QRadioButton>(e, QStringLiteral("optAorC_%1").arg(kind).toLatin1())->isChecked());
      Child<QLineEdit>(e, "txtFile")->setText(file);
      Child<QCheckBox>(e, "chkAppend")->setChecked(append);
      Child<QRadioButton>(e, QStringLiteral("optExport_%1").arg(choice).toLatin1())->setChecked(true);
      e.Ok();
      if (after) after(e);
    };
  }
  QString Target(const char* name) const { return QString::fromStdString((folder_ / name).string()); }
  // Counts line ends, one for each exported record. A file that cannot be opened gives -1, which
  // keeps a missing target apart from an empty one with 0.
  static int Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(f.readAll().count('\n'));
  }
  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and
  // the calling test goes on.
  static void WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QString Status() { return Child<QLineEdit>("txtLegend")->text(); }
};

TEST_F(ExportTest, AppendAndReplace) {
  struct Case {
    const char* name;
    bool exists;
    bool append;
    int choice;
    int linesAfter;  // of the target; the old file held one line
  };
  const Case kCases[] = {
      {"append to an existing file", true, true, 0, 1 + 3},
      {"append creates a missing file", false, true, 0, 3},
      {"a new file", false, false, 0, 3},
      {"listed asteroids only", false, false, 1, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fmToolAC& w = OpenDatabase();
    const QString target = Target("out.kivra");
    // The rows share one target. A file left by the previous row would turn "a new file" into an
    // overwrite, which asks a question.
    QFile::remove(target);
    if (c.exists) WriteText(target, "old line\n");
    script.boxes.clear();
    Answer(0, target, c.append, c.choice);
    w.Export();
    EXPECT_TRUE(script.boxes.empty());  // no question with Append
    EXPECT_EQ(Lines(target), c.linesAfter);
    if (c.exists) {
      EXPECT_TRUE(actest::ReadAll(target.toStdString()).startsWith("old line\n"));
    }
    EXPECT_EQ(Status(), Messages::Text(672));
    EXPECT_EQ(Param::Txt(Param::Ac_exp_a_file), target);
    EXPECT_EQ(Param::Int(Param::Ac_exp_a_append), c.append ? 1 : 0);
    EXPECT_EQ(Param::Int(Param::Ac_exp_a_choice), c.choice);
    // No temporary file is left beside the target.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("out.kivra")).size(), 1);
  }
}

TEST_F(ExportTest, OverwriteQuestion) {
  fmToolAC& w = OpenDatabase();
  const QString target = Target("out.txt");
  WriteText(target, "keep\n");
  // No: closed, nothing stored, the file kept.
  script.answers = {A::No};
  bool visible = true;
  // Kind 1 is the comets, hence the Ac_exp_c settings below. This one handler serves all three
  // exports of the test; only the scripted answers change. `visible` belongs to the test and
  // outlives them, so it may be captured by reference.
  Answer(1, target, false, 0, [&visible](fmToolACexport& e) { visible = e.isVisible(); });
  w.Export();
  EXPECT_FALSE(visible);
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, target + Messages::Text(679));
  EXPECT_EQ(script.boxes[0].title, Messages::Text(670));
  EXPECT_TRUE(Param::Txt(Param::Ac_exp_c_file).isEmpty());
  EXPECT_EQ(actest::ReadAll(target.toStdString()), QByteArray("keep\n"));
  // Cancel: the dialog stays open.
  script.answers = {A::Ok};
  w.Export();
  EXPECT_TRUE(visible);
  EXPECT_TRUE(Param::Txt(Param::Ac_exp_c_file).isEmpty());
  // Yes: replaced by the one comet, with the old file's permissions.
  const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
  // Narrow permissions make it visible whether the replaced file keeps those of the old one. The
  // User bits stand beside the Owner bits because on Unix QFile::permissions() also reports the
  // rights of the current user, here the owner.
  ASSERT_TRUE(QFile::setPermissions(target, ownerOnly));
  script.answers = {A::Yes};
  w.Export();
  EXPECT_EQ(Lines(target), 1);
  EXPECT_EQ(QFile::permissions(target), ownerOnly);
  EXPECT_EQ(Param::Txt(Param::Ac_exp_c_file), target);
  EXPECT_EQ(Param::Int(Param::Ac_mem_exp_asteroid), 0);
}

TEST_F(ExportTest, WhenTheDatabaseIsSavedFirst) {
  fmToolAC& w = OpenDatabase();
  const QString target = Target("out.kivra");
  // A change in memory that was not flagged: only a save puts it in helvo.ac.
  ToolAC::SetName(&Record(1), QStringLiteral("Renamed"));
  const QByteArray before = actest::ReadAll(ToolAC::DatabasePath());
  Answer(0, target, false, 0);
  w.Export();
  // With nothing flagged as changed, exporting all asteroids goes by the database file as it
  // stands, so the new name is not saved by it.
  EXPECT_EQ(actest::ReadAll(ToolAC::DatabasePath()), before);  // all, unchanged: not saved
  script.answers = {A::Yes};  // overwrite the first export
  Answer(0, target, false, 1);
  w.Export();
  EXPECT_NE(actest::ReadAll(ToolAC::DatabasePath()), before);  // listed: saved first
  // The two lines are Renamed and Vesta. Pallas has no "e" and stays out of the list.
  EXPECT_EQ(Lines(target), 2);
  EXPECT_TRUE(actest::ReadAll(target.toStdString()).contains("Renamed"));
  // An empty file name: closed with message 669.
  script.boxes.clear();
  Answer(0, QString(), false, 0);
  w.Export();
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, Messages::Text(669));
}

TEST_F(ExportTest, FailedSaveExportsNothing) {
  Param::Int(Param::Ac_filter_a_on_name) = 0;
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)}, actest::FailingWrites());
  // The flag makes Export() save first even though all asteroids are asked for. That save fails,
  // and the export must stop there instead of writing out an outdated database file.
  ToolAC::Repository().HasChanged = true;
  const QString target = Target("out.kivra");
  Answer(0, target, false, 0);
  w.Export();
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_EQ(Status(), Messages::Text(5994));
  EXPECT_NE(Status(), Messages::Text(672));
  ASSERT_EQ(script.boxes.size(), 1u);  // the repository's own message
  // Only the beginning is compared, as the message may go on after the text of 5991.
  EXPECT_TRUE(script.boxes[0].text.startsWith(Messages::Text(5991)));
}

TEST_F(ExportTest, FailedExportLeavesTheTargetAsItWas) {
  fmToolAC& w = OpenDatabase();
  const QString target = Target("out.kivra");
  WriteText(target, "previous export\n");
  // This has to come after OpenDatabase(), which needs the file. The records in memory are not
  // flagged as changed and all asteroids are exported, so no save brings the file back before the
  // exporter looks for it.
  std::filesystem::remove(ToolAC::DatabasePath());  // the exporter cannot read helvo.ac
  script.answers = {A::Yes};
  Answer(0, target, false, 0);
  w.Export();
  EXPECT_EQ(actest::ReadAll(target.toStdString()), QByteArray("previous export\n"));
  EXPECT_EQ(Status(), Messages::Text(5994));
  // The first box is the overwrite question answered with Yes, the second the report of the failed
  // export.
  ASSERT_EQ(script.boxes.size(), 2u);
  EXPECT_EQ(script.boxes[1].text, Messages::Text(680));
  // Hidden files are listed too, and filter() matches part of a name, so a temporary file named
  // after the target would count as a second entry.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("out.kivra")).size(), 1);
}

TEST_F(ExportTest, NoFormatChosenIsNoSuccess) {
  fmToolAC& w = OpenDatabase();
  // With this format nothing is written. The status must then show the failure text 5994, not the
  // 672 of a finished export.
  Param::Int(Param::Ac_exp_a_format) = 3;  // from an edited configuration file
  const QString target = Target("out.kivra");
  Answer(0, target, false, 0);
  w.Export();
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_EQ(Status(), Messages::Text(5994));
}

TEST_F(ExportTest, OpensOnTheKindTheListShows) {
  fmToolAC& w = OpenDatabase();
  // The order 1, 0, 1 covers a change of kind in both directions. Mind the opposite numbering: the
  // option buttons use 0 for asteroids and 1 for comets, while AcShownKind is 1 for asteroids and
  // 0 for comets.
  for (int kind : {1, 0, 1}) {
    SCOPED_TRACE(kind);
    Param::Int(Param::Ac_mem_exp_asteroid) = kind == 0 ? 0 : 1;  // the other kind last time
    Child<QRadioButton>(QStringLiteral("optAC_%1").arg(kind).toLatin1())->click();
    ASSERT_EQ(ToolAC::State().AcShownKind, kind == 0 ? 1 : 0);
    bool shown = false;
    onDialog = [&](QDialog& d) {
      shown = true;
      EXPECT_TRUE(Child<QRadioButton>(d, QStringLiteral("optAorC_%1").arg(kind).toLatin1())->isChecked());
      EXPECT_EQ(Child<QRadioButton>(d, "optExport_1")->text(), Messages::Text(kind == 0 ? 675 : 677));
      dynamic_cast<fmToolACexport&>(d).Cancel();
    };
    w.Export();
    // Without this check the test would pass even if no dialog opened, because the expectations
    // above run only inside the handler.
    EXPECT_TRUE(shown);
  }
}

TEST_F(ExportTest, KindsKeepTheirOwnSettingsAndTheFileButtonSaves) {
  // The two kinds get different files, append flags and choices, so the switch to comets below has
  // to change each of them on screen.
  Param::Txt(Param::Ac_exp_a_file) = QStringLiteral("/data/a.kivra");
  Param::Int(Param::Ac_exp_a_append) = 1;
  Param::Txt(Param::Ac_exp_c_file) = QStringLiteral("/data/c.txt");
  Param::Int(Param::Ac_exp_c_choice) = 1;
  fmToolACexport e;
  e.show();
  auto* file = Child<QLineEdit>(e, "txtFile");
  EXPECT_EQ(file->text(), QStringLiteral("/data/a.kivra"));
  EXPECT_TRUE(Child<QCheckBox>(e, "chkAppend")->isChecked());
  EXPECT_EQ(Child<QRadioButton>(e, "optExport_0")->text(), Messages::Text(674));
  Child<QRadioButton>(e, "optAorC_1")->click();
  EXPECT_EQ(file->text(), QStringLiteral("/data/c.txt"));
  EXPECT_FALSE(Child<QCheckBox>(e, "chkAppend")->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(e, "optExport_1")->isChecked());
  EXPECT_EQ(Child<QRadioButton>(e, "optExport_1")->text(), Messages::Text(677));
  EXPECT_EQ(Child<QComboBox>(e, "cmbFormat")->currentText(), Messages::Text(547));

  chooserAnswer = QStringLiteral("/data/new name");
  Child<QPushButton>(e, "cmdFile")->click();
  // The chooser starts from the name in the box, which after the switch is that of the comets.
  EXPECT_EQ(chooserStart, QStringLiteral("/data/c.txt"));
  EXPECT_EQ(chooserFilters, (QStringList{QStringLiteral("Kivra Format (*.kivra)"), QStringLiteral("Text Files (*.txt)"),
                                         QStringLiteral("All Files (*)")}));
  // The chosen name is taken as it is, with its space and without an added extension.
  EXPECT_EQ(file->text(), QStringLiteral("/data/new name"));
  chooserAnswer.clear();
  Child<QPushButton>(e, "cmdFile")->click();  // cancelled: the name stays
  EXPECT_EQ(file->text(), QStringLiteral("/data/new name"));
  e.Cancel();
  // The name picked with the button lived only in the box; Cancel leaves the stored one as it was.
  EXPECT_EQ(Param::Txt(Param::Ac_exp_c_file), QStringLiteral("/data/c.txt"));
}

TEST_F(DialogsTest, Screenshots) {
  // Saving an image does not create missing folders, so without this the save() checks below would
  // fail in a fresh build folder.
  QDir().mkpath(QStringLiteral(KIVRA_BUILD_DIR "/screenshots"));
  AcRecord ceres = MakeRecord(true, "Ceres", 1);
  ceres.h = 3.34f, ceres.g = 0.12f;
  ceres.showPosition = 1, ceres.showTrajectory = 1;
  ceres.ra = 1.2f, ceres.dec = 0.2f, ceres.magnitude = 8.1f;
  // The trajectory runs for 60 days, from 2 January 2000 0 h to 2 March 2000 0 h. Start before end
  // and a step count above zero make it a usable one for the picture.
  ceres.trajectoryStart = 2451545.5, ceres.trajectoryEnd = 2451605.5, ceres.trajectorySteps = 5;
  ceres.trajectoryUnit = 3;
  fmToolAC& w = Open({ceres, MakeRecord(true, "Pallas", 2), MakeRecord(true, "Vesta", 4)});
  // Select() takes list rows counted from 0, so this is Ceres, whose trajectory then fills the
  // boxes.
  Select({0});
  EXPECT_EQ(Child<QLineEdit>("txtACNbSteps")->text(), QStringLiteral("5"));
  EXPECT_TRUE(Child<QPushButton>("cmdACTrajectorygoto")->isEnabled());
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/fmToolAC_trajectory.png")));

  ToolAC::State().AcShownKind = 1;
  // Switched on before the dialog is shown, so that the picture has one criterion with its boxes
  // enabled beside others that are off.
  Param::Int(Param::Ac_filter_a_on_exc) = 1;
  fmToolACfilter f;
  f.show();
  const QImage filter = f.grab().toImage();
  // A grab that came out empty or collapsed would be caught here, before its picture is saved.
  EXPECT_GT(filter.width(), 100);
  EXPECT_TRUE(filter.save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/fmToolACfilter.png")));

  Param::Txt(Param::Ac_exp_a_file) = QStringLiteral("/home/user/asteroids.kivra");
  fmToolACexport e;
  e.show();
  const QImage exported = e.grab().toImage();
  EXPECT_GT(exported.width(), 100);
  EXPECT_TRUE(exported.save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/fmToolACexport.png")));
}

}  // namespace

// The editing half of the tool window: the element, magnitude, trajectory and
// step boxes with their checks, the display flags, the date pictures, Reset,
// Trajectory None and Go to, and the offer of the chart layers.
#include <QCheckBox>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <functional>

#include "ToolTestSupport.h"
#include "asteroids/AcEdit.h"
#include "asteroids/AcList.h"
#include "asteroids/fmToolACselect.h"
#include "helvo.h"
#include "settings/SiteDate.h"

namespace {

using actest::MakeRecord;
using ToolAC::AcRecord;

class EditingTest : public actest::ToolTest {};

double JulianDay(int year, int month, int day, int hour = 0) {
  ChartDate d{};
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int16_t>(month);
  d.day = static_cast<int16_t>(day);
  d.hour = static_cast<int16_t>(hour);
  return Date2JulianDay(&d);
}

TEST_F(EditingTest, ElementAndMagnitudeBoxes) {
  struct Case {
    const char* name;
    bool magnitude;  // a magnitude parameter box, else an element box
    int index;
    const char* text;
    int message;        // 0 none
    double stored;      // the field afterwards
    bool changed;       // HasChanged afterwards
  };
  const Case kCases[] = {
      {"new eccentricity", false, ToolAC::kE, "0.25", 0, 0.25, true},
      {"same eccentricity", false, ToolAC::kE, "0.08", 0, 0.08, false},
      {"emptied element", false, ToolAC::kE, "", 513, 0.08, false},
      {"letters in an element", false, ToolAC::kA, "2.7x", 513, 2.77, false},
      {"negative semi-major axis refused", false, ToolAC::kA, "-1", 5997, 2.77, false},
      {"emptied H is no value", true, 0, "", 0, -1000, true},
      {"H beyond single range", true, 0, "1e39", 639, 5.5, false},
      {"H not a number", true, 0, "bright", 639, 5.5, false},
      {"new G", true, 1, "0.25", 0, 0.25, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AcRecord ceres = MakeRecord(true, "Ceres", 1);
    ceres.h = 5.5f;
    ceres.g = 0.15f;
    fmToolAC& w = Open({ceres});
    script.boxes.clear();
    QLineEdit* box = Child<QLineEdit>(
        (c.magnitude ? QStringLiteral("txtMagElts_%1") : QStringLiteral("txtACOE_%1")).arg(c.index).toLatin1());
    const QString old = box->text();
    w.BoxGotFocus(box);
    box->setText(QString::fromLatin1(c.text));
    if (c.magnitude) w.ValidateMagnitude(c.index);
    else w.ValidateElement(c.index);
    const AcRecord& r = Record(1);
    const double stored = c.magnitude ? (c.index == 0 ? r.h : r.g) : r.elements[c.index];
    EXPECT_NEAR(stored, c.stored, 1e-6);
    EXPECT_EQ(ToolAC::Repository().HasChanged, c.changed);
    if (c.message == 5997) {
      // Refused by the rule of element files: named, and kept in its box.
      ASSERT_EQ(script.boxes.size(), 1u);
      EXPECT_EQ(script.boxes[0].text, Messages::Text(5997) + QStringLiteral("\na (AU) = ") + QString::fromLatin1(c.text));
      EXPECT_EQ(script.boxes[0].title, Messages::Text(514));
      EXPECT_EQ(box->text(), QString::fromLatin1(c.text));
    } else if (c.message) {
      ASSERT_EQ(script.boxes.size(), 1u);
      EXPECT_EQ(script.boxes[0].text, Messages::Text(c.message));
      EXPECT_EQ(script.boxes[0].title, Messages::Text(514));
      EXPECT_EQ(box->text(), old);
    } else {
      EXPECT_TRUE(script.boxes.empty());
    }
    // The next display shows what the record holds: an emptied H stays empty.
    w.SelectionDisplay();
    if (c.magnitude && c.stored == -1000) {
      EXPECT_TRUE(box->text().isEmpty());
    }
  }
}

// What the readers of element files refuse, the editor refuses at Apply:
// the element named with its value, the value kept in its box for
// correction, nothing stored, saved or drawn; the corrected value is then
// stored and saved by the next Apply. Ceres with M = 400 or e = 1.5 used to
// be kept, and then left out of every export without a word.
TEST_F(EditingTest, ApplyRefusesWhatTheReadersRefuse) {
  struct Case {
    const char* name;
    bool asteroid;
    int index;
    const char* typed;
    const char* named;  // the element in the message
    const char* corrected;
    double stored;      // after the correction
  };
  const Case kCases[] = {
      {"M = 400", true, ToolAC::kM, "400", "M (\u00b0)", "100", 100},
      {"M = -1", true, ToolAC::kM, "-1", "M (\u00b0)", "0", 0},
      {"e = 1.5", true, ToolAC::kE, "1.5", "e", "0.5", 0.5},
      {"a = 0", true, ToolAC::kA, "0", "a (AU)", "3", 3},
      {"i = 200", true, ToolAC::kIncl, "200", "Incl (\u00b0)", "20", 20},
      {"comet q = 0", false, ToolAC::kQ, "0", "q (AU)", "0.5", 0.5},
      {"comet q = -2", false, ToolAC::kQ, "-2", "q (AU)", "2", 2},
      {"comet e = 100", false, ToolAC::kE, "100", "e", "1.2", 1.2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fmToolAC& w = Open({MakeRecord(c.asteroid, c.asteroid ? "Ceres" : "C/2020 F3", c.asteroid ? 1 : -1)});
    if (!c.asteroid) {
      Child<QRadioButton>("optAC_1")->click();
      ASSERT_EQ(List()->count(), 1);
    }
    const AcRecord before = Record(1);
    script.boxes.clear();
    chart = {};
    QLineEdit* box = Child<QLineEdit>(QStringLiteral("txtACOE_%1").arg(c.index).toLatin1());
    w.BoxGotFocus(box);
    box->setText(QString::fromLatin1(c.typed));
    // The focus moves on to Apply (which tells), then Apply.
    w.ValidateElement(c.index, false);
    EXPECT_TRUE(script.boxes.empty());
    w.Apply();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, Messages::Text(514));
    EXPECT_EQ(script.boxes[0].text, Messages::Text(5997) + QStringLiteral("\n") + QString::fromUtf8(c.named) +
                                        QStringLiteral(" = ") + QString::fromLatin1(c.typed));
    EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
    EXPECT_EQ(Record(1).elements[c.index], before.elements[c.index]);
    EXPECT_FALSE(ToolAC::Repository().HasChanged);
    EXPECT_EQ(chart.recomputes, 0);
    // Corrected in its box: stored, saved and drawn by the next Apply.
    box->setText(QString::fromLatin1(c.corrected));
    w.Apply();
    EXPECT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(Record(1).elements[c.index], c.stored);
    EXPECT_FALSE(ToolAC::Repository().HasChanged);  // saved
    EXPECT_EQ(chart.recomputes, 1);
  }
}

// A value refused when its box is left for another one is told at once;
// Close, like Apply, does not go on while a refused value waits in its box,
// and a new selection gives up the value without storing it.
TEST_F(EditingTest, RefusedValueIsToldWhenItsBoxIsLeftAndHeldUntilCorrected) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Vesta", 4)});
  QLineEdit* m = Child<QLineEdit>("txtACOE_0");
  QLineEdit* e = Child<QLineEdit>("txtACOE_3");
  w.BoxGotFocus(m);
  m->setText(QStringLiteral("400"));
  w.ValidateElement(ToolAC::kM);
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, Messages::Text(5997) + QStringLiteral("\nM (\u00b0) = 400"));
  // Leaving a box that was not changed says nothing more.
  w.BoxGotFocus(e);
  w.ValidateElement(ToolAC::kE);
  EXPECT_EQ(script.boxes.size(), 1u);
  // Close does not hide the window while M is held back.
  w.Close();
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(script.boxes.size(), 2u);
  EXPECT_EQ(script.boxes[1].text, script.boxes[0].text);
  EXPECT_EQ(m->text(), QStringLiteral("400"));
  EXPECT_EQ(Record(1).elements[ToolAC::kM], 0);
  // A sound e with M still at 400: the orbit is still refused at M.
  e->setText(QStringLiteral("0.2"));
  w.ValidateElement(ToolAC::kE);
  ASSERT_EQ(script.boxes.size(), 3u);
  EXPECT_EQ(script.boxes[2].text, script.boxes[0].text);
  EXPECT_EQ(Record(1).elements[ToolAC::kE], 0.08);
  // M corrected: both are stored.
  m->setText(QStringLiteral("10"));
  w.ValidateElement(ToolAC::kM);
  EXPECT_EQ(script.boxes.size(), 3u);
  EXPECT_EQ(Record(1).elements[ToolAC::kM], 10);
  EXPECT_EQ(Record(1).elements[ToolAC::kE], 0.2);
  EXPECT_TRUE(ToolAC::Repository().HasChanged);
  // Another entry selected: a held value goes, the record keeps its own.
  m->setText(QStringLiteral("720"));
  w.ValidateElement(ToolAC::kM);
  EXPECT_EQ(script.boxes.size(), 4u);
  Select({1});
  Select({0});
  EXPECT_EQ(m->text(), ToolAC::DoubleText(10));
  script.answers = {System::Answer::No};
  w.Close();
  EXPECT_FALSE(w.isVisible());
}

// A value the rule refuses stays in its box, unstored, and is told again at
// Close, until the user corrects it or moves to another object: the window
// coming back (from the refusal box, or from another window) once wrote
// every box anew from the record and dropped it without a word, and Esc
// with the refused text still in its box hid the window. The record keeps
// its own value throughout.
TEST_F(EditingTest, ARefusedValueIsHeldAcrossAReactivationAndEsc) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Vesta", 4)});
  QApplication::setActiveWindow(&w);
  w.activateWindow();
  if (!QTest::qWaitForWindowActive(&w)) GTEST_SKIP() << "no window activation on this platform";
  // Both chart layers on: Close asks nothing about them.
  Param::Int(Param::Solsys_ac) = 1;
  Param::Int(Param::Solsys_paths) = 1;
  QLineEdit* m = Child<QLineEdit>("txtACOE_0");
  QLineEdit* e = Child<QLineEdit>("txtACOE_3");
  const AcRecord before = Record(1);
  const QString refusedM = Messages::Text(5997) + QStringLiteral("\nM (\u00b0) = 400");
  // M refused as its box is left: told once, held.
  m->setFocus();
  m->setText(QStringLiteral("400"));
  e->setFocus();
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, refusedM);
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const Step kSteps[] = {
      // The activation that follows the refusal box, or a click from another
      // window of the program.
      {"the window active again", [&] { w.WindowActivated(true); }},
      {"the window active again, the list's entry current", [&] {
         List()->setFocus();
         w.WindowActivated(true);
       }},
      // Position redisplays the selection.
      {"Position ticked", [&] { Child<QCheckBox>("chkACDisplayPosition")->click(); }},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(m->text(), QStringLiteral("400"));
    EXPECT_EQ(Record(1).elements[ToolAC::kM], before.elements[ToolAC::kM]);
  }
  // Close still says so and stays open with M in front of the user.
  const size_t told = script.boxes.size();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(script.boxes.size(), told + 1);
  EXPECT_EQ(script.boxes.back().text, refusedM);
  EXPECT_EQ(QApplication::focusWidget(), m);
  EXPECT_EQ(m->text(), QStringLiteral("400"));
  // Corrected: stored; then a refused e typed and Esc pressed without
  // leaving its box: told, held, the window stays.
  m->setText(QStringLiteral("10"));
  e->setFocus();
  EXPECT_EQ(Record(1).elements[ToolAC::kM], 10);
  e->setText(QStringLiteral("1.5"));
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(script.boxes.back().text, Messages::Text(5997) + QStringLiteral("\ne = 1.5"));
  EXPECT_EQ(e->text(), QStringLiteral("1.5"));
  EXPECT_EQ(Record(1).elements[ToolAC::kE], before.elements[ToolAC::kE]);
  w.WindowActivated(true);
  EXPECT_EQ(e->text(), QStringLiteral("1.5"));
  // Text that is no number, Esc in its box: told, the box takes its text
  // back, and Close goes on to the question about the changes (M).
  e->setText(QStringLiteral("0.2"));
  m->setFocus();
  ASSERT_EQ(Record(1).elements[ToolAC::kE], 0.2);
  m->setText(QStringLiteral("1x"));
  const size_t beforeEsc = script.boxes.size();
  script.answers = {System::Answer::Ok, System::Answer::No};
  QTest::keyClick(m, Qt::Key_Escape);
  ASSERT_EQ(script.boxes.size(), beforeEsc + 2);
  EXPECT_EQ(script.boxes[beforeEsc].text, Messages::Text(513));
  EXPECT_EQ(script.boxes[beforeEsc + 1].text, Messages::Text(712));
  EXPECT_EQ(m->text(), ToolAC::DoubleText(10));
  EXPECT_FALSE(w.isVisible());
  // Another object shown gives a held value up; the record keeps its own.
  Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Vesta", 4)});
  QLineEdit* m2 = Child<QLineEdit>("txtACOE_0");
  m2->setText(QStringLiteral("720"));
  window_->ValidateElement(ToolAC::kM);
  Select({1});
  window_->WindowActivated(true);
  Select({0});
  EXPECT_EQ(m2->text(), ToolAC::DoubleText(0));
  EXPECT_EQ(Record(1).elements[ToolAC::kM], 0);
}

// The window closed by its title bar or by Alt+F4 (both reach the program as
// the window manager's close) with a refused value held says so again and
// stays, as Close and Esc do; it once hid silently, the value still in its
// box when the window came back and never written. Nothing reaches the
// record or the database file; once corrected, the same close hides.
TEST_F(EditingTest, TitleBarCloseTellsARefusedValueLikeClose) {
  struct Row {
    const char* name;
    std::function<void(fmToolAC&)> close;
  };
  const Row kRows[] = {
      {"close() (the title bar's box as Qt reports it)", [](fmToolAC& w) { w.close(); }},
      {"the window manager's close (the title bar, Alt+F4)",
       [](fmToolAC& w) {
         QCloseEvent event;
         QSpontaneKeyEvent::setSpontaneous(&event);
         QApplication::sendEvent(&w, &event);
       }},
  };
  const auto fileHash = [] {
    QFile f(ToolAC::DatabasePath());
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    fmToolAC& w = Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Vesta", 4)});
    // Both chart layers on: Close asks nothing about them.
    Param::Int(Param::Solsys_ac) = 1;
    Param::Int(Param::Solsys_paths) = 1;
    const AcRecord before = Record(1);
    const QByteArray fileBefore = fileHash();
    ASSERT_FALSE(fileBefore.isEmpty());
    QLineEdit* m = Child<QLineEdit>("txtACOE_0");
    const QString refusedM = Messages::Text(5997) + QStringLiteral("\nM (\u00b0) = 400");
    w.BoxGotFocus(m);
    m->setText(QStringLiteral("400"));
    w.ValidateElement(ToolAC::kM);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, refusedM);
    for (int attempt = 1; attempt <= 2; ++attempt) {
      SCOPED_TRACE(attempt);
      row.close(w);
      QApplication::processEvents();
      EXPECT_TRUE(w.isVisible());
      ASSERT_EQ(script.boxes.size(), 1u + static_cast<size_t>(attempt));
      EXPECT_EQ(script.boxes.back().text, refusedM);
      EXPECT_EQ(m->text(), QStringLiteral("400"));
      EXPECT_EQ(Record(1).elements[ToolAC::kM], before.elements[ToolAC::kM]);
      EXPECT_FALSE(ToolAC::Repository().HasChanged);
      EXPECT_EQ(fileHash(), fileBefore);
    }
    // Corrected: stored, and the same close asks about the changes (No) and hides.
    m->setText(QStringLiteral("10"));
    w.ValidateElement(ToolAC::kM);
    EXPECT_EQ(Record(1).elements[ToolAC::kM], 10);
    script.answers = {System::Answer::No};
    const size_t told = script.boxes.size();
    row.close(w);
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(script.boxes.size(), told + 1);
    EXPECT_EQ(script.boxes.back().text, Messages::Text(712));
    EXPECT_EQ(fileHash(), fileBefore);
    script.boxes.clear();
    script.answers.clear();
  }
}

TEST_F(EditingTest, StepBoxTakesWholeCountsUpTo31999) {
  struct Case {
    const char* text;
    bool accepted;
    int16_t stored;
  };
  const Case kCases[] = {{"0", true, 0},      {"+12", true, 12},    {"", true, 0},       {"31999", true, 31999},
                         {"-3", false, 7},    {"32000", false, 7},  {"12-", false, 7},   {"1.5", false, 7},
                         {"99999999999999999999", false, 7}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    AcRecord r = MakeRecord(true, "Ceres", 1);
    r.trajectorySteps = 7;
    fmToolAC& w = Open({r});
    script.boxes.clear();
    auto* box = Child<QLineEdit>("txtACNbSteps");
    ASSERT_EQ(box->text(), QStringLiteral("7"));
    w.BoxGotFocus(box);
    box->setText(QString::fromLatin1(c.text));
    w.ValidateSteps();
    EXPECT_EQ(Record(1).trajectorySteps, c.stored);
    if (c.accepted) {
      EXPECT_TRUE(script.boxes.empty());
    } else {
      ASSERT_EQ(script.boxes.size(), 1u);
      EXPECT_EQ(script.boxes[0].text, Messages::Text(540));
      EXPECT_EQ(box->text(), QStringLiteral("7"));
    }
  }
}

TEST_F(EditingTest, TrajectoryDatesReachEverySelectedRecord) {
  std::vector<AcRecord> records;
  for (const char* name : {"A", "B", "C"}) records.push_back(MakeRecord(true, name, -1));
  fmToolAC& w = Open(records);
  Select({0, 1, 2});
  auto* start = Child<QLineEdit>("txtACTrajectory_0");
  // Several selected: the element boxes are disabled.
  EXPECT_FALSE(Child<QLineEdit>("txtACOE_3")->isEnabled());
  w.BoxGotFocus(start);
  start->setText(QStringLiteral("2451545.5"));
  w.ValidateTrajectoryDate(0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Record(i).trajectoryStart, 2451545.5) << i;
  EXPECT_TRUE(ToolAC::Repository().HasChanged);
  EXPECT_EQ(Child<QLabel>("lblACTrajectory_0")->text(), QStringLiteral("02/01/2000 00:00:00"));
  // All three hold it already: nothing changes.
  ToolAC::Repository().HasChanged = false;
  w.ValidateTrajectoryDate(0);
  EXPECT_FALSE(ToolAC::Repository().HasChanged);
  // A text that is not a date is refused, the records keep their start.
  w.BoxGotFocus(start);
  start->setText(QStringLiteral("soon"));
  w.ValidateTrajectoryDate(0);
  EXPECT_EQ(start->text(), QStringLiteral("2451545.5"));
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, Messages::Text(539));
  EXPECT_EQ(Record(2).trajectoryStart, 2451545.5);
}

TEST_F(EditingTest, NumbersAreReadInTheUsersLocale) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)});
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto* start = Child<QLineEdit>("txtACTrajectory_0");
  start->setText(QStringLiteral("2451545,5"));
  w.ValidateTrajectoryDate(0);
  auto* e = Child<QLineEdit>("txtACOE_3");
  e->setText(QStringLiteral("0,25"));
  w.ValidateElement(ToolAC::kE);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(Record(1).trajectoryStart, 2451545.5);
  EXPECT_EQ(Record(1).elements[ToolAC::kE], 0.25);
  EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EditingTest, FocusLeavingABoxValidatesItBeforeTheClick) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1), MakeRecord(true, "Vesta", 4)});
  QApplication::setActiveWindow(&w);
  w.activateWindow();
  if (!QTest::qWaitForWindowActive(&w)) GTEST_SKIP() << "no window activation on this platform";
  auto* e = Child<QLineEdit>("txtACOE_3");
  e->setFocus();
  e->setText(QStringLiteral("0.3"));
  // A click on the list moves the focus first: the edit reaches Ceres, not
  // the entry clicked.
  QListWidget* list = List();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(Record(1).elements[ToolAC::kE], 0.3);
  EXPECT_EQ(Record(2).elements[ToolAC::kE], 0.08);
  EXPECT_EQ(list->currentRow(), 1);
  // A refused text comes back as it was when the box got the focus.
  e->setFocus();
  e->setText(QString());
  Child<QPushButton>("cmdACapply")->setFocus();
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, Messages::Text(513));
  EXPECT_EQ(e->text(), ToolAC::DoubleText(0.08));
  // Pictures take no focus: a click on one validates nothing.
  EXPECT_EQ(Child<QPushButton>("imgACOEEpoch")->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Child<QPushButton>("cmdPaste")->focusPolicy(), Qt::NoFocus);
}

TEST_F(EditingTest, UnitComboWithoutUnitWritesNothing) {
  AcRecord a = MakeRecord(true, "A"), b = MakeRecord(true, "B");
  a.trajectoryUnit = 2;
  b.trajectoryUnit = 5;
  fmToolAC& w = Open({a, b});
  Select({0, 1});
  auto* unit = Child<QComboBox>("cmbACTypesStep");
  EXPECT_EQ(unit->currentIndex(), -1);
  w.ValidateUnit();
  EXPECT_EQ(Record(1).trajectoryUnit, 2);
  EXPECT_EQ(Record(2).trajectoryUnit, 5);
  EXPECT_FALSE(ToolAC::Repository().HasChanged);
  unit->setCurrentIndex(4);
  w.ValidateUnit();
  EXPECT_EQ(Record(1).trajectoryUnit, 4);
  EXPECT_EQ(Record(2).trajectoryUnit, 4);
  EXPECT_TRUE(ToolAC::Repository().HasChanged);
}

TEST_F(EditingTest, PositionBoxComputesOrClearsThePlace) {
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)});
  auto* position = Child<QCheckBox>("chkACDisplayPosition");
  position->click();
  EXPECT_EQ(Record(1).showPosition, 1);
  EXPECT_FLOAT_EQ(Record(1).ra, 1.0f);
  EXPECT_EQ(Child<QLineEdit>("txtMag")->text(), QStringLiteral("9.0"));
  EXPECT_TRUE(ToolAC::Repository().HasChanged);
  // The library cannot place it: no message, empty place boxes.
  library_->position = [](int16_t, int16_t, const double*, float, float, int16_t, double,
                                   const ObservingSite*, double, double, double, double, int16_t, double, const char*,
                                   float*, float*, float*, float*, float*, double*) -> int16_t { return -1; };
  position->click();  // cleared
  EXPECT_EQ(Record(1).ra, ToolAC::kNoValue);
  position->click();  // ticked, not computable
  EXPECT_EQ(Record(1).showPosition, 1);
  EXPECT_EQ(Record(1).magnitude, ToolAC::kNoValue);
  for (const char* name : {"txtRA", "txtDE", "txtMag"}) EXPECT_TRUE(Child<QLineEdit>(name)->text().isEmpty()) << name;
  EXPECT_TRUE(script.boxes.empty());
  (void)w;
}

TEST_F(EditingTest, TrajectoryBoxAndItsGoTo) {
  AcRecord r = MakeRecord(true, "Ceres", 1);
  r.trajectoryStart = 2451600, r.trajectoryEnd = 2451545, r.trajectorySteps = 5;  // start after end
  fmToolAC& w = Open({r});
  auto* trajectory = Child<QCheckBox>("chkACDisplayTrajectory");
  auto* go = Child<QPushButton>("cmdACTrajectorygoto");
  EXPECT_FALSE(go->isEnabled());
  trajectory->click();
  EXPECT_EQ(Record(1).showTrajectory, 1);
  EXPECT_TRUE(go->isEnabled());
  EXPECT_EQ(Record(1).trajectoryStart, 2451600);  // stored as it was typed

  struct Case {
    const char* name;
    double start, end;
    int16_t steps;
    bool sunKnown, placeKnown;
    int message;  // 0: the chart is centred
  };
  const Case kCases[] = {
      {"start after end", 2451600, 2451545, 5, true, true, 685},
      {"no step", 2451545, 2451600, 0, true, true, 685},
      {"no start", 0, 2451600, 5, true, true, 685},
      {"ephemeris unreadable", 2451545, 2451600, 5, false, true, 891},
      {"place not computable", 2451545, 2451600, 5, true, false, 891},
      {"usable", 2451545, 2451600, 5, true, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    script.boxes.clear();
    chart = {};
    Record(1).trajectoryStart = c.start, Record(1).trajectoryEnd = c.end, Record(1).trajectorySteps = c.steps;
    const bool sun = c.sunKnown, place = c.placeKnown;
    library_->sun = [sun](double, const char*, double* ra, double* dec, double* d) {
      *ra = *dec = 0, *d = 1;
      return sun;
    };
    library_->position = [place](int16_t, int16_t, const double*, float, float, int16_t, double,
                                         const ObservingSite*, double, double, double, double, int16_t, double,
                                         const char*, float* ra, float* dec, float* x, float* y, float* m,
                                         double*) -> int16_t {
      *ra = 2.0f, *dec = -0.25f, *x = *y = 0, *m = 8;
      return place ? 0 : -1;
    };
    const AcRecord before = Record(1);
    w.TrajectoryGoto();
    if (c.message) {
      ASSERT_EQ(script.boxes.size(), 1u);
      EXPECT_EQ(script.boxes[0].text, Messages::Text(c.message));
      EXPECT_EQ(script.boxes[0].title, Messages::Text(c.message == 685 ? 504 : 573));
      EXPECT_EQ(chart.centres, 0);
    } else {
      EXPECT_TRUE(script.boxes.empty());
      EXPECT_EQ(chart.centres, 1);
      EXPECT_FLOAT_EQ(chart.ra, 2.0f);
      EXPECT_FLOAT_EQ(chart.dec, -0.25f);
    }
    EXPECT_EQ(Record(1).ra, before.ra);  // the record is not changed
  }
}

TEST_F(EditingTest, DatePicturesAndTodayButton) {
  SiteDate::Date() = ChartDate{15, 3, 2004, 6, 0, 0, 0.0};
  const double chartJd = JulianDay(2004, 3, 15, 6);
  AcRecord comet = MakeRecord(false, "C/2004 Q2");
  comet.elements[ToolAC::kT] = 2453000.25;
  Param::Int(Param::Ac_asteroid) = 0;
  fmToolAC& w = Open({comet});
  auto* t = Child<QLineEdit>("txtACOE_7");
  ASSERT_TRUE(t->isEnabled());

  struct Case {
    const char* name;
    const char* text;  // the box before the click
    std::optional<double> answer;
    double startsFrom;
    double stored;  // T afterwards
  };
  const Case kCases[] = {
      {"from the box's day", "2453000.25", 2453100.5, 2453000.25, 2453100.5},
      {"empty box starts on the chart date", "", 2453200.5, chartJd, 2453200.5},
      {"no number starts on the chart date", "x", 2453300.5, chartJd, 2453300.5},
      {"cancel takes a number typed before", "2453400.75", std::nullopt, 2453400.75, 2453400.75},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    t->setText(QString::fromLatin1(c.text));
    pickAnswer = c.answer;
    w.ElementDateClick(ToolAC::kT);
    EXPECT_DOUBLE_EQ(pickedFrom, c.startsFrom);
    EXPECT_DOUBLE_EQ(Record(1).elements[ToolAC::kT], c.stored);
  }

  // A trajectory picture: the box validated at once, for the selection.
  pickAnswer = 2453100.5;
  Child<QLineEdit>("txtACTrajectory_1")->clear();
  w.TrajectoryDateClick(1);
  EXPECT_DOUBLE_EQ(pickedFrom, chartJd);
  EXPECT_EQ(Record(1).trajectoryEnd, 2453100.5);
  EXPECT_FALSE(Child<QLabel>("lblACTrajectory_1")->text().isEmpty());

  // "!": 0 h of the clock's date, taken by the records only when the box is
  // validated.
  SiteDate::SetClock([] {
    SiteDate::ClockReading c;
    c.year = 2010, c.month = 7, c.day = 4, c.hour = 23, c.minute = 30;
    c.utcYear = 2010, c.utcMonth = 7, c.utcDay = 4, c.utcHour = 21, c.utcMinute = 30;
    return c;
  });
  auto* start = Child<QLineEdit>("txtACTrajectory_0");
  w.CurrentDateClick(0);
  EXPECT_TRUE(start->text().endsWith(QStringLiteral(".5"))) << start->text().toStdString();
  EXPECT_DOUBLE_EQ(start->text().toDouble(), JulianDay(2010, 7, 4));
  EXPECT_EQ(Child<QLabel>("lblACTrajectory_0")->text(), QStringLiteral("04/07/2010 00:00:00"));
  EXPECT_EQ(Record(1).trajectoryStart, 0);
  w.ValidateTrajectoryDate(0);
  EXPECT_DOUBLE_EQ(Record(1).trajectoryStart, JulianDay(2010, 7, 4));
  EXPECT_TRUE(script.boxes.empty());
}

TEST_F(EditingTest, ResetClearsTheTrajectoryOfTheSelection) {
  AcRecord a = MakeRecord(true, "A"), b = MakeRecord(true, "B");
  for (AcRecord* r : {&a, &b}) {
    r->trajectoryStart = 2451545, r->trajectoryEnd = 2451600, r->trajectorySteps = 4, r->trajectoryUnit = 6;
  }
  fmToolAC& w = Open({a, b});
  Select({0, 1});
  Child<QPushButton>("cmdACTrajectoryReset")->click();
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(Record(i).trajectoryStart, 0);
    EXPECT_EQ(Record(i).trajectoryEnd, 0);
    EXPECT_EQ(Record(i).trajectorySteps, 0);
    EXPECT_EQ(Record(i).trajectoryUnit, 3);
  }
  EXPECT_TRUE(Child<QLabel>("lblACTrajectory_0")->text().isEmpty());
  EXPECT_TRUE(Child<QLabel>("lblACTrajectory_1")->text().isEmpty());
  EXPECT_TRUE(script.boxes.empty());
  (void)w;
}

TEST_F(EditingTest, TrajectoryNoneByScope) {
  struct Case {
    const char* name;
    int scope;
    bool ok;
    std::array<uint8_t, 4> after;  // listed asteroid, hidden asteroid, comet, second listed asteroid
  };
  const Case kCases[] = {
      {"the list", 0, true, {0, 1, 1, 0}},
      {"the whole database, hidden records too", 1, true, {0, 0, 0, 0}},
      {"the asteroids", 2, true, {0, 0, 1, 0}},
      {"the comets", 3, true, {1, 1, 0, 1}},
      {"cancelled", 1, false, {1, 1, 1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<AcRecord> records = {MakeRecord(true, "Ceres", 1), MakeRecord(true, "Hidden", 2),
                                     MakeRecord(false, "Halley"), MakeRecord(true, "Cybele", 65)};
    for (AcRecord& r : records) r.showTrajectory = 1;
    Param::Int(Param::Ac_filter_a_on_name) = 1;
    Param::Txt(Param::Ac_filter_a_name) = QStringLiteral("c");  // hides "Hidden"
    fmToolAC& w = Open(records);
    ASSERT_EQ(ToolAC::State().AcListCount, 2);  // "Hidden" is filtered out
    const int scope = c.scope;
    const bool ok = c.ok;
    onDialog = [scope, ok](QDialog& d) {
      auto& select = dynamic_cast<fmToolACselect&>(d);
      EXPECT_EQ(select.windowTitle(), Messages::Text(850));
      Child<QRadioButton>(select, QStringLiteral("optClear_%1").arg(scope).toLatin1())->setChecked(true);
      if (ok) select.Ok();
      else select.Cancel();
    };
    w.TrajectoryNone();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Record(i + 1).showTrajectory, c.after[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(ToolAC::Repository().HasChanged, c.ok);
    if (c.ok) {
      EXPECT_EQ(Param::Int(Param::Ac_trajectory_none_index), c.scope);
    }
  }
}

TEST_F(EditingTest, OfferDisplayOptions) {
  using A = System::Answer;
  struct Case {
    const char* name;
    int16_t ac, paths;
    bool position, trajectory;  // some listed record has it
    std::vector<A> answers;
    std::vector<int> asked;  // messages, in order
    bool result;
    int16_t acAfter, pathsAfter;
  };
  const Case kCases[] = {
      {"both layers on", 1, 1, true, true, {}, {}, false, 1, 1},
      {"no to both", 0, 0, true, true, {A::No, A::No}, {5284, 5282}, false, 0, 0},
      {"yes to positions", 0, 1, true, true, {A::Yes}, {5284}, true, 1, 1},
      {"yes to trajectories", 1, 0, true, true, {A::Yes}, {5282}, true, 1, 1},
      {"nothing shown", 0, 0, false, false, {}, {}, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AcRecord first = MakeRecord(true, "A"), second = MakeRecord(true, "B");
    second.showPosition = c.position ? 1 : 0;
    second.showTrajectory = c.trajectory ? 1 : 0;
    fmToolAC& w = Open({first, second});
    Select({0});  // the flags are looked for in every listed record
    Param::Int(Param::Solsys_ac) = c.ac;
    Param::Int(Param::Solsys_paths) = c.paths;
    script.boxes.clear();
    script.answers.assign(c.answers.begin(), c.answers.end());
    chart = {};
    EXPECT_EQ(w.OfferDisplayOptions(), c.result);
    ASSERT_EQ(script.boxes.size(), c.asked.size());
    for (size_t k = 0; k < c.asked.size(); ++k) {
      EXPECT_EQ(script.boxes[k].text, Messages::Text(c.asked[k]));
      EXPECT_EQ(script.boxes[k].title, Messages::Text(5283));
    }
    EXPECT_EQ(Param::Int(Param::Solsys_ac), c.acAfter);
    EXPECT_EQ(Param::Int(Param::Solsys_paths), c.pathsAfter);
    // A layer switched on shows its toolbar button pressed; nothing else runs.
    EXPECT_EQ(chart.buttons.size(), static_cast<size_t>((c.acAfter != c.ac) + (c.pathsAfter != c.paths)));
    EXPECT_EQ(chart.recomputes, 0);
  }
}

TEST_F(EditingTest, DisplayNumbersRebuildsTheList) {
  Param::Int(Param::Ac_display_num) = 1;
  fmToolAC& w = Open({MakeRecord(true, "Ceres", 1)});
  EXPECT_EQ(List()->item(0)->text(), QStringLiteral("(1) Ceres"));
  Child<QCheckBox>("chkACdisplayNum")->click();
  EXPECT_EQ(Param::Int(Param::Ac_display_num), 0);
  EXPECT_EQ(List()->item(0)->text(), QStringLiteral("Ceres"));
  EXPECT_FALSE(ToolAC::Repository().HasChanged);
  (void)w;
}

}  // namespace

// The shared dialogs of the main window: field-marker geometry, the field
// dialog's boxes, the month calendar, the date picker, toolbar customising,
// the about box, dialog mechanics and the configuration save question.
#include <gtest/gtest.h>

#include <ctime>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "chart/ChartTables.h"
#include "chart/ViewState.h"
#include "mainwindow/DialogCommands.h"
#include "mainwindow/DialogLogic.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Help.h"
#include "mainwindow/fmAbout.h"
#include "mainwindow/fmDateTime.h"
#include "mainwindow/fmDirectory.h"
#include "mainwindow/fmField.h"
#include "mainwindow/fmFieldMarkers.h"
#include "mainwindow/MainLogic.h"
#include "mainwindow/fmToolbar.h"
#include "mainwindow/stCalendar.h"
#include "platform/files/WholeFile.h"
#include "platform/registry/Registry.h"
#include "settings/ConfigFile.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/SiteDateUpdate.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace {

// Takes the place of the program's message boxes. Show files a copy of the box and returns at once
// with the preset answer, so a test runs through a question without anyone clicking, then reads
// from boxes what was asked and in which order.
class RecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return answer;
  }
  std::vector<System::MessageBox> boxes;
  // Set this before the click that raises the question; it is given to whatever box comes next and
  // stays in force until changed.
  System::Answer answer = System::Answer::Ok;
};

// Gives a test default settings, the C locale and a recording sink. Toolbar flags and the picker's
// record are not touched here, so tests that depend on them fill them first.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink goes in before the settings are set up, so a message raised during that work is
    // recorded too. The former sink is kept for TearDown.
    previous_ = System::SetMessageSink(&sink_);
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override {
    // sink_ dies with the fixture; leaving it installed would let a later message reach a
    // destroyed object.
    System::SetMessageSink(previous_);
    // MarkerValidationAndOkComputes ends with the German locale still set, and the default locale
    // is shared by the whole process.
    QLocale::setDefault(QLocale::c());
  }
  RecordingSink sink_;
  System::MessageSink* previous_ = nullptr;
};

// Delivers a key press with no release and no modifiers. sendEvent returns only after the event
// has been handled, so the checks that follow can read the outcome immediately. Qt passes a key
// event that the widget ignores on to its parent.
void PressKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
}

// ---- Field-marker geometry ----------------------------------------------

struct GeometryCase {
  const char* name;
  DialogLogic::FieldMarkerInputs in;
  // Expected angles in radians; the digit is the marker's index in SizeX and SizeY. In the cases
  // below, index 0 is computed from the optics and index 1 from a preset.
  float sizeX0, sizeY0, sizeX1;
  float guideOffsetX, guideOffsetY, guideSizeX, guideSizeY;
};

// A 2 m focal length with a 25 mm eyepiece magnifies 2000 / 25 = 80 times, so an apparent field of
// 50 degrees covers 50 / 80 = 0.625 degrees, or 0.0109083 radians. The barlow argument is a
// choice, not a factor: 0 is none, 1 is 2x and 2 is 4x.
DialogLogic::FieldMarkerInputs Eyepiece(int16_t barlow) {
  DialogLogic::FieldMarkerInputs in;
  in.eyepiece0 = 1;
  in.eyepieceFoc = 2;
  in.eyepieceEfoc = 25;
  in.eyepieceEfield = 50;
  in.barlow = barlow;
  return in;
}

TEST(FieldMarkerGeometry, PublishedCases) {
  // The finder's focal length is in centimetres: 200 mm / 25 mm = 8 times, and 50 / 8 = 6.25
  // degrees = 0.109083 radians.
  DialogLogic::FieldMarkerInputs finder;
  finder.type = 1;
  finder.finder0 = 1;
  finder.finderFoc = 20;
  finder.finderEfoc = 25;
  finder.finderEfield = 50;
  // At 1 m, the 36 mm side gives 2 atan(36 / 2000) = 0.0359961. The guider's sides follow the same
  // rule, 2 atan(6 / 2000) = 0.00599998, but its offsets are single arctangents: atan(20 / 2000) =
  // 0.00999967 and atan(10 / 2000) = 0.00499996.
  DialogLogic::FieldMarkerInputs ccd;
  ccd.type = 2;
  ccd.ccd0 = 1;
  ccd.ccdFoc = 1;
  ccd.ccdX = 36;
  ccd.ccdY = 24;
  ccd.guideDx = 20;
  ccd.guideDy = 10;
  ccd.guideX = 6;
  ccd.guideY = 4;
  // The first three numbers are degrees, minutes and seconds: 0 degrees 30 minutes is 0.00872665
  // radians. The -1 marks an empty seconds box and adds nothing.
  DialogLogic::FieldMarkerInputs preset;
  preset.eyepiece1 = 1;
  preset.eyepiecePresets = {0, 30, -1, -1, -1, -1};
  // Copied once ccd is complete, so just the X distance differs. That single -1 must clear both
  // offsets and both guider sizes although the other guider inputs still hold values.
  DialogLogic::FieldMarkerInputs noGuide = ccd;
  noGuide.guideDx = -1;
  // Values: worked examples of the field-marker geometry (true field =
  // apparent field / magnification; sensor angle = 2 atan(side / 2f)).
  const GeometryCase cases[] = {
      {"2 m, 25 mm, 50 deg, no Barlow", Eyepiece(0), 0.0109083f, 0, 0, 0, 0, 0, 0},
      {"2x Barlow halves it", Eyepiece(1), 0.00545415f, 0, 0, 0, 0, 0, 0},
      {"4x Barlow quarters it", Eyepiece(2), 0.00272708f, 0, 0, 0, 0, 0, 0},
      {"finder 20 cm", finder, 0.109083f, 0, 0, 0, 0, 0, 0},
      {"36 x 24 mm at 1 m with guider", ccd, 0.0359961f, 0.0239988f, 0, 0.00999967f, 0.00499996f, 0.00599998f,
       0.00399999f},
      {"guide distance -1: no guider", noGuide, 0.0359961f, 0.0239988f, 0, 0, 0, 0, 0},
      {"preset 0, 30, -1", preset, 0, 0, 0.00872665f, 0, 0, 0, 0},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fm = DialogLogic::ComputeFieldMarkers(c.in);
    // The tolerance grows with the value because 6.25 degrees is 0.10908308 radians, about 8e-8
    // away from its six-digit reference, which a fixed 5e-8 would reject. The 1e-9 leaves some
    // room where the expected size is 0.
    EXPECT_NEAR(fm.SizeX[0], c.sizeX0, 5e-6 * c.sizeX0 + 1e-9);  // references carry six significant digits
    EXPECT_NEAR(fm.SizeY[0], c.sizeY0, 5e-8);
    EXPECT_NEAR(fm.SizeX[1], c.sizeX1, 5e-8);
    EXPECT_NEAR(fm.GuideOffsetX, c.guideOffsetX, 5e-9);
    EXPECT_NEAR(fm.GuideOffsetY, c.guideOffsetY, 5e-9);
    EXPECT_NEAR(fm.GuideSizeX, c.guideSizeX, 5e-9);
    EXPECT_NEAR(fm.GuideSizeY, c.guideSizeY, 5e-9);
  }
}

TEST(FieldMarkerGeometry, LabelsAndAbsentMarkers) {
  DialogLogic::FieldMarkerInputs in = Eyepiece(0);
  in.eyepieceEfoc = -1;  // empty box
  in.eyepieceLabel1 = "25 mm";
  in.eyepiece1 = 1;
  in.eyepiecePresets = {0, 0, 0, -1, -1, -1};
  auto fm = DialogLogic::ComputeFieldMarkers(in);
  EXPECT_EQ(fm.Label[0], "25 mm");  // label set, size not
  EXPECT_EQ(fm.SizeX[0], 0.0f);
  EXPECT_EQ(fm.SizeX[1], 0.0f);  // 0, 0, 0 is no marker
  EXPECT_TRUE(fm.Label[1].isEmpty());
  in.type = 1;  // the finder kind ignores the eyepiece inputs
  // The eyepiece is made valid again, so the 0 that follows can come only from the chosen kind and
  // not from an empty box.
  in.eyepieceEfoc = 25;
  fm = DialogLogic::ComputeFieldMarkers(in);
  EXPECT_EQ(fm.SizeX[0], 0.0f);
  // A magnification beyond single precision leaves the marker absent.
  DialogLogic::FieldMarkerInputs tiny = Eyepiece(0);
  // 100 m is 100000 mm; divided by 1e-38 that is a magnification of 1e43, while a float ends near
  // 3.4e38.
  tiny.eyepieceEfoc = 1e-38f;
  tiny.eyepieceFoc = 100;
  EXPECT_EQ(DialogLogic::ComputeFieldMarkers(tiny).SizeX[0], 0.0f);
  DialogLogic::FieldMarkerInputs huge = Eyepiece(0);
  // The opposite end: 0.001 mm / 3e38 is a magnification near 3e-42, so it is the field, 50
  // divided by that, which leaves the float range. The size must come out as 0, not as infinity.
  huge.eyepieceEfoc = 3e38f;
  huge.eyepieceFoc = 1e-6f;
  EXPECT_EQ(DialogLogic::ComputeFieldMarkers(huge).SizeX[0], 0.0f);
}

TEST(FieldMarkerGeometry, PresetLists) {
  // A list with fewer entries than asked for is dropped whole; the 0 and 30 are not kept and
  // padded.
  EXPECT_EQ(DialogLogic::ParsePresetList("0,30", 6), std::vector<int16_t>(6, -1));
  // With the full count, entries stand on their own: "x" and "1.5" are no whole numbers and become
  // -1, while their neighbours keep their values.
  EXPECT_EQ(DialogLogic::ParsePresetList("0,30,x,1.5,2,3", 6), (std::vector<int16_t>{0, 30, -1, -1, 2, 3}));
  EXPECT_EQ(DialogLogic::FormatPresetList({0, 30, 0, -1, -1, -1}), "0,30,0,-1,-1,-1");
}

// ---- Field dialog boxes --------------------------------------------------

TEST(FieldBox, ReadsPointNumbersRoundedHalfToEven) {
  struct Case { const char* text; int16_t expected; };
  // An exact half goes to the even neighbour, so 6.5 gives 6 and 7.5 gives 8. Blanks inside the
  // text are dropped, reading stops at a comma, text without a number gives 0, and values outside
  // the 16-bit range stop at its ends, even 1e999.
  const Case cases[] = {
      {"7.5", 8}, {"6.5", 6}, {"12.5", 12}, {"13.5", 14}, {"", 0}, {"abc", 0}, {" 1 2 ", 12},
      {"-5", -5}, {"3,7", 3}, {"2.5e1", 25}, {"99999", 32767}, {"-99999", -32768}, {"1e999", 32767},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogLogic::ReadFieldBox(c.text), c.expected) << c.text;
  // The user's locale plays no part.
  QLocale::setDefault(QLocale(QLocale::German));
  // German writes the decimal sign as a comma, so a reader that followed the locale would not take
  // "7.5" as seven and a half.
  EXPECT_EQ(DialogLogic::ReadFieldBox("7.5"), 8);
  EXPECT_EQ(DialogLogic::ReadFieldBox("13.5"), 14);
  QLocale::setDefault(QLocale::c());
}

TEST_F(DialogTest, FieldApplyAndNegativeZero) {
  fmField& f = fmField::Instance();
  f.show();
  // With the square option on, the height is taken from the width boxes, which is why no Y box is
  // filled below.
  Param::Int(Param::Field_square) = 1;
  f.txtRAh->setText("5");
  f.txtRAm->setText("7.5");
  f.txtRAs->setText("6.5");
  // An integer cannot hold minus zero, so the sign of -0 degrees 30 minutes is carried by
  // De_negzero next to De_d = 0. Without it, the declination would turn north.
  f.txtDEd->setText("-0");
  f.txtDEm->setText("30");
  f.txtDEs->setText("0");
  f.txtFieldValueXd->setText("12.5");
  f.txtFieldValueXm->setText("13.5");
  f.txtFieldValueXs->setText("0");
  f.cmdFieldDefApplyClick();
  EXPECT_EQ(Param::Int(Param::Ra_m), 8);
  EXPECT_EQ(Param::Int(Param::Ra_s), 6);
  EXPECT_EQ(Param::Int(Param::De_d), 0);
  EXPECT_EQ(Param::Int(Param::De_negzero), 1);
  EXPECT_EQ(Param::Int(Param::Field_x_d), 12);
  // ReadFieldBox alone would round 13.5 to 14; the 13 shows that the text is cut before the number
  // is read.
  EXPECT_EQ(Param::Int(Param::Field_y_m), 13);  // square: Y from the X boxes (2 characters kept)
  f.hide();
  // Showing the dialog again fills the boxes from the settings, so "-0" has to be put together
  // from De_d and De_negzero.
  f.show();
  EXPECT_EQ(f.txtDEd->text(), "-0");
  // The degrees box still holds "-0", but with minutes and seconds at 0 no sign is left to keep
  // and the flag must clear.
  f.txtDEm->setText("0");
  f.cmdFieldDefApplyClick();
  EXPECT_EQ(Param::Int(Param::De_negzero), 0);  // exact 0 degrees
  f.hide();
}

// A box holding no number gets its own range message; it once read as 0
// and gave "Field cannot be equal to 0 degrees" for "abc".
TEST_F(DialogTest, FieldBoxWithoutANumberGetsItsRangeMessage) {
  fmField& f = fmField::Instance();
  f.show();
  Param::Int(Param::Field_square) = 1;
  // A refused definition must leave the settings as they were. The comparison holds only while the
  // refused cases run before the one that is applied, since that one stores 12.
  const int16_t fieldBefore = Param::Int(Param::Field_x_d);
  struct Case {
    QLineEdit* box;
    const char* text;
    int message;  // 0: applied without a box
  };
  const Case cases[] = {{f.txtFieldValueXd, "abc", 13}, {f.txtFieldValueXm, "x1", 14}, {f.txtRAh, "h", 7},
                        {f.txtDEs, "--", 12},           {f.txtFieldValueXd, " 12", 0}};
  for (const Case& c : cases) {
    // Puts valid values back in the boxes, so the one overwritten below is the sole reason for a
    // refusal. The field is 20 degrees to stay clear of the zero-field message.
    f.txtRAh->setText("5");
    f.txtRAm->setText("0");
    f.txtRAs->setText("0");
    f.txtDEd->setText("10");
    f.txtDEm->setText("0");
    f.txtDEs->setText("0");
    f.txtFieldValueXd->setText("20");
    f.txtFieldValueXm->setText("0");
    f.txtFieldValueXs->setText("");
    c.box->setText(QString::fromLatin1(c.text));
    sink_.boxes.clear();
    f.cmdFieldDefApplyClick();
    if (c.message == 0) {
      // Applied: no range or zero-field message (the chart's own may follow).
      for (const auto& box : sink_.boxes) {
        // Other boxes are allowed here, so the sink is not required to be empty; only these
        // message numbers would mean the definition was refused.
        for (int id = 7; id <= 17; ++id) EXPECT_NE(box.text, Messages::Text(id)) << c.text;
      }
      EXPECT_EQ(Param::Int(Param::Field_x_d), 12) << c.text;
    } else {
      // Exactly one box: the first bad entry ends the check, and no zero-field message may follow
      // it. The assertion also guards the access to boxes[0].
      ASSERT_EQ(sink_.boxes.size(), 1u) << c.text;
      EXPECT_EQ(sink_.boxes[0].text, Messages::Text(c.message)) << c.text;
      EXPECT_EQ(Param::Int(Param::Field_x_d), fieldBefore) << c.text;
    }
  }
  f.hide();
}

TEST_F(DialogTest, FieldEscClosesAndRestoresTitleBarUnloads) {
  fmField& f = fmField::Instance();
  Param::Int(Param::Ra_h) = 3;
  FieldDialog::TakeAppliedFieldDefinition();
  f.show();
  f.txtRAh->setText("30");  // rejected by the view check
  f.cmdFieldDefApplyClick();
  ASSERT_FALSE(sink_.boxes.empty());
  // The rejected hour is already in the settings after the message, which is what gives Esc
  // something to undo.
  EXPECT_EQ(Param::Int(Param::Ra_h), 30);
  PressKey(&f, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  // Esc brings back the 3 stored before the dialog was shown, not the last value typed or applied.
  EXPECT_EQ(Param::Int(Param::Ra_h), 3);
  EXPECT_EQ(Param::Int(Param::Field_displayed_at_launch), 0);
  f.show();
  // Closing by the title bar differs from Esc in two ways checked here: the dialog stays marked
  // for display at the next launch, and its loaded flag drops to 0.
  f.close();  // the title bar's close box
  EXPECT_EQ(Param::Int(Param::Field_displayed_at_launch), 1);
  EXPECT_EQ(f.LoadedFlag(), 0);
}

TEST_F(DialogTest, FieldEnterMovesFocusAndNeverApplies) {
  fmField& f = fmField::Instance();
  f.show();
  f.activateWindow();
  const int16_t before = Param::Int(Param::Ra_h);
  f.txtRAh->setText("1");
  f.txtRAs->setFocus();
  // Return goes to the last right ascension box. It may move the focus to the Apply button but
  // must not press it.
  PressKey(f.txtRAs, Qt::Key_Return);
  EXPECT_EQ(Param::Int(Param::Ra_h), before);  // not applied
  // The last alternative accepts a run in which no widget has the focus, as happens when the
  // window system does not activate the window.
  EXPECT_TRUE(f.cmdFieldDefApply->hasFocus() || QApplication::focusWidget() == f.cmdFieldDefApply ||
              !QApplication::focusWidget());
  // Qt makes push buttons in a dialog auto-default unless told otherwise, and such a button is
  // clicked by Enter from a text box. One button left that way would bring the unwanted click
  // back.
  for (QPushButton* b : f.findChildren<QPushButton*>()) EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
  f.hide();
}

TEST_F(DialogTest, ActivationFromAnotherProgramKeepsTypedText) {
  fmField& f = fmField::Instance();
  f.show();
  f.txtRAh->setText("typed");
  // The argument tells whether the activation came from another window of this program. Only then
  // can the settings have changed under the dialog, so only then are the boxes refilled and typed
  // text replaced.
  f.WindowActivated(false);  // back from another program
  EXPECT_EQ(f.txtRAh->text(), "typed");
  f.WindowActivated(true);  // from another window of the program
  EXPECT_EQ(f.txtRAh->text(), QString::number(Param::Int(Param::Ra_h)));
  f.hide();
}

// ---- Field markers dialog ------------------------------------------------

TEST_F(DialogTest, FirstOpeningKeepsPresetBOfTheSetting) {
  // Regression: the first switch to the stored choice B stored A's boxes into B.
  Param::Txt(Param::Fm_eyepiece_dms) = "0,30,0,1,0,0";
  // The setting holds two triples, A in the first three numbers and B in the last three; 1 selects
  // B.
  Param::Int(Param::Fm_eyepiece_opt) = 1;
  fmFieldMarkers m;
  m.show();
  EXPECT_TRUE(m.Kind(0).optB->isChecked());
  // Boxes 3 to 5 show the triple of the selected choice, so box 3 has to hold the 1 of "1,0,0" and
  // not A's 0.
  EXPECT_EQ(m.txtEyepiece[3]->text(), "1");
  m.cmdOkClick();
  EXPECT_EQ(Param::Txt(Param::Fm_eyepiece_dms), "0,30,0,1,0,0");
}

TEST_F(DialogTest, MarkerPresetSwitchKeepsWhatWasTyped) {
  fmFieldMarkers m;
  m.show();
  m.txtEyepiece[3]->setText("0");
  m.txtEyepiece[4]->setText("30");
  m.txtEyepiece[5]->setText("0");
  // Leaving A must store its boxes before B's are loaded. B was never filled, so its -1 entries
  // show as empty boxes.
  m.Kind(0).optB->setChecked(true);
  EXPECT_EQ(m.txtEyepiece[4]->text(), "");
  m.Kind(0).optA->setChecked(true);
  EXPECT_EQ(m.txtEyepiece[4]->text(), "30");
  m.cmdOkClick();
  // Ok writes both triples, including the one not on show at the time; the untouched B stays at
  // -1.
  EXPECT_EQ(Param::Txt(Param::Fm_eyepiece_dms), "0,30,0,-1,-1,-1");
}

TEST_F(DialogTest, MarkerValidationAndOkComputes) {
  fmFieldMarkers m;
  m.show();
  m.txtEyepiece[0]->setText("150");
  // A value over the limit raises a message naming that limit, and the box is emptied so the bad
  // number cannot be taken over by Ok.
  m.ValidateBox(m.txtEyepiece[0]);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_TRUE(sink_.boxes[0].text.contains("100"));
  EXPECT_TRUE(m.txtEyepiece[0]->text().isEmpty());
  m.txtCCD[9]->setText("360");
  m.ValidateBox(m.txtCCD[9]);
  EXPECT_TRUE(sink_.boxes.back().text.contains("359.99"));
  // 1e300 is a valid double, so the check has to be made against the range of a float, in which
  // the settings are kept.
  m.txtCCD[12]->setText("1e300");  // beyond single precision: not a number
  m.ValidateBox(m.txtCCD[12]);
  EXPECT_EQ(sink_.boxes.back().text, System::ComposeMessage(814, 0).text);
  // Values in the user's locale.
  QLocale::setDefault(QLocale(QLocale::German));
  m.chkEyepiece[0]->setChecked(true);
  m.txtEyepiece[0]->setText("2");
  m.txtEyepiece[1]->setText("25");
  // The comma is the decimal sign here, unlike in the field dialog, whose boxes ignore the locale.
  // Read correctly, it gives 50 / 160 = 0.3125 degrees with the 2x Barlow, or 0.00545415 radians.
  m.txtEyepiece[2]->setText("50,0");
  m.optBarlow1[1]->setChecked(true);
  m.cmdOkClick();
  EXPECT_FLOAT_EQ(Param::Sng(Param::Fm_eyepiece_efield), 50.0f);
  EXPECT_NEAR(Tables::FieldMarkers().SizeX[0], 0.00545415f, 5e-8);
  EXPECT_EQ(Param::Sng(Param::Fm_ccd_g_x), -1.0f);
}

// ---- Month calendar ------------------------------------------------------

TEST(Calendar, MonthLayoutAndLeapYears) {
  stCalendar cal;
  // Day 1 exists in every month, so the year and month can be set afterwards without meeting an
  // impossible date.
  cal.SetcDay(1);
  cal.SetcYear(2007);
  cal.SetcMonth(1);
  // A day's cell is the day plus this offset. Cells 0 to 6 hold the weekday names, so a month
  // starting on Monday has 1 + 6 = 7 for its first day.
  EXPECT_EQ(cal.FirstCellOffset(), 6);
  EXPECT_EQ(cal.CellText(7).trimmed(), "1");  // Monday 1 January 2007
  EXPECT_EQ(cal.CellText(0).trimmed(), "Mo");
  cal.SetcMonth(7);  // 1 July 2007 is a Sunday
  // Sunday is the last column, so the offset is 12: day 1 falls in cell 13 and day 31 in cell 43,
  // in the seventh row.
  EXPECT_EQ(cal.CellText(13).trimmed(), "1");
  EXPECT_EQ(cal.CellText(43).trimmed(), "31");
  struct Leap { int16_t year; int days; };
  // Century years are leap years only when divisible by 400: 2000 is one, 1900 and 2100 are not.
  for (const Leap& l : {Leap{2000, 29}, Leap{2004, 29}, Leap{1900, 28}, Leap{2100, 28}}) {
    cal.SetcYear(l.year);
    cal.SetcMonth(2);
    EXPECT_EQ(cal.DayCount(), l.days) << l.year;
  }
}

TEST(Calendar, DaySettersAndSelection) {
  stCalendar cal;
  cal.SetcYear(2007);
  cal.SetcMonth(4);
  cal.SetcDay(30);
  // Changing the month puts the day back to 1, even though May has a 30th.
  cal.SetcMonth(5);
  EXPECT_EQ(cal.cDay(), 1);
  cal.SetcMonth(4);
  // A day the month lacks is ignored; it is neither cut to 30 nor carried into May.
  cal.SetcDay(31);  // April has 30 days
  EXPECT_EQ(cal.cDay(), 1);
  // The header length is held between one and three letters: 7 gives "Wed" and -5 gives "W".
  cal.SetViewHeaderChar(7);
  EXPECT_EQ(cal.CellText(2).trimmed(), "Wed");
  cal.SetViewHeaderChar(-5);
  EXPECT_EQ(cal.CellText(2).trimmed(), "W");
  cal.SetViewHeaderChar(3);
  // Seven columns by seven rows, the header and up to six weeks. The presses below are worked out
  // from the cell size, so the widget needs a definite size first.
  cal.resize(7 * 30, 7 * 20);
  // Multiple selection: a press on "Wed" selects every Wednesday only.
  cal.SetSelectionType(1);
  // 2 April 2007 is a Monday. Selecting it beforehand shows that the press on the weekday name
  // replaces the selection instead of adding to it.
  cal.DaySelect(2, true);
  cal.PressAt(cal.CellWidth() * 2.5f, cal.CellHeight() * 0.5f, 1, 0);
  // Weekday counts from Monday as 1, so Wednesday is 3, while its column in the grid is 2.
  for (int16_t d = 1; d <= cal.DayCount(); ++d)
    EXPECT_EQ(cal.IsDaySel(d), stCalendar::Weekday(2007, 4, d) == 3) << d;
  // Single selection, Cancel in DayClicked.
  cal.SetSelectionType(0);
  cal.SetcDay(20);
  bool cancel = true;
  int changes = 0;
  // The handler answers through the pointer, which the calendar reads once the signal returns.
  // Capturing cancel by reference lets the same connection refuse the first press and accept the
  // second.
  QObject::connect(&cal, &stCalendar::DayClicked, [&](int16_t, int16_t, int16_t, bool* c) { *c = cancel; });
  QObject::connect(&cal, &stCalendar::SelChanged, [&] { ++changes; });
  // 1 April 2007 is a Sunday, so the offset is 12 and day 5 sits in cell 17: column 3, row 2.
  // Adding 0.5 to both aims at the middle of the cell.
  const int cell5 = 5 + cal.FirstCellOffset();
  const float x = cal.CellWidth() * (static_cast<float>(cell5 % 7) + 0.5f);
  const float y = cal.CellHeight() * (static_cast<float>(cell5 / 7) + 0.5f);
  cal.PressAt(x, y, 1, 0);
  EXPECT_EQ(cal.cDay(), 20);
  // A cancelled click must leave both the day and the listeners alone; the second press then
  // brings the count to exactly 1.
  EXPECT_EQ(changes, 0);
  cancel = false;
  cal.PressAt(x, y, 1, 0);
  EXPECT_EQ(cal.cDay(), 5);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(cal.IsDaySel(5));
  EXPECT_FALSE(cal.IsDaySel(20));
  // Mark numbers out of range are brought into it, not refused: -2 comes back from CellMarks as 1
  // and 9 as 8.
  cal.DayMarking(5, -2, true);
  cal.DayMarking(6, 9, true);
  EXPECT_EQ(cal.CellMarks(cell5), 1);
  EXPECT_EQ(cal.CellMarks(cell5 + 1), 8);
}

// ---- Date and time picker --------------------------------------------------

TEST_F(DialogTest, PickerSecondsAndOk) {
  // The fraction is cut off, not rounded: 59.6 rounded would be 60, which has no entry in a list
  // running from 0 to 59.
  EXPECT_EQ(DialogLogic::PickerSecondsEntry(59.6), 59);
  EXPECT_EQ(DialogLogic::PickerSecondsEntry(58.5), 58);
  fmDateTime& p = fmDateTime::Instance();
  // The record is shared by callers and the picker, and values left in it would steer the next
  // opening, so it is cleared first.
  DateTimePickerData() = {};
  DateTimePickerData().StartFromJulianDate = -1;
  // Julian days begin at noon, so a whole number means 12:00.
  DateTimePickerData().JulianDate = 2451545.0;  // 2000-01-01 12:00
  p.show();
  EXPECT_EQ(p.stCal->cYear(), 2000);
  EXPECT_EQ(p.cmbTime[0]->currentIndex(), 12);
  p.cmdOkClick();
  EXPECT_EQ(DateTimePickerData().Result, 0);
  EXPECT_DOUBLE_EQ(DateTimePickerData().JulianDate, 2451545.0);
  // Fields start: 30th of a 31-day month, 59.6 s.
  DateTimePickerData().StartFromJulianDate = 0;
  DateTimePickerData().Day = 30;
  DateTimePickerData().Month = 1;
  DateTimePickerData().Year = 1750;
  DateTimePickerData().Seconds = 59.6;
  p.show();
  EXPECT_EQ(p.cmbTime[2]->currentIndex(), 59);
  EXPECT_EQ(p.stCal->cDay(), 30);
  // Kept to show that Cancel changes only Result, which becomes -1, and leaves the caller's date
  // as it was.
  const double jd = DateTimePickerData().JulianDate;
  PressKey(&p, Qt::Key_Escape);
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(DateTimePickerData().Result, -1);
  EXPECT_EQ(DateTimePickerData().JulianDate, jd);
  p.show();
  p.close();  // the title bar: Cancel
  EXPECT_EQ(DateTimePickerData().Result, -1);
}

// "Now" names the chart's own instant: universal time, or the site's legal
// time when the caller's fields are typed so, never the computer's own zone
// (a computer in New York and a site at +2 h put the picker 7 hours off).
TEST_F(DialogTest, PickerNowIsTheChartsNowInTheCallersForm) {
  struct NowCase {
    const char* name;
    int16_t siteLegalTime;  // DateTimePickerRecord::SiteLegalTime
    int16_t localClock;     // Date_local_time
    int day, hour;
  };
  // 2026-12-12 23:10:20 UT; the site at +2 h reads 2026-12-13 01:10:20.
  const NowCase kCases[] = {
      {"universal time, clock read as UT", 0, 0, 12, 23},
      {"universal time, clock read as legal time", 0, 1, 12, 23},
      {"the site's legal time", -1, 0, 13, 1},
      {"the site's legal time, clock read as legal time", -1, 1, 13, 1},
  };
  const QByteArray kept = qgetenv("TZ");
  // Five hours behind universal time, this computer would read 18:10:20, an hour that none of the
  // cases expects. A picker using the computer's zone would therefore fail them all.
  qputenv("TZ", "EST5");
  tzset();
  Param::Int(Param::Predef_loc) = 0;
  Param::Dbl(Param::Delta_gmt) = 2;
  Param::Int(Param::Summer_time) = 0;
  // The site takes up its offset from the settings, so this call has to follow the three
  // assignments above.
  SiteDate::UpdateObservingSite();
  // The clock stands still at a moment so late in the evening that two hours more cross midnight;
  // the day as well as the hour then tells the two time forms apart.
  SiteDate::SetClockInstant([] { return QDateTime(QDate(2026, 12, 12), QTime(23, 10, 20), Qt::UTC); });
  fmDateTime& p = fmDateTime::Instance();
  for (const NowCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Param::Int(Param::Date_local_time) = c.localClock;
    DateTimePickerData() = {};
    DateTimePickerData().SiteLegalTime = c.siteLegalTime;
    p.show();
    p.cmdNowClick();
    EXPECT_EQ(p.stCal->cYear(), 2026);
    EXPECT_EQ(p.stCal->cMonth(), 12);
    EXPECT_EQ(p.stCal->cDay(), c.day);
    EXPECT_EQ(p.cmbTime[0]->currentIndex(), c.hour);
    EXPECT_EQ(p.cmbTime[1]->currentIndex(), 10);
    EXPECT_EQ(p.cmbTime[2]->currentIndex(), 20);
    p.cmdCancelClick();
  }
  // An empty function lets the real clock run again for the tests that follow.
  SiteDate::SetClockInstant({});
  // A null result means TZ was not set at all, which is not the same as set but empty, so it is
  // removed again. tzset then makes the C library reread it.
  if (kept.isNull()) qunsetenv("TZ"); else qputenv("TZ", kept);
  tzset();
}

// ---- Directory picker -------------------------------------------------------

TEST_F(DialogTest, DirectoryPickerOpensStartFolderAndCancelEmpties) {
  QTemporaryDir tmp;
  QDir(tmp.path()).mkdir("sub");
  fmDirectory& d = fmDirectory::Instance();
  // Both places are parents of the start folder, so a picker that took the first match would stop
  // at the root.
  d.SetPlaces({"/", tmp.path()});
  // This path works both ways: it gives the start folder when the picker opens and holds the
  // answer afterwards, with an empty text standing for Cancel.
  DirectoryPickerPath() = tmp.filePath("sub");
  d.show();
  EXPECT_EQ(d.drvDrive->currentIndex(), 1);  // longest prefix
  d.cmdOkClick();
  EXPECT_EQ(DirectoryPickerPath(), QDir::cleanPath(tmp.filePath("sub")));
  d.show();
  PressKey(&d, Qt::Key_Escape);
  EXPECT_TRUE(DirectoryPickerPath().isEmpty());
  // An unreadable place: message 5202 and the list goes back.
  d.SetPlaces({"/", tmp.path(), "/nonexistent-place"});
  d.OpenFolder(tmp.path());
  d.drvDrive->setCurrentIndex(2);
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_EQ(sink_.boxes.back().text, System::ComposeMessage(5202, 0).text);
  // The list returns to the place that was open, so it does not name a folder whose contents are
  // not shown.
  EXPECT_EQ(d.drvDrive->currentIndex(), 1);
}

// ---- Toolbar customising ----------------------------------------------------

TEST_F(DialogTest, DisplayNoneThenOkHidesEveryButtonAndSeparator) {
  QToolBar bar;
  bar.addAction("a");
  bar.addSeparator();
  bar.addAction("b");
  bar.addAction("c");
  Tables::ToolbarButtonFlags().fill(1);
  // Plays the main window's part when Ok is pressed. The flags count buttons only, so the
  // separator after "a" must not use up an entry: index 2 is "c", the fourth action on the bar.
  const auto apply = [&bar] {
    int entry = 0;
    for (QAction* a : bar.actions())
      if (!a->isSeparator()) a->setVisible(Tables::ToolbarButtonFlags()[static_cast<size_t>(entry++)] != 0);
    for (QAction* a : bar.actions())
      if (a->isSeparator()) a->setVisible(false);
  };
  fmToolbar t(&bar, apply);
  t.show();
  EXPECT_EQ(t.ButtonCount(), 3);
  EXPECT_EQ(t.CurrentPosition(), 1);
  // Going back from the first button stays there; positions count from 1.
  t.cmdPrevClick();
  EXPECT_EQ(t.CurrentPosition(), 1);
  t.cmdDisplayAllClick();
  t.cmdCancelClick();
  EXPECT_EQ(Tables::ToolbarButtonFlags()[0], 1);
  t.show();
  t.cmdDisplayNoneClick();
  t.cmdOkClick();
  for (QAction* a : bar.actions()) EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(Tables::ToolbarButtonFlags()[2], 0);
}

TEST_F(DialogTest, DefaultsChangeOnlyTheDialogsCopyUntilOk) {
  QToolBar bar;
  for (const char* name : {"a", "b", "c"}) bar.addAction(QString::fromLatin1(name));
  Tables::ToolbarButtonFlags().fill(1);
  // Returns the defaults as a value. The two assertions below check that the shared flags were not
  // altered, and that the defaults differ from the filled 1, as otherwise a Cancel that leaked
  // them would go unnoticed.
  const auto defaults = MainLogic::DefaultToolbarButtons();
  ASSERT_EQ(Tables::ToolbarButtonFlags()[0], 1) << "computing the defaults changed the shared flags";
  ASSERT_NE(defaults[0], 1) << "the first default button must differ for this test";
  fmToolbar t(&bar, [] {});
  t.show();
  t.cmdDefaultClick();
  t.cmdCancelClick();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Tables::ToolbarButtonFlags()[static_cast<size_t>(i)], 1) << i;
  t.show();
  // Loaded a second time because Cancel threw away the first set; only Ok copies the dialog's
  // flags into the shared table.
  t.cmdDefaultClick();
  t.cmdOkClick();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Tables::ToolbarButtonFlags()[static_cast<size_t>(i)], defaults[static_cast<size_t>(i)]) << i;
}

// ---- About box ---------------------------------------------------------------

TEST_F(DialogTest, AboutTextsAndEsc) {
  // The number is split by its digits: the first, the second, then whatever remains. So 2019 gives
  // 2, 0 and 19, and the shorter 209 gives 2, 0 and 9.
  EXPECT_EQ(DialogLogic::VersionText(2019), "2.0.19");
  EXPECT_EQ(DialogLogic::VersionText(209), "2.0.9");
  fmAbout a;
  a.show();
  EXPECT_EQ(a.lblAboutReleaseID->text(), Messages::Text(155) + "2.0.19 (Production Release)");
  EXPECT_EQ(a.lblAboutProductName->text(), Messages::Text(2) + "2.0");
  EXPECT_EQ(a.lblAboutCopyright1->text(), Messages::Text(117));
  a.cmdSystemInfoClick();
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].text.split("\r\n").size(), 4);
  EXPECT_TRUE(sink_.boxes[0].text.endsWith(Messages::Text(5729)));  // no service pack
  PressKey(&a, Qt::Key_Escape);
  EXPECT_FALSE(a.isVisible());
}

// ---- Commands --------------------------------------------------------------------

class FixedChooser : public DialogCommands::FileChooser {
 public:
  QString Choose(const DialogCommands::FileRequest& r) override {
    requests.push_back(r);
    return path;
  }
  QString path;
  std::vector<DialogCommands::FileRequest> requests;
};

TEST_F(DialogTest, SaveOverAnExistingFileAsksOnce) {
  QTemporaryDir tmp;
  const QString path = tmp.filePath("old.ccf");
  QFile f(path);
  // The file has to exist before the save, since an existing target is what brings up the
  // question.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("keep");
  f.close();
  FixedChooser chooser;
  chooser.path = path;
  // The chooser is a local object, so the former one must be put back before the test ends.
  auto* previous = DialogCommands::SetFileChooser(&chooser);
  Param::Txt(Param::Config_default_dir) = "/kept";
  sink_.answer = System::Answer::No;
  DialogCommands::SaveConfigMenuItemClick(nullptr);
  // One box and no more: the chooser's request must not lead to a second question about the same
  // file.
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].text, path + Messages::Text(679));
  EXPECT_EQ(sink_.boxes[0].title, Messages::Text(952));
  EXPECT_EQ(Param::Txt(Param::Config_default_dir), "/kept");
  ASSERT_EQ(chooser.requests.size(), 1u);
  EXPECT_EQ(chooser.requests[0].filters, (QStringList{"Kivra Configuration Files (*.ccf)", "All Files (*)"}));
  EXPECT_TRUE(chooser.requests[0].startFolder.isEmpty());  // remembered folder is gone
  chooser.path.clear();  // Cancel changes nothing
  DialogCommands::OpenConfigMenuItemClick();
  EXPECT_EQ(Param::Txt(Param::Config_default_dir), "/kept");
  DialogCommands::SetFileChooser(previous);
}

// The configuration dialog starts where the last configuration was saved or
// opened, never where a save or an open failed: after a save refused in
// /proc the next dialog started in /proc and, as root, hung there reading
// /proc/kmsg to tell the type of each entry.
TEST_F(DialogTest, FailedSaveOrOpenLeavesTheDialogsFolder) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  ASSERT_TRUE(QDir(tmp.path()).mkpath("good"));
  ASSERT_TRUE(QDir(tmp.path()).mkpath("refused"));
  ASSERT_TRUE(QDir(tmp.path()).mkpath("damaged"));
  // There is deliberately no "gone" folder, which makes the second case an open of a missing file.
  ASSERT_TRUE(QDir(tmp.path()).mkpath("saved"));
  QFile damaged(tmp.filePath("damaged/sky.ccf"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("not a configuration\r\n");
  damaged.close();
  const QString good = tmp.filePath("good");
  // The device that refuses the write, as /proc does.
  platform::SetWriteFault(
      [](const std::filesystem::path& f) { return f.parent_path().filename() == "refused"; });
  struct FolderCase {
    const char* name;
    bool save;
    const char* file;    // in the temporary folder
    int16_t message;     // the failure told, 0 none
    const char* folder;  // where the next dialog starts: "good" as before
  };
  const FolderCase kCases[] = {
      {"a save the device refuses", true, "refused/sky.ccf", 953, "good"},
      {"an open of a file that is not there", false, "gone/sky.ccf", 950, "good"},
      {"an open of a file that is no configuration", false, "damaged/sky.ccf", System::kMsgNotAConfigFile, "good"},
      {"a save that succeeds", true, "saved/sky.ccf", 0, "saved"},
  };
  FixedChooser chooser;
  auto* previous = DialogCommands::SetFileChooser(&chooser);
  for (const FolderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Set anew for every case, because the save that succeeds moves the folder and would change
    // the starting point of a case added after it.
    Param::Txt(Param::Config_default_dir) = good;
    sink_.boxes.clear();
    chooser.path = tmp.filePath(QString::fromLatin1(c.file));
    if (c.save)
      DialogCommands::SaveConfigMenuItemClick(nullptr);
    else
      DialogCommands::OpenConfigMenuItemClick();
    if (c.message != 0) {
      ASSERT_EQ(sink_.boxes.size(), 1u);
      // Only the beginning is compared, as the failure message may go on with details after its
      // fixed text.
      EXPECT_TRUE(sink_.boxes[0].text.startsWith(Messages::Text(c.message))) << sink_.boxes[0].text.toStdString();
    } else {
      EXPECT_TRUE(sink_.boxes.empty());
    }
    const QString folder = tmp.filePath(QString::fromLatin1(c.folder));
    EXPECT_EQ(Param::Txt(Param::Config_default_dir), folder);
    // Both forms of the request, for saving and for opening, must start in the same remembered
    // folder.
    EXPECT_EQ(DialogCommands::ConfigFileRequest(true).startFolder, folder);
    EXPECT_EQ(DialogCommands::ConfigFileRequest(false).startFolder, folder);
  }
  // The write fault applies to the whole process, so it is lifted here or later tests would meet
  // it too.
  platform::SetWriteFault({});
  DialogCommands::SetFileChooser(previous);
}

TEST(Help, ContextsNamePagesThatExist) {
  for (int context : {Help::kMainScreen, Help::kMouseKeyboard, Help::kSymbols, Help::kFieldDialog,
                      Help::kFieldMarkers}) {
    const QUrl page = Help::PageOfContext(context);
    // An unknown context falls back to the index page, which exists, so the file check alone would
    // not notice a context that has lost its page.
    EXPECT_NE(page, Help::IndexPage()) << context;
    // QFile finds built-in resources by a path starting with a colon, not by a URL, so only the
    // path part of the address is used.
    EXPECT_TRUE(QFile::exists(":" + page.path())) << page.toString().toStdString();
  }
  EXPECT_EQ(Help::PageOfContext(9999), Help::IndexPage());
  EXPECT_TRUE(QFile::exists(":/help/index.html"));
}

}  // namespace

namespace {
// Pictures of the four dialogs under build/screenshots/ for review.
TEST_F(DialogTest, Screenshots) {
  const QString dir = QStringLiteral(KIVRA_BUILD_DIR) + "/screenshots";
  QDir().mkpath(dir);
  fmField& f = fmField::Instance();
  f.show();
  fmFieldMarkers m;
  m.show();
  fmDateTime& p = fmDateTime::Instance();
  DateTimePickerData().StartFromJulianDate = -1;
  // The half day after noon is midnight, so this is 0:00 on 1 January.
  DateTimePickerData().JulianDate = 2454101.5;  // 2007-01-01
  p.show();
  fmAbout a;
  a.show();
  const std::pair<QWidget*, const char*> shots[] = {
      {&f, "fmField.png"}, {&m, "fmFieldMarkers.png"}, {&p, "fmDateTime.png"}, {&a, "fmAbout.png"}};
  for (const auto& [w, name] : shots) {
    // grab paints the widget into a picture directly, so windows lying over one another do not
    // spoil it.
    const QImage image = w->grab().toImage();
    EXPECT_GT(image.width(), 100) << name;
    EXPECT_TRUE(image.save(dir + "/" + name)) << name;
    // Two of these dialogs are shared instances that outlive the test, so they are hidden again
    // for whoever shows them next.
    w->hide();
  }
}
}  // namespace

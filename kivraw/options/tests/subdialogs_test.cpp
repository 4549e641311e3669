// The Options dialog's sub-dialogs: colours, magnitude tables, advanced
// catalogue options and map fonts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "chart/ChartTables.h"
#include "mainwindow/DialogCommands.h"
#include "mainwindow/Help.h"
#include "options/OptionsSubDialogs.h"
#include "options/fmColors.h"
#include "options/fmMapFonts.h"
#include "options/fmOptionsDeepSkyAdvanced.h"
#include "options/fmOptionsDeepskyMag.h"
#include "options/fmOptionsStarAdvanced.h"
#include "options/fmOptionsStarMag.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"

namespace {

// Stands in for the program's message boxes: a box is answered Ok at once, so a dialog under test
// does not wait for a user, and its text is kept for Shown to search.
class Sink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    texts << box.text;
    return System::Answer::Ok;
  }
  QStringList texts;
};

// Answers the colour and font dialogs.
class Chooser : public DialogCommands::FileChooser {
 public:
  // An empty path is the answer to a file request.
  QString Choose(const DialogCommands::FileRequest&) override { return {}; }
  // A cancelled choice returns the colour it was called with, so the caller sees no difference
  // between cancelling and picking the same colour again.
  int32_t ChooseColor(int32_t start) override {
    ++colourRequests;
    return colour < 0 ? start : colour;
  }
  // The font offered is recorded before the cancel test, so a test can check what the dialog
  // started from in either case. On cancel `font` is left as it came.
  bool ChooseFont(DialogCommands::FontChoice& font) override {
    started = font;
    if (cancel) return false;
    font = answer;
    return true;
  }
  int32_t colour = -1;  // -1: cancelled
  int colourRequests = 0;
  bool cancel = false;
  DialogCommands::FontChoice answer, started;
};

// Puts settings, tables and chart colours back to their defaults before a test and routes message
// boxes and choosers to the two fakes, because all of these are global and would carry over from
// one test to the next.
class SubDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
    Tables::PlanetChartColors() = Tables::DefaultPlanetChartColors();
    previousSink_ = System::SetMessageSink(&sink_);
    previousChooser_ = DialogCommands::SetFileChooser(&chooser_);
  }
  // The global pointers must leave the fakes before the fixture is destroyed, since both fakes are
  // its members.
  void TearDown() override {
    System::SetMessageSink(previousSink_);
    DialogCommands::SetFileChooser(previousChooser_);
  }
  // Looks for the message as a part of a box's text, so a box that adds something around it still
  // matches. It searches what has gathered since the last clear; clear sink_.texts first when a
  // later step has to show its own message.
  bool Shown(int message) const {
    for (const QString& t : sink_.texts) {
      if (t.contains(Messages::Text(message))) return true;
    }
    return false;
  }
  // Finds a widget by its object name, so renaming a control in a dialog breaks the tests here. A
  // failed lookup reports the name that was asked for.
  template <typename T>
  static T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  Sink sink_;
  Chooser chooser_;
  System::MessageSink* previousSink_ = nullptr;
  DialogCommands::FileChooser* previousChooser_ = nullptr;
};

// ---- colour setup --------------------------------------------------------------

TEST(ColorIndexCheck, Table) {
  // A message of 0 means that both texts were accepted. The stored values are compared in that
  // case alone, so the zeros in the rejected rows are fillers.
  struct Case {
    const char* name;
    const char* night;
    const char* day;
    int16_t message;
    bool swapped;
    int16_t storedNight, storedDay;
  };
  // An accepted pair comes back with the smaller index as night: 200 and 100 give 100 and 200 with
  // `swapped` set, while 50 and 50 stay unswapped. Negative and oversized texts share message
  // 1863; the long row of nines is beyond 64 bits and must still end there instead of wrapping to
  // a valid index.
  const Case cases[] = {
      {"night above day", "200", "100", 0, true, 100, 200},
      {"equal values", "50", "50", 0, false, 50, 50},
      {"negative", "-5", "100", 1863, false, 0, 0},
      {"fraction", "5.5", "100", 1862, false, 0, 0},
      {"plus sign", "+7", "100", 0, false, 7, 100},
      {"leading zero", "012", "100", 0, false, 12, 100},
      {"too large", "0", "70000", 1863, false, 0, 0},
      {"many digits", "0", "99999999999999999999999", 1863, false, 0, 0},
      {"empty", "", "100", 1861, false, 0, 0},
  };
  for (const Case& c : cases) {
    const ColorSetup::IndexCheck r = ColorSetup::CheckIndexes(QString::fromLatin1(c.night), QString::fromLatin1(c.day));
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_EQ(r.swapped, c.swapped) << c.name;
    if (c.message == 0) {
      EXPECT_EQ(r.night, c.storedNight) << c.name;
      EXPECT_EQ(r.day, c.storedDay) << c.name;
    }
  }
}

// With selector 2 the sky background frame is hidden and the window is shorter. What stands in the
// hidden index boxes must then be neither checked nor stored: "junk" raises no message at close
// and the night index keeps its value.
TEST_F(SubDialogTest, PlanetSetShowsItsEighteenEntriesAndStoresNothing) {
  fmColors d;
  // The selector and the working copy are set after construction but before show, so the list is
  // expected to follow them as they are at showing.
  Options::ColorSetSelector() = 2;
  Options::WorkingPlanetChartColors() = Tables::PlanetChartColors();
  d.show();
  EXPECT_EQ(Child<QListWidget>(&d, "lstColorsItems")->count(), 18);
  EXPECT_EQ(Child<QListWidget>(&d, "lstColorsItems")->item(6)->text(), Messages::Text(1539));
  EXPECT_FALSE(Child<QGroupBox>(&d, "fraBCM")->isVisible());
  EXPECT_EQ(d.height(), Twips::ToPixelsY(3015));
  Child<QLineEdit>(&d, "txtBCMnight")->setText("junk");
  const int16_t night = Param::Int(Param::Bcm_color_index_night);
  d.cmdColorsCloseClick();
  EXPECT_TRUE(sink_.texts.isEmpty());
  EXPECT_EQ(Param::Int(Param::Bcm_color_index_night), night);
}

TEST_F(SubDialogTest, PlanetCallerTakesTheWorkingCopyBackOnlyWhenItDiffers) {
  Tables::PlanetChartColors().fill(0x123456);
  // The call below blocks in the dialog's event loop, so the clicks are queued beforehand and run
  // once that loop starts. The fill colour differs from the defaults, which makes the reset a real
  // change and the result true; the second round changes nothing and gives false.
  QTimer::singleShot(0, [] {
    fmColors::Instance().cmdColorsResetClick();
    fmColors::Instance().cmdColorsCloseClick();
  });
  EXPECT_TRUE(Options::EditPlanetChartColors());
  EXPECT_EQ(Tables::PlanetChartColors(), Tables::DefaultPlanetChartColors());
  QTimer::singleShot(0, [] { fmColors::Instance().cmdColorsCloseClick(); });
  EXPECT_FALSE(Options::EditPlanetChartColors());
}

TEST_F(SubDialogTest, SkyBackgroundIndexesAreCheckedAndSwappedAtClose) {
  std::array<int32_t, Tables::kChartColorCount> working = Tables::ChartColors();
  int16_t redraw = 0;
  fmColors d;
  // The dialog keeps both addresses and writes through them later. `working` and `redraw` are
  // declared before `d` so that they outlive it.
  d.SetChartTargets(working.data(), &redraw);
  Options::ColorSetSelector() = 1;
  d.show();
  EXPECT_EQ(Child<QListWidget>(&d, "lstColorsItems")->count(), 40);
  EXPECT_EQ(d.height(), Twips::ToPixelsY(5085));
  // Night 200 and day 100 are in the wrong order: closing tells so with message 1864, stores 100
  // and 200, and puts the swapped values into the boxes too.
  Child<QLineEdit>(&d, "txtBCMnight")->setText("200");
  Child<QLineEdit>(&d, "txtBCMday")->setText("100");
  d.cmdColorsCloseClick();
  EXPECT_TRUE(Shown(1864));
  EXPECT_EQ(Param::Int(Param::Bcm_color_index_night), 100);
  EXPECT_EQ(Param::Int(Param::Bcm_color_index_day), 200);
  EXPECT_EQ(Child<QLineEdit>(&d, "txtBCMnight")->text(), QStringLiteral("100"));

  // Shown would otherwise still find texts of the first close.
  sink_.texts.clear();
  d.show();
  // A rejected index leaves the stored one alone, here the 100 from the swap above.
  Child<QLineEdit>(&d, "txtBCMnight")->setText("-5");
  d.cmdColorsCloseClick();
  EXPECT_TRUE(Shown(1863));
  EXPECT_EQ(Param::Int(Param::Bcm_color_index_night), 100);

  // The title-bar close keeps what was typed, as Close does: it once hid
  // the window and dropped the new indexes without a word.
  d.show();
  Child<QLineEdit>(&d, "txtBCMnight")->setText("120");
  Child<QLineEdit>(&d, "txtBCMday")->setText("140");
  // QWidget::close takes the same path as the title-bar button, unlike cmdColorsCloseClick. 120
  // and 140 are already in order, so they are stored as typed.
  d.close();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(Param::Int(Param::Bcm_color_index_night), 120);
  EXPECT_EQ(Param::Int(Param::Bcm_color_index_day), 140);
}

TEST_F(SubDialogTest, OnlyTheManagementSwitchAndTheIndexBoxesAskForARedraw) {
  std::array<int32_t, Tables::kChartColorCount> working = Tables::ChartColors();
  int16_t redraw = 0;
  fmColors d;
  d.SetChartTargets(working.data(), &redraw);
  Options::ColorSetSelector() = 1;
  d.show();
  auto* moon = Child<QCheckBox>(&d, "chkBCMmoon");
  // Changing this box is stored at close, yet it leaves the redraw flag at 0.
  moon->click();
  d.cmdColorsCloseClick();
  EXPECT_EQ(redraw, 0);
  EXPECT_EQ(Param::Int(Param::Bcm_moon), 0);
  d.show();
  // The flag is raised by the click itself, before any close, and uses -1 for true. The same click
  // disables the moon box.
  Child<QCheckBox>(&d, "chkBCMactive")->click();
  EXPECT_EQ(redraw, -1);
  EXPECT_FALSE(moon->isEnabled());
  redraw = 0;
  // Activation loading a state other than the box shows counts as a change.
  d.hide();
  // Hiding skips the close handling, so the box still shows the clicked state when the stored one
  // is loaded over it, and that difference raises the flag.
  d.show();
  EXPECT_EQ(redraw, -1);
  redraw = 0;
  // The event is sent straight to the box, so the test does not depend on the window system giving
  // it focus. Entering the box is enough to raise the flag; no text is changed.
  QFocusEvent focusIn(QEvent::FocusIn);
  QApplication::sendEvent(Child<QLineEdit>(&d, "txtBCMday"), &focusIn);
  EXPECT_EQ(redraw, -1);
}

TEST_F(SubDialogTest, ResetAndColourChoiceTouchOnlyTheWorkingCopy) {
  // A uniform green makes the chart's colours differ from the defaults, so the end of the test can
  // tell a reset of the working copy from a reset of the chart itself.
  Tables::ChartColors().fill(0x00FF00);
  std::array<int32_t, Tables::kChartColorCount> working = Tables::ChartColors();
  int16_t redraw = 0;
  fmColors d;
  d.SetChartTargets(working.data(), &redraw);
  Options::ColorSetSelector() = 1;
  d.show();
  // The entry's own colour chosen: nothing differs, so no redraw is due.
  chooser_.colour = working[0];
  d.cmdColorsDefineColorClick();
  EXPECT_EQ(working, Tables::ChartColors());
  // Cancelled: the entry keeps its colour.
  chooser_.colour = -1;
  d.cmdColorsDefineColorClick();
  EXPECT_EQ(working[0], 0x00FF00);
  // The lowest byte is red in this layout, so 0x0000FF must appear in the sample as QColor(255, 0,
  // 0).
  chooser_.colour = 0x0000FF;  // red in the Windows layout
  d.cmdColorsDefineColorClick();
  EXPECT_EQ(working[0], 0x0000FF);
  EXPECT_EQ(Child<QLabel>(&d, "shpColorsCurrent")->palette().color(QPalette::Window), QColor(255, 0, 0));
  d.cmdColorsResetClick();
  EXPECT_EQ(working, Tables::DefaultChartColors());
  // The chart's own table is still green after the reset, because the dialog writes to the array
  // given in SetChartTargets.
  EXPECT_NE(Tables::ChartColors(), Tables::DefaultChartColors());
  EXPECT_EQ(redraw, 0);
}

TEST_F(SubDialogTest, ColorSetupScreenshot) {
  std::array<int32_t, Tables::kChartColorCount> working = Tables::ChartColors();
  int16_t redraw = 0;
  fmColors d;
  d.SetChartTargets(working.data(), &redraw);
  Options::ColorSetSelector() = 1;
  d.show();
  // Checks that the picture could be saved, not what it shows; the image in the build folder is
  // for viewing.
  EXPECT_TRUE(d.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/fmColors.png")));
}

TEST_F(SubDialogTest, HelpContextsHaveTheirPages) {
  fmColors colours;
  fmMapFonts fonts;
  Help::IndexPage();
  EXPECT_EQ(colours.HelpContext(), 12);
  EXPECT_EQ(fonts.HelpContext(), 80);
  EXPECT_TRUE(Help::PageOfContext(12).toString().endsWith(QStringLiteral("colors.html")));
  EXPECT_TRUE(Help::PageOfContext(80).toString().endsWith(QStringLiteral("mapfonts.html")));
  // The ":/" path names a Qt resource, so this checks that the page is built into the program.
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/mapfonts.html")));
}

// ---- magnitude tables -----------------------------------------------------------

TEST(AutoMagnitudeRules, Table) {
  using namespace AutoMagnitude;
  // Trailing zeros go, and the point with them when nothing follows it.
  EXPECT_EQ(PointForm(5.70), QStringLiteral("5.7"));
  EXPECT_EQ(PointForm(6.0), QStringLiteral("6"));
  // Reads the number a text begins with, past leading blanks and up to the first character that
  // does not fit; without one the result is 0.
  EXPECT_DOUBLE_EQ(LeadingNumber(" 7.5x"), 7.5);
  EXPECT_DOUBLE_EQ(LeadingNumber("abc"), 0.0);
  struct Step {
    const char* text;
    double step;
    const char* result;
  };
  // A step that would leave the range from -1 to 30 is dropped, not cut to the limit: 29.7 + 0.5 =
  // 30.2 stays 29.7, while 29.5 reaches 30 exactly. Texts without a number come back unchanged,
  // although LeadingNumber reads "abc" as 0.
  const Step steps[] = {{"29.7", 0.5, "29.7"}, {"30", 0.5, "30"},   {"-0.7", -0.5, "-0.7"},
                        {"-0.5", -0.5, "-1"},  {"5.5", 0.5, "6"},   {"abc", 0.5, "abc"},
                        {"", -0.5, ""},        {"29.5", 0.5, "30"}};
  for (const Step& s : steps) EXPECT_EQ(Stepped(QString::fromLatin1(s.text), s.step), QString::fromLatin1(s.result)) << s.text;
  // Blanks around the number are accepted; a decimal comma, an exponent and an empty text are not.
  EXPECT_TRUE(IsPlainNumber(" 7"));
  EXPECT_TRUE(IsPlainNumber("-1.5 "));
  EXPECT_FALSE(IsPlainNumber("5,5"));
  EXPECT_FALSE(IsPlainNumber(""));
  EXPECT_FALSE(IsPlainNumber("1e3"));
}

TEST_F(SubDialogTest, StarTableShowsTheStoredValuesOrTheFallback) {
  fmOptionsStarMag d;
  d.show();
  EXPECT_EQ(d.BoxTextsShown(), QStringLiteral("5.7,6,6.5,7,7.5,8,8.5,9,10,11,12,13,10,11").split(','));
  // One piece short of the fourteen boxes. The whole text is then refused and a fallback list
  // shown, which begins with 5.5 and so is not the list behind the default button, which begins
  // with 5.7.
  Param::Txt(Param::Automag_star) = QStringLiteral("5.7,6,6.5,7,7.5,8,8.5,9,10,11,12,13,10");
  // The boxes are filled on showing, so the dialog has to be hidden and shown again to read the
  // changed setting.
  d.hide();
  d.show();
  EXPECT_EQ(d.BoxTextsShown().first(), QStringLiteral("5.5"));
  d.cmdDefaultValuesClick();
  EXPECT_EQ(d.BoxTextsShown().first(), QStringLiteral("5.7"));
  EXPECT_TRUE(d.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/fmOptionsStarMag.png")));
}

TEST_F(SubDialogTest, StepButtonsStayWithinTheirRangeBoxByBox) {
  fmOptionsStarMag d;
  d.show();
  Child<QLineEdit>(&d, "txtAutoMag0")->setText("29.7");
  Child<QLineEdit>(&d, "txtAutoMag1")->setText("30");
  Child<QLineEdit>(&d, "txtAutoMag2")->setText("7");
  // One click steps the boxes of its frame one by one: 7 becomes 7.5 although 29.7 and 30 cannot
  // move. Box 8 belongs to another frame and keeps its 10.
  Child<QPushButton>(&d, "cmdSp")->click();
  EXPECT_EQ(Child<QLineEdit>(&d, "txtAutoMag0")->text(), QStringLiteral("29.7"));
  EXPECT_EQ(Child<QLineEdit>(&d, "txtAutoMag1")->text(), QStringLiteral("30"));
  EXPECT_EQ(Child<QLineEdit>(&d, "txtAutoMag2")->text(), QStringLiteral("7.5"));
  EXPECT_EQ(Child<QLineEdit>(&d, "txtAutoMag8")->text(), QStringLiteral("10"));  // another frame
  Child<QLineEdit>(&d, "txtAutoMag12")->setText("-0.5");
  Child<QPushButton>(&d, "cmdTm")->click();
  EXPECT_EQ(Child<QLineEdit>(&d, "txtAutoMag12")->text(), QStringLiteral("-1"));
}

TEST_F(SubDialogTest, OkStoresTheTextsAsTypedAndAlwaysAsksForARecompute) {
  fmOptionsStarMag d;
  int16_t recompute = 0;
  d.SetRecomputeFlag(&recompute);
  d.show();
  // Nothing was edited, and the recompute flag is raised all the same.
  d.cmdOkClick();
  EXPECT_EQ(recompute, -1);
  recompute = 0;
  d.show();
  // The leading blank goes into the setting as typed, but the box shows the bare 7 when it is
  // filled again.
  Child<QLineEdit>(&d, "txtAutoMag3")->setText(" 7");
  d.cmdOkClick();
  EXPECT_EQ(Param::Txt(Param::Automag_star), QStringLiteral("5.7,6,6.5, 7,7.5,8,8.5,9,10,11,12,13,10,11"));
  d.show();
  EXPECT_EQ(Child<QLineEdit>(&d, "txtAutoMag3")->text(), QStringLiteral("7"));

  recompute = 0;
  const QString before = Param::Txt(Param::Automag_star);
  // One bad box refuses the whole table: message 430 appears and the window closes, with the
  // setting and the flag as they were.
  for (const char* bad : {"", "5,5"}) {
    d.show();
    Child<QLineEdit>(&d, "txtAutoMag0")->setText(QString::fromLatin1(bad));
    d.cmdOkClick();
    EXPECT_TRUE(Shown(430)) << bad;
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Param::Txt(Param::Automag_star), before) << bad;
    EXPECT_EQ(recompute, 0) << bad;
    // Emptied so that the next round has to produce its own message.
    sink_.texts.clear();
  }
  d.show();
  d.cmdCancelClick();
  EXPECT_EQ(recompute, 0);
}

TEST_F(SubDialogTest, ShownModallyThroughTheOptionsEntry) {
  int16_t recompute = 0;
  // Queued before the modal call, which does not return until OK has been clicked from inside its
  // event loop.
  QTimer::singleShot(0, [] { fmOptionsDeepskyMag::Instance().cmdOkClick(); });
  Options::ShowDeepSkyMagnitudeFilter(recompute);
  EXPECT_EQ(recompute, -1);
  EXPECT_EQ(Param::Txt(Param::Automag_deepsky), QStringLiteral("12,13,14,15"));
}

TEST_F(SubDialogTest, DeepSkyTableWithoutFourPiecesKeepsTheBoxes) {
  fmOptionsDeepskyMag d;
  d.show();
  EXPECT_EQ(d.BoxTextsShown(), (QStringList{"12", "13", "14", "15"}));
  // Two pieces do not fill four boxes. Unlike the star table, this one has no fallback list: the
  // texts from the earlier showing stay.
  Param::Txt(Param::Automag_deepsky) = QStringLiteral("1,2");
  d.hide();
  d.show();
  EXPECT_EQ(d.BoxTextsShown(), (QStringList{"12", "13", "14", "15"}));
}

// ---- advanced options -------------------------------------------------------------

TEST_F(SubDialogTest, AdvancedOptionsFlagOnlyAChange) {
  int16_t recompute = 0;
  fmOptionsStarAdvanced stars;
  stars.SetRecomputeFlag(&recompute);
  stars.show();
  stars.cmdOkClick();
  EXPECT_EQ(recompute, 0);
  stars.show();
  // The click clears the box and Escape drops it, so the setting stays 1. The next showing must
  // load that 1 again; otherwise the second click would tick the box and OK would find no change.
  Child<QCheckBox>(&stars, "chkGscDisplayNso")->click();
  QTest::keyClick(&stars, Qt::Key_Escape);
  EXPECT_EQ(Param::Int(Param::Staradv_gscnso), 1);
  EXPECT_EQ(recompute, 0);
  stars.show();
  Child<QCheckBox>(&stars, "chkGscDisplayNso")->click();
  stars.cmdOkClick();
  EXPECT_EQ(Param::Int(Param::Staradv_gscnso), 0);
  EXPECT_EQ(recompute, -1);

  recompute = 0;
  fmOptionsDeepSkyAdvanced deep;
  deep.SetRecomputeFlag(&recompute);
  deep.show();
  deep.cmdOkClick();
  EXPECT_EQ(recompute, 0);
  deep.show();
  // Choosing the other magnitude option is a real change, so OK stores 1 and raises the flag that
  // the plain OK before it left at 0.
  Child<QRadioButton>(&deep, "optRngcicMag1")->click();
  deep.cmdOkClick();
  EXPECT_EQ(Param::Int(Param::Dsadv_visual_magnitude), 1);
  EXPECT_EQ(recompute, -1);
}

// ---- map fonts ------------------------------------------------------------------------

TEST_F(SubDialogTest, FontSamplesAtFirstStart) {
  fmMapFonts d;
  d.show();
  struct Sample {
    const char* text;
    bool bold, italic;
  };
  // One row for each font index, giving name and size, then the style the label itself must use.
  // The loop runs to kFontCount, so a new font needs a new row here.
  const Sample samples[] = {{"Arial 7", false, false}, {"Arial 9", true, false}, {"Arial 8", false, false},
                            {"Arial 11", true, true},  {"Arial 8", false, false}, {"Arial 8", false, false},
                            {"Arial 8", true, false}};
  for (int i = 0; i < MapFonts::kFontCount; ++i) {
    // The temporary byte array lives until the end of the whole statement, so the pointer is valid
    // while Child runs.
    auto* label = Child<QLabel>(&d, QStringLiteral("lblFont%1").arg(i).toLatin1().constData());
    EXPECT_EQ(label->text(), QString::fromLatin1(samples[i].text)) << i;
    EXPECT_EQ(label->font().bold(), samples[i].bold) << i;
    EXPECT_EQ(label->font().italic(), samples[i].italic) << i;
  }
  EXPECT_TRUE(d.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/fmMapFonts.png")));
}

TEST_F(SubDialogTest, FontChoiceIsStoredAtOnceAndCancelChangesNothing) {
  fmMapFonts d;
  d.show();
  chooser_.answer = {QStringLiteral("Liberation Serif"), 8.5f, false, true};
  // Index 2 is the font stored under Font_const1. The chooser must be offered the current Arial,
  // and the answer must be in the settings before the dialog is closed.
  d.cmdFontClick(2);
  EXPECT_EQ(chooser_.started.name, QStringLiteral("Arial"));
  EXPECT_EQ(Param::Txt(Param::Font_const1_name), QStringLiteral("Liberation Serif"));
  EXPECT_FLOAT_EQ(Param::Sng(Param::Font_const1_size), 8.5f);
  EXPECT_EQ(Param::Int(Param::Font_const1_italic), 1);
  // The size is written in the user's locale, 8.5 or 8,5, so the expected text is built the same
  // way.
  EXPECT_EQ(Child<QLabel>(&d, "lblFont2")->text(), QStringLiteral("Liberation Serif ") + QLocale().toString(8.5));

  // A cancelled choice for index 0 leaves its Arial 7 in place.
  chooser_.cancel = true;
  d.cmdFontClick(0);
  EXPECT_EQ(Param::Txt(Param::Font_objects_name), QStringLiteral("Arial"));
  EXPECT_FLOAT_EQ(Param::Sng(Param::Font_objects_size), 7.0f);

  // The defaults undo the stored choice as well: index 2 returns to Arial 8 without italics.
  d.cmdDefaultClick();
  d.cmdCloseClick();
  EXPECT_EQ(Param::Txt(Param::Font_const1_name), QStringLiteral("Arial"));
  EXPECT_FLOAT_EQ(Param::Sng(Param::Font_const1_size), 8.0f);
  EXPECT_EQ(Param::Int(Param::Font_const1_italic), 0);
}

}  // namespace

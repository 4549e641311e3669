#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <cmath>

#include "chart/ChartHost.h"
#include "chart/ChartLists.h"
#include "chart/Markers.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "objectinfo/Actions.h"
#include "objectinfo/AtlasImage.h"
#include "objectinfo/Identify.h"
#include "objectinfo/Info.h"
#include "objectinfo/TextBuffer.h"
#include "objectinfo/fmInfo.h"
#include "objectinfo/tests/InfoTestSupport.h"
#include "settings/Commands.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/ToolWindows.h"
#include "testsupport/ObjectInfoStandIn.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "testsupport/ModuleCalls.h"

namespace {

// The main window as the information window sees it: the chart's host.
class FakeMain : public QWidget, public Global::ChartHost {};

// Answers Ok at once, so a message raised by the window cannot stop a test to wait for a user. The
// texts stay in order of arrival.
class RecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    texts << box.text;
    return System::Answer::Ok;
  }
  QStringList texts;
};

class RecordingStatus : public System::StatusBox {
 public:
  void SetText(const QString& text) override { texts << text; }
  void SetTextColor(const QColor&) override {}
  void RepaintNow() override {}
  void Beep() override {}
  QStringList texts;
};

// Finds a child of the information window by both type and object name. The check is an EXPECT
// because gtest's ASSERT macros need a function returning void; a wrong name is therefore reported
// here and null still goes back to the caller.
template <typename T>
T* Child(const char* name) {
  T* w = fmInfo::Instance().findChild<T*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Local and UTC fields get the same values on a fixed date, so expected times do not depend on the
// time zone of the machine running the tests.
SiteDate::ClockReading Clock(int hour, int minute, int second) {
  SiteDate::ClockReading r;
  r.year = r.utcYear = 2026;
  r.month = r.utcMonth = 12;
  r.day = r.utcDay = 12;
  r.hour = r.utcHour = hour;
  r.minute = r.utcMinute = minute;
  r.second = r.utcSecond = second;
  return r;
}

class FmInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables are set before the tables are initialised from the environment, and they
    // point below dir_, which is removed with the fixture.
    qputenv("KIVRA_REGISTRY_ROOT", dir_.filePath("registry").toUtf8());
    qputenv("KIVRA_DATA_HOME", dir_.filePath("data").toUtf8());
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    // Set after ApplyDefaults, which would otherwise overwrite it.
    Param::Int(Param::Date_local_time) = 0;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The earlier sink is kept for TearDown, because sink_ is a member and dies with the fixture
    // while the registration is global. The chart host is handled the same way.
    previousSink_ = System::SetMessageSink(&sink_);
    System::SetStatusBox(&status_);
    main_.setGeometry(100, 100, 1000, 800);
    previousHost_ = Global::SetChartHost(&main_);
    // The lambda reads clock_ on each call, so assigning a new reading to clock_ is enough to move
    // time. It captures the fixture, hence TearDown replaces it with an empty function.
    SiteDate::SetClock([this] { return clock_; });
    Info::AlertSound() = [this](int16_t flag) { sounds_ << flag; };
    Info::IdentifiedObject() = {};
    Info::ObjectImageSource() = 0;
    Global::ChartScale() = {};
    Global::ChartScale().Scale = 1000;
    Global::ChartScale().CentreX = 5000;
    Global::ChartScale().CentreY = 5000;
  }
  void TearDown() override {
    // Exists() is asked first so that a test which never used the window does not create it merely
    // to hide it. Hiding matters because the next test may expect to start with the window closed.
    if (fmInfo::Exists()) fmInfo::Instance().hide();
    SiteDate::SetClock({});
    Global::SetChartHost(previousHost_);
    System::SetStatusBox(nullptr);
    System::SetMessageSink(previousSink_);
  }
  // An SAO star with a proper name and designations, shown.
  void ShowStar() {
    // Stores the star as the identified object first, then builds the inputs from that same
    // object, so the window's content and the global selection agree.
    Info::IdentifiedObject().object = infotest::Object(0, 1, "SAO 113271", 1.5497f, -0.0182f);
    Info::IdentifiedObject().object.magnitude = 0.5f;
    Info::IdentifiedObject().object.code = 'B';
    Info::InfoInputs in = infotest::Inputs(Info::IdentifiedObject().object);
    infotest::FakeLibrary lib;
    lib.sao = [](SaoInfoRecord* r, char* name, int16_t*) {
      *r = {};
      r->flamsteed = 34;
      r->bayer = 3;
      r->bayerComponent = -1;
      r->constellation = 59;  // Orion
      r->luminosity = 0;
      // The distance is stored low byte first: 0x04B0 is 4 * 256 + 176 = 1200.
      r->further[0] = 0xB0;
      r->further[1] = 0x04;  // 1200 ly
      r->multiple = 1;
      std::strcpy(name, "Mintaka");
      return int16_t(0);
    };
    lib.rise = 1.2;
    lib.transit = 3.5;
    lib.set = 5.8;
    fmInfo& f = fmInfo::Instance();
    // Content is built and handed over directly, without going through ShowObjectInfo, so neither
    // placement nor tab settings play a part in tests using this helper.
    f.ShowContent(Info::BuildObjectInfo(in, lib));
    f.show();
    // Lets the pending show and layout events run before a test clicks in the window or grabs it.
    QApplication::processEvents();
  }
  // Writes a picture of the window into the build directory for a person to look at; no test
  // compares it with a reference.
  void Save(const char* name) {
    fmInfo::Instance().grab().save(QStringLiteral(KIVRA_BUILD_DIR) + "/" + name);
  }

  QTemporaryDir dir_;
  RecordingSink sink_;
  RecordingStatus status_;
  FakeMain main_;
  System::MessageSink* previousSink_ = nullptr;
  Global::ChartHost* previousHost_ = nullptr;
  SiteDate::ClockReading clock_ = Clock(20, 0, 0);
  QList<int16_t> sounds_;
};

TEST_F(FmInfoTest, ControlsAndSize) {
  fmInfo& f = fmInfo::Instance();
  // These are Qt object names, which the other tests also use for lookup, so renaming a control
  // breaks more than this list.
  for (const char* name : {"SSTabInfo", "txtInfoObject", "txtInfoName", "txtInfoRA", "txtInfoDE", "txtInfoMag",
                           "txtInfoSpectralType", "txtInfoAz", "txtInfoAlt", "txtInfoH", "txtInfoMisc",
                           "cmdInfoCenter", "cmdInfoImage", "cmdInfoVisibility", "cmdInfoClose", "txtHours",
                           "txtMinutes", "txtSeconds", "cmdIn", "cmbInterval", "cmdGo", "txtCountDown",
                           "txtInfoLargeLST", "txtInfoRALarge", "txtInfoDELarge", "lblTime", "fraUT"})
    EXPECT_NE(f.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
  EXPECT_EQ(f.windowTitle(), Messages::Text(135));
  EXPECT_EQ(f.width(), 296);  // 4440 twips at 15 twips a pixel
  EXPECT_FALSE(Child<QPushButton>("cmdInfoImage")->isEnabled());
  EXPECT_EQ(Child<QComboBox>("cmbInterval")->count(), 13);
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::Info));
}

TEST_F(FmInfoTest, AutoPlaceOppositeTheObject) {
  // Upper right quadrant: lower left corner of the main window.
  const QPointF at = Info::AutoPlace(QRectF(1500, 1500, 15000, 12000), QSizeF(4440, 4065), 0.4f, 0.3f);
  // Expected in twips: x is 1500 + 200 = 1700, and the lower edge is 13500 - 975 = 12525, which
  // puts the top at 12525 - 4065 = 8460.
  EXPECT_EQ(at.x(), 1500 + 200);
  EXPECT_EQ(at.y() + 4065, 1500 + 12000 - 975);
  // With both signs turned, the window goes to the opposite corner, upper right: x is 16500 - 4440
  // - 200 = 11860 and y is 2475.
  const QPointF other = Info::AutoPlace(QRectF(1500, 1500, 15000, 12000), QSizeF(4440, 4065), -0.4f, -0.3f);
  EXPECT_EQ(other.x(), 1500 + 15000 - 4440 - 200);
  EXPECT_EQ(other.y(), 1500 + 975);
  // The window itself.
  Param::Int(Param::Info_auto_place) = 1;
  Info::IdentifiedObject().object.x = 0.4f;
  Info::IdentifiedObject().object.y = 0.3f;
  fmInfo& f = fmInfo::Instance();
  f.ShowObjectInfo(-1);
  const QRect mainFrame = main_.frameGeometry();
  // The same margins in pixels: 200 / 15 gives 13 and 975 / 15 gives 65. The tolerance allows for
  // rounding between twips and pixels.
  EXPECT_NEAR(f.frameGeometry().left(), mainFrame.left() + 200 / 15, 1);
  // QRect::bottom() is top + height - 1, so one is added to get the true lower edge before the
  // margin is taken off.
  EXPECT_NEAR(f.frameGeometry().top() + f.frameGeometry().height(), mainFrame.bottom() + 1 - 975 / 15, 2)
      << f.frameGeometry().top() << " " << f.frameGeometry().height() << " " << mainFrame.bottom();
}

TEST_F(FmInfoTest, TabOutOfRangeOpensDetails) {
  // The tests use tabs 0 and 1 only; a stored number beyond them must fall back to the first tab.
  Param::Int(Param::Info_tab) = 5;
  fmInfo& f = fmInfo::Instance();
  f.ShowObjectInfo(-1);
  EXPECT_EQ(Child<QTabWidget>("SSTabInfo")->currentIndex(), 0);
}

TEST_F(FmInfoTest, KeysAndLabelClicks) {
  ShowStar();
  fmInfo& f = fmInfo::Instance();
  int zooms = 0;
  Commands::Register(QStringLiteral("ZoomInMenuItem"), [&](const Commands::Context&) { ++zooms; });
  QLineEdit* name = Child<QLineEdit>("txtInfoName");
  name->setFocus();
  // The key is sent to a text box that has the focus, to show that chart shortcuts still reach
  // their commands from there and leave the window open.
  QTest::keyClick(name, Qt::Key_F3);
  EXPECT_EQ(zooms, 1);
  EXPECT_TRUE(f.isVisible());
  // A mouse click into a box selects its text.
  QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_EQ(name->selectedText(), name->text());
  // Label clicks append to the text buffer.
  Info::ClearTextBuffer();
  QTest::mouseClick(Child<QLabel>("lblInfoH"), Qt::LeftButton);
  QTest::mouseClick(Child<QLabel>("lblInfoName"), Qt::LeftButton);
  // Entries follow the order of the clicks and are joined by CR LF. The hour angle line has no
  // space after its colon, while the name line has one.
  EXPECT_EQ(Info::TextBufferText(), "H:" + Child<QLineEdit>("txtInfoH")->text() + "\r\nName: SAO 113271");
  // Esc in any box closes the window.
  QTest::keyClick(Child<QLineEdit>("txtInfoMag"), Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  // Closing by Esc must also leave the launch setting at 0, so that the window is not remembered
  // as open.
  EXPECT_EQ(Param::Int(Param::Info_displayed_at_launch), 0);
}

TEST_F(FmInfoTest, CountdownWithTheInjectedClock) {
  ShowStar();
  fmInfo& f = fmInfo::Instance();
  Child<QTabWidget>("SSTabInfo")->setCurrentIndex(1);
  Child<QLineEdit>("txtHours")->setText("20");
  Child<QLineEdit>("txtMinutes")->setText("0");
  Child<QLineEdit>("txtSeconds")->setText("30");
  // The target is 20:00:30 and the clock stands at 20:00:00. Ticks are then called by hand, so the
  // test need not wait for real seconds: 30 at the first, 29 once the clock reads 20:00:01.
  f.cmdGoClick();
  // The running state is -1 for yes and 0 for no.
  EXPECT_EQ(f.CountdownRunning(), -1);
  EXPECT_EQ(Child<QPushButton>("cmdGo")->text(), "Stop");
  EXPECT_TRUE(sink_.texts.isEmpty());
  f.TimerTick();
  EXPECT_EQ(Child<QLineEdit>("txtCountDown")->text(), "30");
  EXPECT_EQ(Child<QLabel>("lblTime")->text(), "20:00:00");
  clock_ = Clock(20, 0, 1);
  f.TimerTick();
  EXPECT_EQ(Child<QLineEdit>("txtCountDown")->text(), "29");
  Save("fmInfo_countdown.png");
  // Zero is reached while "Object Details" is shown: no sound until the
  // count-down tab is back.
  Child<QTabWidget>("SSTabInfo")->setCurrentIndex(0);
  // Jumps ten seconds past the target without stopping on it. The count must end at 0, not go
  // negative or roll over to the next day.
  clock_ = Clock(20, 0, 40);
  f.TimerTick();
  EXPECT_TRUE(sounds_.isEmpty());
  Child<QTabWidget>("SSTabInfo")->setCurrentIndex(1);
  f.TimerTick();
  EXPECT_EQ(Child<QLineEdit>("txtCountDown")->text(), "0");
  EXPECT_EQ(Child<QLineEdit>("txtCountDown")->palette().color(QPalette::Text), QColor(Qt::red));
  // One entry, although two ticks ran after the target had passed: the first, on the other tab,
  // was silent.
  EXPECT_EQ(sounds_, QList<int16_t>({1}));
  EXPECT_EQ(f.CountdownRunning(), 0);
  EXPECT_EQ(Child<QPushButton>("cmdGo")->text(), Messages::Text(5381));
  // A time a few minutes past counts to tomorrow.
  Child<QLineEdit>("txtMinutes")->setText("0");
  Child<QLineEdit>("txtSeconds")->setText("0");
  Child<QLineEdit>("txtHours")->setText("20");
  // The clock still reads 20:00:40, so 20:00:00 is 40 seconds behind at the start and means the
  // next day. That leaves 86360 seconds, just under a day, shown as 24h.
  f.cmdGoClick();
  f.TimerTick();
  EXPECT_EQ(Child<QLineEdit>("txtCountDown")->text(), "24h");
  // The same button stops a running count-down, which also empties the box.
  f.cmdGoClick();
  EXPECT_EQ(f.CountdownRunning(), 0);
  EXPECT_EQ(Child<QLineEdit>("txtCountDown")->text(), QString());
  // Bad input.
  struct {
    const char *h, *m, *s;
    // One case per kind of error: an hour of 24, a second of 60 and a second that is not a number,
    // each with its own message.
    int message;
  } bad[] = {{"24", "0", "0", 5340}, {"1", "0", "60", 5372}, {"1", "0", "5a", 5370}};
  for (const auto& b : bad) {
    sink_.texts.clear();
    Child<QLineEdit>("txtHours")->setText(b.h);
    Child<QLineEdit>("txtMinutes")->setText(b.m);
    Child<QLineEdit>("txtSeconds")->setText(b.s);
    f.cmdGoClick();
    // An ASSERT, since the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(sink_.texts.size(), 1);
    EXPECT_EQ(sink_.texts[0], Messages::Text(b.message));
    EXPECT_EQ(f.CountdownRunning(), 0);
  }
}

// By day a running count-down is yellow and a finished one red; night vision
// must keep the two apart in its own reds, each readable on the black box
// (the W3C's 3:1 for large text; luminance by its formula: pure red 0.2126).
TEST_F(FmInfoTest, RunningAndFinishedCountdownStayApartAtNight) {
  ShowStar();
  fmInfo& f = fmInfo::Instance();
  const auto colour = [] { return Child<QLineEdit>("txtCountDown")->palette().color(QPalette::Text); };
  const auto luminance = [](QColor c) {
    // Undoes the sRGB transfer curve for one channel in the range 0 to 1, as the luminance weights
    // apply to linear light.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  // Switched on before the count-down starts, so both colours are taken from ticks made in night
  // vision.
  NightVision::NightVisionOn() = -1;
  Child<QTabWidget>("SSTabInfo")->setCurrentIndex(1);
  Child<QLineEdit>("txtHours")->setText("20");
  Child<QLineEdit>("txtMinutes")->setText("0");
  Child<QLineEdit>("txtSeconds")->setText("30");
  f.cmdGoClick();
  f.TimerTick();
  const QColor running = colour();
  clock_ = Clock(20, 0, 40);
  f.TimerTick();
  const QColor finished = colour();
  // The fixture does not reset this global, so it is switched off here; both colours have been
  // copied by now.
  NightVision::NightVisionOn() = 0;
  EXPECT_EQ(Child<QLineEdit>("txtCountDown")->text(), "0");
  EXPECT_NE(running, finished);
  for (const QColor& c : {running, finished}) {
    EXPECT_LE(std::max(c.green(), c.blue()), 64) << c.name().toStdString();
    EXPECT_LE(std::max(c.green(), c.blue()), c.red()) << c.name().toStdString();
    // Black has luminance 0, so the ratio reduces to (L + 0.05) / 0.05 and 3.0 asks for L of at
    // least 0.10. Pure red gives 0.2626 / 0.05, about 5.25.
    EXPECT_GE((luminance(c) + 0.05) / 0.05, 3.0) << c.name().toStdString();
  }
  // The running one is the brighter, as yellow is by day.
  EXPECT_GT(luminance(running), luminance(finished));
}

TEST_F(FmInfoTest, InFillsTheChartTimePlusTheInterval) {
  ShowStar();
  SiteDate::Date() = {12, 12, 2026, 21, 50, 0, 10.0};
  Child<QComboBox>("cmbInterval")->setCurrentIndex(8);  // "15"
  // The chart time 21:50:10 plus 15 minutes carries into the hour and gives 22:05:10. The injected
  // clock reads 20:00:00, so a result based on it would fail. Minutes are written without a
  // leading zero.
  fmInfo::Instance().cmdInClick();
  EXPECT_EQ(Child<QLineEdit>("txtHours")->text(), "22");
  EXPECT_EQ(Child<QLineEdit>("txtMinutes")->text(), "5");
  EXPECT_EQ(Child<QLineEdit>("txtSeconds")->text(), "10");
}

TEST_F(FmInfoTest, ScreenshotsOfBothTabs) {
  ShowStar();
  Child<QTabWidget>("SSTabInfo")->setCurrentIndex(0);
  EXPECT_EQ(Child<QLineEdit>("txtInfoName")->text(), "SAO 113271");
  EXPECT_TRUE(Child<QPlainTextEdit>("txtInfoMisc")->toPlainText().contains("Mintaka"));
  Save("fmInfo_details.png");
  Child<QTabWidget>("SSTabInfo")->setCurrentIndex(1);
  Save("fmInfo_circles.png");
}

// ---- chart actions -----------------------------------------------------------------

class ActionsTest : public FmInfoTest {
 protected:
  void SetUp() override {
    FmInfoTest::SetUp();
    // Four slots are allocated while the count stays 0; AddStar fills the slot at the count, so a
    // test can add at most four stars.
    Global::ChartObjectList().items.assign(4, DrawnObject{});
    Global::ChartObjectList().count = 0;
    // Candidates, bodies, satellites and trajectory points are shared globals, emptied so that
    // nothing left by an earlier test can be picked instead of the object under test.
    Info::Candidates::Clear();
    Solsys::SolarSystemBodies() = {};
    Solsys::SatellitePoints().clear();
    Solsys::PlanetTrajectoryPoints().clear();
    Global::ArrowMarker() = {};
  }
  void TearDown() override {
    FmInfoTest::TearDown();
  }
  void AddStar(float x, float y) {
    DrawnObject o = infotest::Object(0, 1, "SAO 1", 1.0f, 0.5f);
    o.x = x;
    o.y = y;
    Global::ChartObjectList().items[static_cast<size_t>(Global::ChartObjectList().count++)] = o;
  }
  // The entries the actions reach in other modules (the telescope's slew).
  testsupport::ModuleCalls modules_;
  // Refers into modules_, so it must stay declared after it.
  QStringList& calls = modules_.calls;
};

TEST_F(ActionsTest, ImageWithoutSourceAndSlew) {
  AddStar(0.5f, 0.2f);
  Info::ObjectImageSource() = 0;
  Info::ActOnObjectAt(2, Global::PictureX(0.5), Global::PictureY(0.2));
  EXPECT_EQ(status_.texts.last(), Messages::Text(108));
  status_.texts.clear();
  // The click is at 0.51 but the star at 0.5; the arrow checks below therefore show that the
  // action uses the object found, not the point clicked.
  Info::ActOnObjectAt(5, Global::PictureX(0.51), Global::PictureY(0.2));
  EXPECT_TRUE(calls.contains("TelescopeSlewTo"));
  EXPECT_EQ(Global::ArrowMarker().x, Global::PictureX(0.5));
  EXPECT_EQ(Global::ArrowMarker().y, Global::PictureY(0.2));
  EXPECT_EQ(status_.texts.last(), Messages::Text(5));
}

TEST_F(ActionsTest, InfoOnAPlanetPutsTheArrowOnThePlanet) {
  Param::Int(Param::Solsys_display) = 1;
  Global::ViewState().CentreRA = 1.0f;
  Global::ViewState().CentreDec = 0.2f;
  Global::ViewState().FieldLarger = 0.5f;
  // Body 4 lies exactly at the chart centre set above, so it projects to 0, 0 and the click at
  // 0.02 is slightly beside it.
  Solsys::SolarSystemBodies().RA[4] = 1.0;
  Solsys::SolarSystemBodies().Dec[4] = 0.2;
  Solsys::SolarSystemBodies().Magnitude[4] = -2.0;
  Solsys::SolarSystemBodies().computed = true;
  for (int i = 0; i < 10; ++i) {
    // The other bodies are moved far south of the centre, leaving body 4 as the only one near the
    // click.
    if (i != 4) Solsys::SolarSystemBodies().Dec[i] = -1.5;
  }
  // The window must start hidden, or its visibility after the action would prove nothing.
  ASSERT_FALSE(fmInfo::Exists() && fmInfo::Instance().isVisible());
  Info::ActOnObjectAt(1, Global::PictureX(0.02), Global::PictureY(0.0));
  EXPECT_TRUE(fmInfo::Instance().isVisible());
  EXPECT_EQ(Info::IdentifiedObject().object.source, 7);
  EXPECT_NEAR(Global::ArrowMarker().x, Global::PictureX(0.0), 0.01);
  EXPECT_NEAR(Global::ArrowMarker().y, Global::PictureY(0.0), 0.01);
}

TEST_F(ActionsTest, AtlasImageFileChecks) {
  Info::AtlasImageRequest().imagePath = "/atlas/H05/ANDROMED.GIF";
  int shown = 0;
  testsupport::ObjectInfoStandIn atlasWindow;
  atlasWindow.show = [&] { ++shown; };
  // The file state comes from the function passed in, so no such file has to exist on disk and
  // each outcome can be forced. Missing and unreadable files give different messages, both
  // followed by the path, and neither opens the window.
  EXPECT_FALSE(Info::OpenLocatedAtlasImage([](const QString&) { return Info::FileState::Missing; }));
  ASSERT_EQ(sink_.texts.size(), 1);
  EXPECT_EQ(sink_.texts[0], Messages::Text(58) + "\r\n/atlas/H05/ANDROMED.GIF");
  EXPECT_FALSE(Info::OpenLocatedAtlasImage([](const QString&) { return Info::FileState::Unreadable; }));
  EXPECT_EQ(sink_.texts[1], Messages::Text(59) + "\r\n/atlas/H05/ANDROMED.GIF");
  EXPECT_TRUE(Info::OpenLocatedAtlasImage([](const QString&) { return Info::FileState::Present; }));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(status_.texts.last(), Messages::Text(102));
  atlasWindow.show = nullptr;
  // Without the atlas window the root reads as unreachable.
  sink_.texts.clear();
  // The file is again reported as present, so the single message comes from the absent window
  // handler and not from the file check.
  Info::OpenRequestedAtlasImage([](const QString&) { return Info::FileState::Present; });
  ASSERT_EQ(sink_.texts.size(), 1);
  EXPECT_EQ(sink_.texts[0], Messages::Text(158));
}

}  // namespace

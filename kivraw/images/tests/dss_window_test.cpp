// The survey window: the field taken from the chart, the boxes checked before
// a request, the background question, the automatic mode and a screenshot.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>

#include "DssServerSupport.h"
#include "ImagesTestSupport.h"
#include "chart/ViewState.h"
#include "helvo/helvo_angles.h"
#include "images/fmDSS.h"
#include "platform/registry/Registry.h"

namespace {

using imagestest::SurveyServer;

class DssWindowTest : public imagestest::ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    store = std::make_unique<platform::registry::Store>(std::filesystem::path(folder.toStdString()) / "registry");
    Dss::SetSurveyStore(store.get());
    Dss::SetBaseAddresses(server.Base(), server.Base());
    server.answer.body = imagestest::TinyGif(100);
    Picture::DssAutoMode() = 0;
    Param::Int(Param::ODSS_auto_update) = 0;
    Param::Int(Param::Map_field) = 1;
    if (fmDSS::IsLoaded()) delete &fmDSS::Instance();
  }
  void TearDown() override {
    if (fmDSS::IsLoaded()) delete &fmDSS::Instance();
    Dss::SetSurveyStore(nullptr);
    Picture::DssAutoMode() = 0;
    ImagesTest::TearDown();
  }
  template <class T>
  T* Child(const char* name) {
    return fmDSS::Instance().findChild<T*>(QString::fromLatin1(name));
  }
  QString Text(const char* box) { return Child<QLineEdit>(box)->text(); }
  void Chart(int d, int m, int xd, int xm, int yd, int ym) {
    Param::Int(Param::De_d) = static_cast<int16_t>(d);
    Param::Int(Param::De_m) = static_cast<int16_t>(m);
    Param::Int(Param::Field_x_d) = static_cast<int16_t>(xd);
    Param::Int(Param::Field_x_m) = static_cast<int16_t>(xm);
    Param::Int(Param::Field_x_s) = 0;
    Param::Int(Param::Field_y_d) = static_cast<int16_t>(yd);
    Param::Int(Param::Field_y_m) = static_cast<int16_t>(ym);
    Param::Int(Param::Field_y_s) = 0;
    Global::ViewState().FieldWidth = static_cast<float>(D2R(xd + xm / 60.0));
    Global::ViewState().FieldHeight = static_cast<float>(D2R(yd + ym / 60.0));
  }
  bool WaitIdle() {
    return QTest::qWaitFor([] { return !fmDSS::Instance().Transfer().Running(); }, 10000);
  }

  std::unique_ptr<platform::registry::Store> store;
  SurveyServer server;
};

TEST_F(DssWindowTest, CurrentFieldWithinTheServerLimit) {
  struct Case {
    int16_t server;
    int xd, xm;
    int16_t message;  // 0: none
    const char* boxes;
    int16_t status;
  } cases[] = {{0, 1, 40, 5030, "40 0", 1}, {1, 1, 0, 0, "60 0", 0}, {0, 0, 30, 0, "30 0", 0}};
  for (const Case& c : cases) {
    sink.boxes.clear();
    server.requests.clear();
    Param::Int(Param::ODSS_server) = c.server;
    Param::Int(Param::ODSS_image_back) = 0;
    Chart(10, 0, c.xd, c.xm, c.xd, c.xm);
    fmDSS& w = fmDSS::Instance();
    w.WindowActivated(true);
    w.cmdODSSSetClick();
    if (c.message) {
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(c.message, 0).text);
    } else {
      EXPECT_TRUE(sink.boxes.empty());
    }
    EXPECT_EQ((Text("txtODSSFieldValueXm") + " " + Text("txtODSSFieldValueXs")).toStdString(), c.boxes);
    EXPECT_EQ((Text("txtODSSFieldValueYm") + " " + Text("txtODSSFieldValueYs")).toStdString(), c.boxes);
    w.cmdODSSSendClick();
    EXPECT_EQ(Picture::ImageBackgroundStatus(), c.status);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(server.requests.size(), 1u);
  }
}

// A box that is no number sends nothing and names its row.
TEST_F(DssWindowTest, BoxThatIsNoNumberSendsNothing) {
  struct Case {
    const char* box;
    int16_t message;
  } cases[] = {{"txtODSSRAm", 5925},          {"txtODSSDEd", 5926},         {"txtODSSFieldValueXs", 5927},
               {"txtODSSFieldValueYm", 5928}, {"txtODSSRAh", 5925}};
  for (const Case& c : cases) {
    sink.boxes.clear();
    Param::Int(Param::ODSS_fv_x_m) = 5;
    fmDSS& w = fmDSS::Instance();
    w.show();
    w.WindowActivated(true);
    Child<QLineEdit>("txtODSSFieldValueXm")->setText(QStringLiteral("7"));
    Child<QLineEdit>(c.box)->setText(c.box == std::string("txtODSSRAh") ? QString() : QStringLiteral("abc"));
    w.cmdODSSSendClick();
    ASSERT_EQ(sink.boxes.size(), 1u) << c.box;
    EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(c.message, 0).text);
    EXPECT_TRUE(Child<QLineEdit>(c.box)->hasFocus() || !QApplication::focusWidget()) << c.box;
    EXPECT_EQ(Param::Int(Param::ODSS_fv_x_m), 5) << "nothing stored";
    EXPECT_FALSE(w.Transfer().Running());
    w.hide();
  }
  QTest::qWait(50);
  EXPECT_TRUE(server.requests.empty());
}

TEST_F(DssWindowTest, BackgroundQuestionAndAutomaticMode) {
  // A GIF for the background of a mirrored, rotated chart: the question, No sends nothing.
  Param::Int(Param::ODSS_image_back) = 1;
  Param::Int(Param::ODSS_format) = 0;
  Param::Int(Param::ODSS_auto_update) = 1;
  Param::Int(Param::Map_symmetry_H) = 1;
  Param::Sng(Param::Map_field_rotation) = 30;
  Chart(10, 0, 0, 20, 0, 20);
  sink.answer = System::Answer::No;
  fmDSS& w = fmDSS::Instance();
  w.WindowActivated(true);
  w.cmdODSSSendClick();
  EXPECT_EQ(Picture::ImageBackgroundStatus(), 4);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5067));
  EXPECT_EQ(sink.boxes[0].title, QStringLiteral("DSS"));
  EXPECT_FALSE(w.Transfer().Running());
  EXPECT_TRUE(server.requests.empty());

  // Automatic mode on a horizon view: 5052, the picture window, and the window hides at the end.
  sink.boxes.clear();
  Param::Int(Param::Map_field) = 0;
  Picture::DssAutoMode() = -1;
  w.show();
  w.WindowActivated(true);
  ASSERT_TRUE(WaitIdle());
  ASSERT_FALSE(sink.boxes.empty());
  EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(5052, 0).text);
  EXPECT_EQ(server.requests.size(), 1u);
  EXPECT_FALSE(w.isVisible());
}

// A sink that counts the boxes and how many stand open at once, and runs
// `meanwhile` inside the first, as events come while a box waits.
class NestingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    texts << box.text;
    ++open;
    maxOpen = std::max(maxOpen, open);
    if (meanwhile && open == 1) meanwhile();
    --open;
    return System::Answer::Ok;
  }
  QStringList texts;
  int open = 0;
  int maxOpen = 0;
  std::function<void()> meanwhile;
};

// The window open on a field wider than ESO's 40', "Always use the current
// field" checked: minimising and restoring the program (the window's state
// changes, and the spontaneous showings Qt sends with them) is no return
// from another window of the program and shows no box; a return shows one,
// and what comes while it stands open (another restore, another
// activation) shows none over it. Three cycles once stacked 3, 6 and 9.
TEST_F(DssWindowTest, MinimiseAndRestoreStackNoLimitBoxes) {
  Param::Int(Param::ODSS_server) = 0;
  Param::Int(Param::ODSS_auto_update) = 1;
  Chart(10, 0, 2, 0, 2, 0);
  fmDSS& w = fmDSS::Instance();
  w.show();
  ASSERT_EQ(sink.boxes.size(), 1u) << "opening warns of the limit once";
  EXPECT_EQ(Text("txtODSSFieldValueXm"), QStringLiteral("40"));

  NestingSink nesting;
  System::SetMessageSink(&nesting);
  const auto minimiseAndRestore = [&w] {
    w.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    w.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
  };
  nesting.meanwhile = [&] {
    minimiseAndRestore();
    w.WindowActivated(true);
  };
  for (int cycle = 1; cycle <= 3; ++cycle) {
    SCOPED_TRACE(cycle);
    minimiseAndRestore();
    EXPECT_EQ(nesting.texts.size(), 0) << nesting.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(nesting.maxOpen, 0);
  }
  // Back from another window of the program: the field again, one box.
  w.WindowActivated(true);
  ASSERT_EQ(nesting.texts.size(), 1);
  EXPECT_EQ(nesting.texts[0], System::ComposeMessage(5030, 0).text);
  EXPECT_EQ(nesting.maxOpen, 1);
  EXPECT_EQ(Text("txtODSSFieldValueXm"), QStringLiteral("40"));
  System::SetMessageSink(&sink);
}

TEST_F(DssWindowTest, CloseDuringATransferOnlyHides) {
  server.answer.delayMs = 300;
  fmDSS& w = fmDSS::Instance();
  w.show();
  w.WindowActivated(true);
  w.cmdODSSSendClick();
  ASSERT_TRUE(w.Transfer().Running());
  EXPECT_FALSE(Child<QPushButton>("cmdODSSSend")->isEnabled());
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.Transfer().Running());
  w.show();
  w.close();
  EXPECT_TRUE(fmDSS::IsLoaded());
  EXPECT_FALSE(w.isVisible());
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(Child<QPushButton>("cmdODSSSend")->isEnabled());
  EXPECT_EQ(Child<QLineEdit>("txtLegend")->text(), Messages::Text(5037));
}

TEST_F(DssWindowTest, Screenshot) {
  fmDSS& w = fmDSS::Instance();
  w.show();
  w.WindowActivated(true);
  const QString path = QStringLiteral(KIVRA_BUILD_DIR "/screenshot_fmDSS.png");
  EXPECT_TRUE(w.grab().save(path));
  EXPECT_EQ(Child<QComboBox>("cmbODSSSurvey")->count(), 4);
  EXPECT_EQ(Child<QComboBox>("cmbODSSSurvey")->itemText(3), QStringLiteral("DSS-2-infrared"));
}

}  // namespace

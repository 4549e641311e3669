// The snapshot window: the first showing draws the chart fitted to the
// picture, Esc keeps the old snapshot, and the main chart's scale comes back.
#include <QTest>

#include "chart/ChartCompute.h"
#include "chart/ChartHost.h"
#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/ViewState.h"
#include "mainwindow/fmPhoto.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/System.h"
#include <gtest/gtest.h>

namespace {

class FixedHost : public Global::ChartHost {
 public:
  // The same 9000 x 6000 twips that the test passes to ComputeChartScale, so the host and the main
  // chart agree on the size.
  QSizeF ChartSizeTwips() const override { return {9000, 6000}; }
};

class RecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return System::Answer::Ok;
  }
  std::vector<System::MessageBox> boxes;
};

class PhotoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 1, 31);
    env.localTime = QTime(21, 0, 0);
    env.programData = "/nonexistent/kivra/data";
    env.writableData = "/nonexistent/kivra/write";
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    Tables::InitConstantTables(96, 96, 1920, 1080);
    Tables::ChartColors() = Tables::DefaultChartColors();
    Global::AllocateChartLists();
    Global::ViewState() = Global::ViewStateRecord{};
    // A square field of 0.5 radian, about 28.6 degrees; the larger side has to be set along with
    // the other two.
    Global::ViewState().FieldWidth = Global::ViewState().FieldHeight = Global::ViewState().FieldLarger = 0.5f;
    previous_ = Global::SetChartHost(&host_);
    previousSink_ = System::SetMessageSink(&sink_);
  }
  void TearDown() override {
    // Host and sink are members of this fixture, so the global pointers must leave them before the
    // fixture is destroyed.
    Global::SetChartHost(previous_);
    System::SetMessageSink(previousSink_);
  }
  RecordingSink sink_;
  System::MessageSink* previousSink_ = nullptr;
  FixedHost host_;
  Global::ChartHost* previous_ = nullptr;
};

TEST_F(PhotoTest, FirstShowingDrawsAndEscKeepsTheSnapshot) {
  Global::ComputeChartScale(9000, 6000);
  // A copy, not a reference: the snapshot works on the shared scale record, and the values from
  // before it are needed afterwards.
  const Global::ChartScaleRecord mainScale = Global::ChartScale();
  fmPhoto photo;
  photo.resize(300, 200);
  photo.show();
  // -1 marks a snapshot as taken; the close at the end puts the flag back to 0.
  ASSERT_EQ(photo.SnapshotTaken, -1);
  EXPECT_EQ(photo.picPhoto->image.size(), photo.picPhoto->size());
  // The chart outline of the snapshot frames its own picture.
  const QImage first = photo.picPhoto->image;
  EXPECT_FALSE(first.isNull());
  // The main chart's scale is given back.
  EXPECT_FLOAT_EQ(Global::ChartScale().Scale, mainScale.Scale);
  EXPECT_FLOAT_EQ(Global::ChartScale().CentreX, mainScale.CentreX);

  QTest::keyClick(&photo, Qt::Key_Escape);
  EXPECT_FALSE(photo.isVisible());
  // The new size tells the two cases apart: a kept picture still has the size of the first, a
  // newly drawn one would match the resized window.
  photo.resize(400, 300);
  photo.show();  // the old snapshot, not a new one
  EXPECT_EQ(photo.picPhoto->image.size(), first.size());
  photo.cmdPhoto->click();
  EXPECT_EQ(photo.picPhoto->image.size(), photo.picPhoto->size());
  photo.close();
  // Closing drops the flag, whereas Esc only hid the window and left the snapshot to be shown
  // again.
  EXPECT_EQ(photo.SnapshotTaken, 0);
  EXPECT_TRUE(sink_.boxes.empty());
}

}  // namespace

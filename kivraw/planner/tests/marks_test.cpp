// The chart's planner marks, read back from the pixels of the picture.
#include <QImage>

#include "PlannerTestSupport.h"
#include "chart/DrawPicture.h"
#include "chart/DrawUtil.h"
#include "chart/ModuleLayers.h"
#include "chart/ViewState.h"
#include "planner/Planner.h"

namespace {

using namespace plannertest;

class PlannerMarksTest : public PlannerTest {
 protected:
  // Draws the layer on a black picture of w x h pixels with the chart
  // centred on RA 0, Dec 0 and a field `fieldDegrees` wide; returns the
  // radius in pixels of the yellow ring around the picture's centre (0 none).
  int16_t lastFieldClass = -1;
  int RingRadius(int w, int h, float fieldDegrees, int* yellowPixels = nullptr) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    Draw::PictureState state;
    state.fillStyle = 1;
    auto& vs = Global::ViewState();
    vs = Global::ViewStateRecord{};
    vs.FieldWidth = vs.FieldHeight = vs.FieldLarger = static_cast<float>(D2R(fieldDegrees));
    Global::ComputeChartScale(w * 15.0f, h * 15.0f);
    {
      Draw::Picture picture(image, state, 15, 15);
      const int16_t fieldClass = DrawUtil::FieldClass(picture.Width(), picture.Height(), vs.FieldLarger);
      const auto& layer = Draw::ModuleLayers().drawPlannerMarks;
      EXPECT_TRUE(layer);
      layer(picture, fieldClass);
      lastFieldClass = fieldClass;
    }
    // The ring around the centre: half the width of the yellow pixels near it.
    int count = 0, minX = w, maxX = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (image.pixel(x, y) == qRgb(255, 255, 0)) {
          ++count;
          if (std::abs(x - w / 2) < 40 && std::abs(y - h / 2) < 40) minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
    const int radius = maxX < 0 ? 0 : (maxX - minX) / 2;
    if (yellowPixels) *yellowPixels = count;
    return radius;
  }
};

TEST_F(PlannerMarksTest, YellowCirclesSizedByTheFieldClass) {
  Planner::RegisterCommands();
  // One object at the centre; the two others lie well off the centre row.
  SetResults({Entry("a", 8, 1, -1000, 0, 0), Entry("b", 8, 1, -1000, 0.01f, 0.3f), Entry("c", 8, 1, -1000, 6.27f, -0.3f)});
  Param::Int(Param::Plnr_display) = 1;
  EXPECT_NEAR(RingRadius(600, 400, 100), 5, 1);
  EXPECT_EQ(lastFieldClass, 3);
  EXPECT_NEAR(RingRadius(1600, 1200, 10), 12, 1);
  EXPECT_EQ(lastFieldClass, 0);
  int yellow = 0;
  Param::Int(Param::Plnr_display) = 0;
  EXPECT_EQ(RingRadius(600, 400, 100, &yellow), 0);
  EXPECT_EQ(yellow, 0);
  Param::Int(Param::Plnr_display) = 1;
  SetResults({});
  EXPECT_EQ(RingRadius(600, 400, 100, &yellow), 0);
  EXPECT_EQ(yellow, 0);
}

}  // namespace

// The image information window: what it shows for each kind of image and
// the histogram with its clicks.
#include <QDir>

#include "ImagesTestSupport.h"
#include "images/fmIminfo.h"

namespace {

using imagestest::ImagesTest;

// Opens an image in the picture window, brings up its information window and reads back what that
// shows. A 16-bit PIC gets a histogram whose range and cursor text follow mouse presses and moves,
// while a BMP gets just its description in a higher box. The image has to be opened before the
// information window, which takes its texts from the picture on show.
class IminfoTest : public ImagesTest {
 protected:
  // The window is made non-modal before the click, so the click returns and the test can go on
  // working with the open window. The reference belongs to the picture window, not to the caller.
  fmIminfo& OpenInfo() {
    auto& w = fmPicture::Instance();
    w.SetInformationModal(false);
    w.cmdPictureInfoClick();
    return *w.Information();
  }
};

TEST_F(IminfoTest, ASixteenBitImageShowsItsHistogram) {
  // 40000 pixels of 1000, 1990 of 20000 and 10 of 32767.
  std::vector<int16_t> pixels(210 * 200, 1000);
  for (int i = 0; i < 1990; ++i) pixels[i] = 20000;
  for (int i = 1990; i < 2000; ++i) pixels[i] = 32767;
  imagestest::WriteBytes(Path(QStringLiteral("h.pic")), tavlotest::EncodePic(210, 200, 3000, 0, pixels));
  imagestest::WriteBytes(Path(QStringLiteral("h.txt")), {'a', 'b', 'o', 'u', 't', '\n'});
  Picture::OpenImage(1, Path(QStringLiteral("h.pic")), QStringLiteral("M 42"), 0, -1, 0, Path(QStringLiteral("h.txt")));
  auto& info = OpenInfo();
  EXPECT_TRUE(info.ChartShown());
  EXPECT_EQ(info.Text(QStringLiteral("txtIminfoName")), QStringLiteral("M 42"));
  EXPECT_EQ(info.Text(QStringLiteral("txtIminfoPath")), Path(QStringLiteral("h.pic")));
  EXPECT_EQ(info.Text(QStringLiteral("txtIminfoWidth")), QStringLiteral("210"));
  EXPECT_EQ(info.Text(QStringLiteral("txtIminfoHeight")), QStringLiteral("200"));
  EXPECT_EQ(info.Text(QStringLiteral("txtIminfo")), QStringLiteral("about"));
  EXPECT_EQ(info.DescriptionHeightTwips(), 915);
  // 1000 falls in class 1000 / 32767 x 329 = 10.04 -> 10, counted 40000 times.
  EXPECT_EQ(info.Chart().series1[10], 32767);
  // The series holds the count cut to 32767, as checked above, while the text gives the uncut
  // 40000.
  EXPECT_EQ(info.Text(QStringLiteral("txtHistoMaxValue")), QStringLiteral("Max: 40000"));
  // The brightest value lands in the last class: 32767 / 32767 x 329 = 329, hit by the ten pixels
  // set above.
  EXPECT_EQ(info.Chart().series1[329], 10);
  EXPECT_EQ(info.Chart().series2[0], 100);
  EXPECT_EQ(info.Text(QStringLiteral("txtHistoCursor")), QStringLiteral("X:"));

  // A left click in the middle zooms in around 16384.
  const float middle = Picture::kPlotLeft + (Picture::kPlotRight - Picture::kPlotLeft) / 2;
  info.ChartMouseDown(1, middle, 800);
  // A left click keeps a fifth of the range: 32767 / 5 = 6553.4 gives 6553, and 13108 + 6553 =
  // 19661.
  EXPECT_EQ(info.Text(QStringLiteral("txtHistoMin")), QStringLiteral("13108"));
  EXPECT_EQ(info.Text(QStringLiteral("txtHistoMax")), QStringLiteral("19661"));
  // Nothing of the image lies in 13108..19661: the largest count shows 100.
  EXPECT_EQ(info.Text(QStringLiteral("txtHistoMaxValue")), QStringLiteral("Max: 100"));
  // The left edge of the plot reads as the low end of the current range, so this also shows that
  // the cursor follows the zoom. A place outside the plot empties the text again.
  info.ChartMouseMove(Picture::kPlotLeft, 800);
  EXPECT_EQ(info.Text(QStringLiteral("txtHistoCursor")), QStringLiteral("X: 13108"));
  info.ChartMouseMove(100, 100);
  EXPECT_EQ(info.Text(QStringLiteral("txtHistoCursor")), QStringLiteral("X:"));
  EXPECT_TRUE(sink.boxes.empty());

  const QString out = QStringLiteral(KIVRA_BUILD_DIR "/screenshots");
  QDir().mkpath(out);
  // A right click widens the range again, so the saved screenshot shows more than the empty
  // stretch from 13108 to 19661. The file goes to the build folder and not to the test's own
  // folder.
  info.ChartMouseDown(2, middle, 800);
  EXPECT_TRUE(info.grab().toImage().save(out + QStringLiteral("/iminfo_histogram.png")));
}

TEST_F(IminfoTest, APictureShowsOnlyItsDescriptionInATallerBox) {
  QImage bmp(20, 10, QImage::Format_RGB32);
  bmp.fill(Qt::blue);
  ASSERT_TRUE(bmp.save(Path(QStringLiteral("b.bmp")), "BMP"));
  Picture::OpenImage(3, Path(QStringLiteral("b.bmp")), QStringLiteral("blue"), 0, -1, 0, QString());
  auto& info = OpenInfo();
  EXPECT_FALSE(info.ChartShown());
  // Without a chart the description box takes 2775 twips instead of the 915 it has above a
  // histogram.
  EXPECT_EQ(info.DescriptionHeightTwips(), 2775);
  EXPECT_EQ(info.Text(QStringLiteral("txtIminfoWidth")), QStringLiteral("20"));
  EXPECT_EQ(info.Text(QStringLiteral("txtIminfoHeight")), QStringLiteral("10"));
  EXPECT_EQ(info.Text(QStringLiteral("txtIminfoName")), QStringLiteral("blue"));
}

}  // namespace

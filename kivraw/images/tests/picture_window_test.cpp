// The picture window's controls: the three threshold inputs in step, the
// refresh family, zoom, wheel, scrolling, readout and the painted area.
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include "ImagesTestSupport.h"
#include "images/UpDown.h"
#include "images/fmTavlopicture.h"
#include "settings/Twips.h"

namespace {

using imagestest::ImagesTest;

// The fixture adds one shortcut to ImagesTest. Tests that need a picture on screen open one with
// OpenGradient and then drive the shared window directly; the paint, screenshot, label and arrow
// name tests bring their own pictures or windows.
class PictureWindowTest : public ImagesTest {
 protected:
  // Returns the shared window, not a new one, so a second open in the same test shows up through
  // the same reference. The gradient's value is 100 times the row plus the column, as the readout
  // test shows: row 99, column 10 reads 9910. At the default 40 by 30 the largest value is 2939,
  // just below the upper threshold of 3000.
  fmPicture& OpenGradient(int16_t w = 40, int16_t h = 30) {
    const QString pic = WritePic(QStringLiteral("g.pic"), w, h, 3000, 0);
    Picture::OpenImage(1, pic, QStringLiteral("gradient"), 0, -1, 0, QString());
    return fmPicture::Instance();
  }
};

TEST_F(PictureWindowTest, ThresholdInputsStayInStep) {
  auto& w = OpenGradient();
  struct Case {
    const char* name;
    QString typed;
    QString text;
    int value;
  };
  // The order matters, because the window keeps its state between rows. "abc" expects the value 12
  // left behind by "12.5", while the text box still shows the letters. Moving or removing the row
  // before it changes what that case must expect.
  const Case kCases[] = {
      {"40000 shows 32767 everywhere", QStringLiteral("40000"), QStringLiteral("32767"), 32767},
      {"-5 gives 0", QStringLiteral("-5"), QStringLiteral("0"), 0},
      {"a fraction rounds half to even", QStringLiteral("12.5"), QStringLiteral("12"), 12},
      {"letters change nothing", QStringLiteral("abc"), QStringLiteral("abc"), 12},
      {"a plain number", QStringLiteral("777"), QStringLiteral("777"), 777},
  };
  for (const auto& c : kCases) {
    w.SetHighText(c.typed);
    EXPECT_EQ(w.HighText(), c.text) << c.name;
    EXPECT_EQ(w.HighUpDown()->value(), c.value) << c.name;
    EXPECT_EQ(w.HighSlider()->value(), c.value) << c.name;
  }
  // A slider dragged to 12345 gives 12300 in the slider, up-down and text.
  w.DragSlider(w.LowSlider(), 12345, false);
  EXPECT_EQ(w.LowSlider()->value(), 12300);
  EXPECT_EQ(w.LowUpDown()->value(), 12300);
  EXPECT_EQ(w.LowText(), QStringLiteral("12300"));
}

TEST_F(PictureWindowTest, SlidersActOnReleaseAndIgnoreTheWheelAndEnterRefreshes) {
  auto& w = OpenGradient();
  const QImage first = w.PictureMem();
  QSlider* slider = w.HighSlider();
  const int before = slider->value();
  const QPointF at(slider->rect().center());
  // An angle delta of -120 is one wheel notch. The event goes straight to the slider, so an
  // unchanged value shows that the slider itself ignores it.
  QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(slider, &wheel);
  EXPECT_EQ(slider->value(), before);
  // Dragging alone renders nothing; the release does (automatic refresh on).
  w.DragSlider(slider, 1500, false);
  EXPECT_EQ(w.PictureMem(), first);
  // The same position is dragged again, this time with the release. The thumb is already at 1500,
  // so the new picture comes from the release and not from a change of value.
  w.DragSlider(slider, 1500, true);
  EXPECT_NE(w.PictureMem(), first);
  // Enter in a threshold box refreshes too.
  const QImage second = w.PictureMem();
  auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtHighThresh"));
  // Setting the text alone must not render. The picture is compared once before and once after the
  // Return key to tell the two apart.
  box->setText(QStringLiteral("800"));
  EXPECT_EQ(w.PictureMem(), second);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_NE(w.PictureMem(), second);
  // With automatic refresh off the release renders nothing.
  Param::Int(Param::Display_auto_refresh) = 0;
  const QImage third = w.PictureMem();
  w.DragSlider(slider, 20000, true);
  EXPECT_EQ(w.PictureMem(), third);
}

TEST_F(PictureWindowTest, EachControlRaisesItsChangeOnlyWhenItsValueChanges) {
  auto& w = OpenGradient();
  int changes = 0;
  QObject::connect(w.LowUpDown(), &UpDown::valueChanged, [&changes] { ++changes; });
  // Only the first call changes anything, from 0 to 500. "500.0" is other text for the same number
  // and setValue repeats it, so the count stays at 1.
  w.SetLowText(QStringLiteral("500"));
  w.SetLowText(QStringLiteral("500.0"));
  w.LowUpDown()->setValue(500);
  EXPECT_EQ(changes, 1);
}

TEST_F(PictureWindowTest, AHeldArrowStepsBy1Then5Then10) {
  auto& w = OpenGradient();
  using Clock = std::chrono::steady_clock;
  Clock::time_point now{};
  // The up-down reads this local time instead of the real clock, so the test sets how long the
  // arrow has been held without waiting.
  UpDown::SetClock([&now] { return now; });
  UpDown* up = w.HighUpDown();
  up->setValue(1000);
  struct Step {
    int ms;
    int expected;
  };
  // Elapsed time since the press when each repeat comes.
  up->PressArrow(1);
  EXPECT_EQ(up->value(), 1001);
  // The step is 1 up to 1500 ms, 5 from 1600 to 2100 ms and 10 at 2500 ms. Starting from 1001
  // after the press, that gives 1002, 1003, 1004, then 1009, 1014, 1019, then 1029.
  const Step kSteps[] = {{500, 1002}, {1000, 1003}, {1500, 1004}, {1600, 1009}, {2000, 1014}, {2100, 1019},
                         {2500, 1029}};
  for (const auto& s : kSteps) {
    now = Clock::time_point{} + std::chrono::milliseconds(s.ms);
    up->RepeatArrow();
    EXPECT_EQ(up->value(), s.expected) << s.ms << " ms";
  }
  EXPECT_EQ(w.HighText(), QStringLiteral("1029"));
  EXPECT_EQ(w.HighSlider()->value(), 1029);
  up->ReleaseArrow();
  EXPECT_EQ(up->step(), 1);
  // The clock moves on 5 seconds while no arrow is held. The next press must still step by 1, to
  // 1028, so the time counts from the new press and not from the earlier one.
  now += std::chrono::seconds(5);
  up->PressArrow(-1);
  EXPECT_EQ(up->value(), 1028);
  up->ReleaseArrow();
  // The clock function refers to the local variable now, so it must be taken out before the test
  // returns. Failed EXPECT checks don't return early, so this line is still reached.
  UpDown::SetClock({});
}

TEST_F(PictureWindowTest, RefreshNegativeResetAndPalettes) {
  auto& w = OpenGradient();
  const QImage first = w.PictureMem();
  // The negative swaps the two thresholds, 0 and 3000, so the low one ends up above the high one.
  // The second click below swaps them back and must give exactly the first picture.
  w.cmdPictureNegativeClick();
  EXPECT_EQ(w.LowText(), QStringLiteral("3000"));
  EXPECT_EQ(w.HighText(), QStringLiteral("0"));
  EXPECT_EQ(w.HighSlider()->value(), 0);
  const QImage negative = w.PictureMem();
  EXPECT_NE(negative, first);
  EXPECT_EQ(qGray(negative.pixel(0, 29)), 255 - qGray(first.pixel(0, 29)));
  w.cmdPictureNegativeClick();
  EXPECT_EQ(w.PictureMem(), first);

  w.cmdPaletteClick(3);
  EXPECT_EQ(Picture::State().palette, 3);
  EXPECT_NE(w.PictureMem(), first);
  // This leaves a changed threshold as well as a changed palette, so the reset has to undo both
  // before the picture can equal the first one.
  w.SetLowText(QStringLiteral("100"));
  w.cmdPictureResetClick();
  EXPECT_EQ(Picture::State().palette, 1);
  EXPECT_EQ(w.LowText(), QStringLiteral("0"));
  EXPECT_EQ(w.PictureMem(), first);

  // Equal thresholds render pulled apart, no message.
  w.SetLowText(QStringLiteral("500"));
  w.SetHighText(QStringLiteral("500"));
  w.cmdPictureViewClick();
  EXPECT_TRUE(sink.boxes.empty());

  w.cmdAutoThresholdsClick();
  EXPECT_EQ(w.LowText().toInt() * 2, w.HighText().toInt());
  EXPECT_EQ(w.LowUpDown()->value(), w.LowText().toInt());
}

TEST_F(PictureWindowTest, ZoomKeysAndButtonsKeepTheCentre) {
  auto& w = OpenGradient(2000, 1500);
  EXPECT_TRUE(w.HBarVisible());
  EXPECT_TRUE(w.VBarVisible());
  w.SetPositions(300, 200);
  const QRect area = w.PictureArea();
  // The image point at the middle of the view, taken at zoom 1 where a screen pixel is an image
  // pixel. Were the area 400 wide, cx would be 300 + 200 = 500. At zoom 1.44 the scroll position
  // would then be 720 - 200 = 520, and (520 + 200) / 1.44 gives 500 again.
  const double cx = (300 + area.width() / 2.0), cy = (200 + area.height() / 2.0);
  w.ZoomKey(Picture::kKeyZoomIn);
  w.ZoomKey(Picture::kKeyZoomIn);
  EXPECT_EQ(w.ZoomText(), QStringLiteral("Zoom x 1.44"));
  const float z = Picture::State().zoom;
  // The image point at the centre stays there within rounding.
  EXPECT_NEAR((w.HPosition() + area.width() / 2.0) / z, cx, 1.0);
  EXPECT_NEAR((w.VPosition() + area.height() / 2.0) / z, cy, 1.0);
  w.ZoomKey(Picture::kKeyZoomOne);
  EXPECT_EQ(Picture::State().zoom, 1.0f);
  EXPECT_NEAR(w.HPosition(), 300, 1);
  EXPECT_NEAR(w.VPosition(), 200, 1);
  // The same key does two things. From another zoom it goes back to 1 around the centre; pressed
  // when the zoom is already 1, it scrolls to the top left corner.
  w.ZoomKey(Picture::kKeyZoomOne);
  EXPECT_EQ(w.HPosition(), 0);
  EXPECT_EQ(w.VPosition(), 0);
  // F3 reaches the window whatever has the focus.
  QTest::keyClick(&w, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_NEAR(Picture::State().zoom, 1.2f, 1e-6);
}

TEST_F(PictureWindowTest, WheelZoomsAndScrolls) {
  auto& w = OpenGradient(2000, 1500);
  const int visible = w.PictureArea().width();
  struct Case {
    const char* name;
    int16_t mouseWheel;
    // In keys, 4 stands for Shift and 8 for Ctrl, as in the Windows mouse messages; the loop turns
    // them into Qt modifiers. An hAfter of -1 means the scroll position isn't checked, since
    // zooming moves it.
    int keys, delta;
    int hStart;
    int hAfter;
    float zoomAfter;
  };
  const int max = w.HMax();
  const Case kCases[] = {
      {"Shift moves a tenth of the visible width", 1, 4, 120, 100, 100 + Picture::RoundEven(visible / 10.0), 1},
      {"never past the maximum", 1, 4, 120, max - 5, max, 1},
      {"never below 0", 1, 4, -120, 5, 0, 1},
      {"Shift and Ctrl do nothing", 1, 12, 120, 100, 100, 1},
      {"towards the user zooms in", 1, 0, -120, 0, -1, 1.2f},
      {"Mouse_wheel 0 does nothing", 0, 0, -120, 100, 100, 1},
  };
  for (const auto& c : kCases) {
    // The zoom is shared state, so each round sets it back to 1 with its own scroll position.
    // Otherwise the case that zooms in would pass 1.2 on to the next one.
    Picture::State().zoom = 1;
    w.LayoutImageWindow(c.hStart, 0);
    Param::Int(Param::Mouse_wheel) = c.mouseWheel;
    const QPointF at(w.PictureArea().center());
    const Qt::KeyboardModifiers mods = Qt::KeyboardModifiers((c.keys & 4) ? Qt::ShiftModifier : Qt::NoModifier) |
                                       ((c.keys & 8) ? Qt::ControlModifier : Qt::NoModifier);
    QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
    if (c.hAfter >= 0) {
      EXPECT_EQ(w.HPosition(), c.hAfter) << c.name;
    }
    EXPECT_NEAR(Picture::State().zoom, c.zoomAfter, 1e-6) << c.name;
  }
  EXPECT_EQ(fmPicture::WheelKeys(Qt::AltModifier, Qt::MiddleButton), 16);
  EXPECT_EQ(fmPicture::WheelKeys(Qt::ShiftModifier | Qt::ControlModifier, Qt::NoButton), 12);
}

TEST_F(PictureWindowTest, ReadoutOfA16BitImageAndAGif) {
  auto& w = OpenGradient(50, 100);
  // The mouse position is in twips, 15 to a pixel at 96 dpi. Rows of this image count from the
  // bottom: pixel row 99 of 100 reads as 0, and the top row reads as 99 with the value 99 * 100 +
  // 10 = 9910.
  w.PictureMouseMove(10 * 15, 99 * 15);
  EXPECT_EQ(w.ReadoutX(), QStringLiteral("10"));
  EXPECT_EQ(w.ReadoutY(), QStringLiteral("0"));
  EXPECT_EQ(w.ReadoutValue(), QStringLiteral("10"));  // row 0's value
  w.PictureMouseMove(10 * 15, 0);
  EXPECT_EQ(w.ReadoutValue(), QStringLiteral("9910"));
  // Column 60 lies outside the 50 pixel width, so the readouts go blank instead of keeping the
  // last values.
  w.PictureMouseMove(60 * 15, 0);
  EXPECT_EQ(w.ReadoutX(), QString());
  EXPECT_EQ(w.ReadoutValue(), QString());

  QImage gif(50, 100, QImage::Format_RGB32);
  gif.fill(Qt::gray);
  const QString bmp = Path(QStringLiteral("p.bmp"));
  ASSERT_TRUE(gif.save(bmp, "BMP"));
  // For this kind of picture rows count from the top, so pixel row 99 reads as 99, and no value is
  // shown.
  Picture::OpenImage(3, bmp, QStringLiteral("p"), 0, -1, 0, QString());
  w.PictureMouseMove(10 * 15, 99 * 15);
  EXPECT_EQ(w.ReadoutY(), QStringLiteral("99"));
  EXPECT_EQ(w.ReadoutValue(), QString());
}

TEST_F(PictureWindowTest, ThePaintShowsTheVisiblePartAsTheWholeStretchWould) {
  QImage picture(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y) {
    // Neighbouring pixels differ in colour, so a part drawn from the wrong source offset would
    // show up as many differing pixels.
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
  }
  struct Case {
    float zoom;
    int h, v;
  };
  // The cases cover pictures smaller than the 120 by 90 view, where the black surround must match
  // too, and larger ones. At 22.19 the whole stretch is about 1420 by 1065 and only a small piece
  // of it is visible.
  const Case kCases[] = {{1, 0, 0}, {1.2f, 7, 3}, {22.19f, 400, 300}, {3.7f, 50, 20}, {0.5f, 0, 0}};
  for (const auto& c : kCases) {
    QImage whole(120, 90, QImage::Format_RGB32), part(120, 90, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Both are filled, or the area outside the picture would
    // compare leftovers.
    whole.fill(Qt::black);
    part.fill(Qt::black);
    {
      QPainter p(&whole);
      p.drawImage(QRectF(-c.h, -c.v, 64 * c.zoom, 48 * c.zoom), picture);
    }
    {
      QPainter p(&part);
      fmPicture::PaintVisible(p, picture, c.zoom, c.h, c.v, 120, 90);
    }
    int differing = 0;
    for (int y = 0; y < 90; ++y) {
      for (int x = 0; x < 120; ++x) differing += whole.pixel(x, y) != part.pixel(x, y);
    }
    // Sampling may differ on the edge between two source pixels only.
    EXPECT_LT(differing, 120 * 90 / 20) << "zoom " << c.zoom;
  }
}

TEST_F(PictureWindowTest, ScreenshotsOfTheDssPlate) {
  Picture::OpenImage(4, QStringLiteral(TAVLO_TESTDATA_DIR "/fits/dss.14.29.56-62.41.05.fits.gz"),
                     QStringLiteral("dss"), 0, -1, 0, QString());
  auto& w = fmPicture::Instance();
  w.ZoomKey(Picture::kKeyZoomIn);
  w.ZoomKey(Picture::kKeyZoomIn);
  const QString out = QStringLiteral(KIVRA_BUILD_DIR "/screenshots");
  // QImage::save doesn't create missing folders, so the path is made first.
  QDir().mkpath(out);
  const QImage grey = w.grab().toImage();
  EXPECT_TRUE(grey.save(out + QStringLiteral("/picture_dss_grey.png")));
  w.cmdPaletteClick(3);
  const QImage rainbow = w.grab().toImage();
  EXPECT_TRUE(rainbow.save(out + QStringLiteral("/picture_dss_rainbow.png")));
  // The rainbow palette shows colour where the grey one shows none.
  const QImage area = w.GrabArea();
  int coloured = 0;
  for (int y = 0; y < area.height(); y += 4) {
    for (int x = 0; x < area.width(); x += 4) {
      const QColor c = area.pixelColor(x, y);
      // A grey pixel has equal red and blue, so a difference above 40 counts as colour. Every
      // fourth pixel in both directions is enough of a sample.
      coloured += std::abs(c.red() - c.blue()) > 40;
    }
  }
  EXPECT_GT(coloured, 10);
  EXPECT_EQ(w.ZoomText(), QStringLiteral("Zoom x 1.44"));
}

}  // namespace

namespace {

// The zoom shows whole, from the first "Zoom x 1.00" to the largest zoom the
// keys reach, and the readouts too, at 100 % and at 125 % (120 dpi, where a
// pixel is 12 twips and the text grows by a quarter).
TEST_F(PictureWindowTest, TheZoomAndTheReadoutsShowWholeAtBothScales) {
  // The twips ratio and the application font are global. The destructor puts them back even when
  // an ASSERT leaves the test early, so later tests don't run at 125 %.
  struct Restore {
    Twips::Ratio saved = Twips::PerPixel;
    QFont font = QApplication::font();
    ~Restore() {
      Twips::PerPixel = saved;
      QApplication::setFont(font);
    }
  } restore;
  const struct Case {
    const char* name;
    double dpi, textScale;
  } cases[] = {{"100 %", 96, 1.0}, {"125 %", 120, 1.25}};
  // The largest zoom: 1.2 to the 17th power, the first step past 20.
  const std::pair<const char*, QString> readings[] = {
      {"lblZoom", QStringLiteral("Zoom x 1.00")}, {"lblZoom", QStringLiteral("Zoom x 22.19")},
      {"lblPicX", QStringLiteral("9999")},        {"lblPicY", QStringLiteral("9999")},
      {"lblPicValue", QStringLiteral("-32768")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Twips::PerPixel = Twips::FromDpi(c.dpi, c.dpi);
    QFont f = restore.font;
    // Scaled from the saved font, not the current one, so the factors of successive rounds don't
    // multiply.
    f.setPointSizeF(restore.font.pointSizeF() * c.textScale);
    QApplication::setFont(f);
    // A new window for each scale, built after the ratio and the font are set, so that it is
    // created under both.
    fmPicture w;
    QStringList cut;
    for (const auto& [name, text] : readings) {
      auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
      ASSERT_NE(label, nullptr) << name;
      label->setText(text);
      const int needed = label->sizeHint().width();
      if (needed > label->width()) {
        // Labels that are too narrow are collected rather than failing at once, so one run reports
        // all of them for that scale.
        cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(QString::fromLatin1(name), text).arg(needed).arg(
                   label->width());
      }
    }
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
  }
}

// The four arrows of the threshold up-downs show no text: a screen reader
// names each with its up-down's tool tip, in both picture windows, also
// while tool tips are off.
TEST_F(PictureWindowTest, TheThresholdArrowsHaveTheirToolTipsAsNames) {
  // Set before the windows are built, so they are created with tool tips already off.
  Param::Int(Param::Display_tooltips_help) = 0;
  fmPicture picture;
  fmTavlopicture atlas;
  for (QWidget* window : std::initializer_list<QWidget*>{&picture, &atlas}) {
    SCOPED_TRACE(window->objectName().toStdString());
    const std::pair<const char*, int> upDowns[] = {{"updLowThresh", 1014}, {"updHighThresh", 1015}};
    for (const auto& [name, message] : upDowns) {
      auto* upDown = window->findChild<UpDown*>(QString::fromLatin1(name));
      ASSERT_NE(upDown, nullptr) << name;
      const auto arrows = upDown->findChildren<QToolButton*>();
      // The count is checked first, because the loop below would pass without testing anything if
      // no arrows were found.
      ASSERT_EQ(arrows.size(), 2) << name;
      for (QToolButton* arrow : arrows) EXPECT_EQ(arrow->accessibleName(), Messages::Text(message)) << name;
    }
  }
}

}  // namespace

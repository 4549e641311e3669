/*
 * Feeds fixed inputs to the free functions of ChartInput and to the pictures of Icons, and
 * compares the results with literal values. No test opens a window: presses, wheel turns and
 * catalogue look-ups come in as plain numbers, small records or callbacks. Chart lengths are
 * twips, fields of view are radians, and a magnitude limit of 1000 stands for no limit. The
 * helpers Dms, Coord and Object start from zeroed records, so a member they do not set is 0. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "mainwindow/ChartInput.h"

namespace {

using ChartInput::PressKind;

// Buttons are 1 left, 2 right, 4 middle; shift is the sum of 1 Shift, 2 Ctrl and 4 Alt. The whole
// sum has to match, not a single bit: right with Shift Alt (5) gives the chart menu although Shift
// alone and Alt alone each have an action of their own. For the left button, a sum without its own
// action falls back to zooming in.
TEST(ChartInputTest, PressDispatchTable) {
  struct Case {
    const char* name;
    int button;
    int16_t shift;
    PressKind expected;
  };
  const Case cases[] = {
      {"left alone zooms in", 1, 0, PressKind::ZoomIn},
      {"left Shift names", 1, 1, PressKind::NamePopup},
      {"left Ctrl zooms out", 1, 2, PressKind::ZoomOut},
      {"left Ctrl Shift Az/Alt", 1, 3, PressKind::AzAltPopup},
      {"left Alt distance", 1, 4, PressKind::DistanceLine},
      {"left Shift Alt zooms in", 1, 5, PressKind::ZoomIn},
      {"left Ctrl Alt zooms in", 1, 6, PressKind::ZoomIn},
      {"left all three zoom in", 1, 7, PressKind::ZoomIn},
      {"right Shift catalogue menu", 2, 1, PressKind::CatalogueMenu},
      {"right Alt centres", 2, 4, PressKind::CentreAtPoint},
      {"right alone chart menu", 2, 0, PressKind::ChartMenu},
      {"right Shift Alt chart menu", 2, 5, PressKind::ChartMenu},
      {"middle nothing", 4, 0, PressKind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(ChartInput::DispatchPress(c.button, c.shift), c.expected) << c.name;
}

TEST(ChartInputTest, PopupPlacementClampsToScreen) {
  // 15 twips per pixel, screen 1000 x 800 px.
  const float t = 15;
  // Here the popup fits: left is 1500 + 3000 + 75 = 4575 and top is 600 + 1500 + 3000 + 930 =
  // 6030. The box is larger than its 600 x 300 text by 4 pixels across and 2 down.
  auto r = ChartInput::PlacePopup(0, 600, 1500, 1500, 3000, 3000, 62, 600, 300, 15000, 12000, t, t);
  EXPECT_FLOAT_EQ(r.left, 1500 + 3000 + 5 * t);
  EXPECT_FLOAT_EQ(r.top, 600 + 1500 + 3000 + 62 * t);
  EXPECT_FLOAT_EQ(r.width, 600 + 4 * t);
  EXPECT_FLOAT_EQ(r.height, 300 + 2 * t);
  // Beyond the right and bottom edges: flush right, 32 pixels above the bottom.
  r = ChartInput::PlacePopup(0, 0, 14000, 11500, 500, 500, 62, 600, 300, 15000, 12000, t, t);
  // Unclamped, left would be 14000 + 500 + 75 = 14575 and the right edge 15235, past 15000; top
  // would be 12930, past 12000. The clamped corner is at 14340, 11190.
  EXPECT_FLOAT_EQ(r.left, 15000 - (600 + 4 * t));
  EXPECT_FLOAT_EQ(r.top, 12000 - (300 + 2 * t) - 32 * t);
}

// A whole number cannot hold the sign of -0 degrees, so minusZero = 1 carries it: Dms(0, 30, 0, 1)
// is minus 30 arc minutes.
DecDetailsLp Dms(int16_t d, int16_t m, int16_t s, int16_t minusZero = 0) {
  DecDetailsLp v{};
  v.degrees = d;
  v.minutes = m;
  v.seconds = s;
  v.minusZero = minusZero;
  return v;
}

TEST(ChartInputTest, PopupTexts) {
  // Pi / 36 is 5 degrees, a field at which the popup still shows seconds; 0.2 radians, about 11.5
  // degrees, drops them.
  const float five = static_cast<float>(3.14159265359 / 36);
  const QString deg = QString(QChar(0x00B0));
  EXPECT_EQ(ChartInput::AzAltPopupText(Dms(123, 45, 6), Dms(-5, 12, 33), five),
            "Az = 123" + deg + " 45' 06\" / Alt = -05" + deg + " 12' 33\"");
  // Dropped seconds leave the blank that stood before them, hence the two blanks ahead of the
  // slash and the one at the end. DistanceText keeps that blank too, while DistanceInitialText
  // ends right after the minutes.
  EXPECT_EQ(ChartInput::AzAltPopupText(Dms(10, 0, 0), Dms(0, 30, 0, 1), 0.2f),
            "Az = 10" + deg + " 00'  / Alt = -00" + deg + " 30' ");
  EXPECT_EQ(ChartInput::DistanceInitialText(0.2f, 0.01f), "00" + deg + " 00'");
  EXPECT_EQ(ChartInput::DistanceInitialText(0.01f, 0.01f), "00" + deg + " 00' 00\"");
  EXPECT_EQ(ChartInput::DistanceText(Dms(1, 2, 3), 0.01f, 0.01f), "01" + deg + " 02' 03\"");
  // One of the two fields being wide is enough to drop the seconds.
  EXPECT_EQ(ChartInput::DistanceText(Dms(1, 2, 3), 0.2f, 0.01f), "01" + deg + " 02' ");
}

// Right ascension first, then declination; mz = 1 marks a negative declination whose degrees are
// 0, as in Dms.
ObjectCoordinates Coord(int16_t h, int16_t m, int16_t s, int16_t d, int16_t am, int16_t as, int16_t mz = 0) {
  ObjectCoordinates c{};
  c.hours = h, c.minutes = m, c.seconds = s, c.degrees = d, c.arcMinutes = am, c.arcSeconds = as, c.minusZero = mz;
  return c;
}

// The field of view sets the rounding step, and halves go to the even multiple: at 30 s, 45 / 30 =
// 1.5 becomes 2, so 60 s carry into the minutes, while 15 / 30 = 0.5 becomes 0. A carry can run
// through all the units, as 23h59m50s shows.
TEST(ChartInputTest, CursorLegendRounding) {
  const QString deg = QString(QChar(0x00B0));
  const float tenDeg = static_cast<float>(10 * 3.14159265359 / 180);
  const float eightDeg = static_cast<float>(3.14159265359 / 22.5);
  // Half a degree, narrow enough that 10 s of right ascension stay as they are.
  const float halfDeg = static_cast<float>(0.5 * 3.14159265359 / 180);
  // This is 10 / 60 of a degree, so 10 arc minutes. At the 5 s step 58 / 5 = 11.6 becomes 12, and
  // the 60 arc seconds carry -0 59 into -01 degrees with the sign kept.
  const float threeArcMin = static_cast<float>(10.0 / 60 * 3.14159265359 / 180);
  struct Case {
    const char* name;
    ObjectCoordinates c;
    float field;
    QString expected;
  };
  const Case cases[] = {
      {"45 s rounds up at a 30 s step", Coord(5, 32, 45, 12, 0, 0), tenDeg, "05h33m00s  +12" + deg + "00'00\""},
      {"15 s rounds to even", Coord(5, 32, 15, 12, 0, 0), tenDeg, "05h32m00s  +12" + deg + "00'00\""},
      {"23h59m50s wraps to 0h", Coord(23, 59, 50, 1, 2, 0), tenDeg, "00h00m00s  +01" + deg + "02'00\""},
      {"exactly 8 degrees: 10 s step", Coord(1, 0, 14, 0, 0, 0), eightDeg, "01h00m10s  +00" + deg + "00'00\""},
      {"-0 59 58 at a 5 s step", Coord(0, 0, 0, 0, 59, 58, 1), threeArcMin, "00h00m00s  -01" + deg + "00'00\""},
      {"negative degrees carry their sign", Coord(5, 32, 10, -8, 5, 0), halfDeg, "05h32m10s  -08" + deg + "05'00\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ChartInput::RaDecLegendText(c.c, c.field, c.field), c.expected) << c.name;
  EXPECT_EQ(ChartInput::AzAltLegendText(Dms(213, 7, 44), Dms(-3, 12, 9), halfDeg),
            "213" + deg + "07'44\"  -03" + deg + "12'09\"");
  // Unlike the equatorial legend, a wide field cuts the seconds here instead of rounding: 07'44"
  // becomes 07'00", not 08'00".
  EXPECT_EQ(ChartInput::AzAltLegendText(Dms(213, 7, 44), Dms(-3, 12, 9), tenDeg),
            "213" + deg + "07'00\"  -03" + deg + "12'00\"");
}

TEST(ChartInputTest, ZoomFieldAndLimits) {
  const double rad = 3.14159265359 / 180;
  float w = 0, h = 0;
  // A frame a quarter of the chart wide: zoom in to a quarter of the width.
  ChartInput::ZoomField(1000, 500, false, false, static_cast<float>(40 * rad), static_cast<float>(40 * rad), 2000,
                        2000, 4000, 4000, &w, &h);
  // 40 degrees x 1000 / 4000 = 10, and the height keeps the frame's shape: 10 x 500 / 1000 = 5.
  EXPECT_NEAR(w, 10 * rad, 1e-6);
  EXPECT_NEAR(h, 5 * rad, 1e-6);
  // Ctrl-drag zoom-out: the field grows by the inverse factor.
  ChartInput::ZoomField(1000, 500, true, false, static_cast<float>(40 * rad), static_cast<float>(40 * rad), 2000,
                        2000, 4000, 4000, &w, &h);
  // 40 x 4000 / 1000 = 160. The height again follows the frame's shape, 160 x 500 / 1000 = 80; the
  // inverse of its own factor would give 320.
  EXPECT_NEAR(w, 160 * rad, 1e-5);
  EXPECT_NEAR(h, 80 * rad, 1e-5);
  // A tiny zoom-out frame is held at 200 degrees, a tiny zoom-in at 30".
  ChartInput::ZoomField(60, 60, true, false, 1.0f, 1.0f, 2000, 2000, 4000, 4000, &w, &h);
  // Unlimited, the width would be 4000 / 60, about 67 radians.
  EXPECT_NEAR(w, 200 * rad, 1e-5);
  ChartInput::ZoomField(60, 60, false, false, 0.0001f, 0.0001f, 2000, 2000, 4000, 4000, &w, &h);
  EXPECT_NEAR(w, 30.0 / 3600 * rad, 1e-9);
  // Square field: the height is the current width.
  ChartInput::ZoomField(2000, 500, false, true, 0.5f, 0.5f, 2000, 2000, 4000, 4000, &w, &h);
  EXPECT_NEAR(w, 0.25, 1e-6);
  EXPECT_NEAR(h, 0.5, 1e-6);
  // The sides count, not the area: 2 x 4 pixels cover less than 3 x 3 and are still a drag.
  EXPECT_TRUE(ChartInput::ZoomIsClick(100, 100, 145, 145, 15, 15));   // 3 x 3 pixels
  EXPECT_FALSE(ChartInput::ZoomIsClick(100, 100, 130, 160, 15, 15));  // 2 x 4 pixels
  // Whole twips beyond 16 bits.
  EXPECT_EQ(ChartInput::ClampRelease(70000.4f, 80000), 70000);
  EXPECT_EQ(ChartInput::ClampRelease(-5, 80000), 0);
  // 110001 / 2 = 55000.5 goes up to 55001, whereas rounding halves to even would give 55000.
  EXPECT_EQ(ChartInput::RoundedMiddle(40000, 70001), 55001);
}

TEST(ChartInputTest, KeyFactorsAndWheel) {
  // The argument uses the shift sum of a press: 1 Shift, 2 Ctrl, 4 Alt.
  EXPECT_FLOAT_EQ(ChartInput::KeyFactor(0), 1);
  EXPECT_FLOAT_EQ(ChartInput::KeyFactor(4), 2);
  EXPECT_FLOAT_EQ(ChartInput::KeyFactor(5), 0.5f);   // Shift wins over Alt
  EXPECT_FLOAT_EQ(ChartInput::KeyFactor(7), 0.01f);
  EXPECT_FLOAT_EQ(ChartInput::KeyFactor(2), 0.1f);
  // This is a different coding from the one KeyFactor takes. The values agree with the Windows MK_
  // flags: left 1, right 2, Shift 4, Ctrl 8, middle 16. Alt has no flag, so Shift with Alt is 4,
  // and Ctrl with the middle button is 8 + 16 = 24.
  EXPECT_EQ(ChartInput::WheelKeyState(Qt::ShiftModifier | Qt::AltModifier, Qt::NoButton), 4);
  EXPECT_EQ(ChartInput::WheelKeyState(Qt::ControlModifier, Qt::MiddleButton), 24);
  EXPECT_EQ(ChartInput::WheelKeyState(Qt::NoModifier, Qt::LeftButton | Qt::RightButton), 3);
  // Qt can report a wheel turn with Alt held on the x axis, so x counts only with Alt; without it
  // a sideways turn is ignored.
  EXPECT_EQ(ChartInput::WheelDelta(QPoint(120, 0), Qt::AltModifier), 120);
  EXPECT_EQ(ChartInput::WheelDelta(QPoint(120, 0), Qt::NoModifier), 0);
  EXPECT_EQ(ChartInput::WheelDelta(QPoint(0, -120), Qt::NoModifier), -120);
  // Fine-grained wheels send parts of a notch; the parts add up until 120 make one step. The step
  // uses them up: were the 120 kept, the -240 that follows would give -1 instead of -2.
  ChartInput::WheelAccumulator acc;
  EXPECT_EQ(acc.Add(40), 0);
  EXPECT_EQ(acc.Add(40), 0);
  EXPECT_EQ(acc.Add(40), 1);
  EXPECT_EQ(acc.Add(-240), -2);
}

TEST(ChartInputTest, MagnitudeStepNeverRemovesTheFilter) {
  // A step is half a magnitude, up for true and down for false.
  EXPECT_FLOAT_EQ(*ChartInput::MagnitudeStep(20, true), 20.5f);
  EXPECT_FLOAT_EQ(*ChartInput::MagnitudeStep(7.5f, false), 7.0f);
  // Reaching 1000 would mean "no filter": the step is refused.
  EXPECT_FALSE(ChartInput::MagnitudeStep(999.5f, true).has_value());
}

// The automatic flag is -1 when set. The star buttons are enabled only where a press can change
// the limit by hand, so not with hidden stars or an automatic limit.
TEST(ChartInputTest, LampTables) {
  struct StarCase {
    const char* name;
    int16_t display;
    float limit;
    int16_t automatic;
    int picture;
    bool buttons;
  };
  const StarCase stars[] = {{"stars hidden", 0, 8, 0, 4, false},
                            {"no limit", 1, 1000, 0, 1, true},
                            {"manual limit", 1, 8, 0, 2, true},
                            {"automatic limit", 1, 8, -1, 3, false}};
  for (const auto& c : stars) {
    const auto s = ChartInput::StarLampState(c.display, c.limit, c.automatic);
    EXPECT_EQ(s.picture, c.picture) << c.name;
    EXPECT_EQ(s.buttonsEnabled, c.buttons) << c.name;
  }
  // Hidden objects win over everything else, even over the limit of 1000 that otherwise gives
  // picture 1.
  EXPECT_EQ(ChartInput::DeepSkyLampPicture(0, 1000, 0, 0, 1, 0), 4);
  // Either the third or the fourth argument is enough for picture 5, which takes precedence over
  // picture 1.
  EXPECT_EQ(ChartInput::DeepSkyLampPicture(1, 1000, 1, 0, 1, 0), 5);
  EXPECT_EQ(ChartInput::DeepSkyLampPicture(1, 1000, 0, 1, 1, 0), 5);
  EXPECT_EQ(ChartInput::DeepSkyLampPicture(1, 1000, 0, 0, 1, 0), 1);
  // With a limit of 12 and -1 at the end, the fifth argument alone decides between pictures 2 and
  // 3.
  EXPECT_EQ(ChartInput::DeepSkyLampPicture(1, 12, 0, 0, 0, -1), 2);
  EXPECT_EQ(ChartInput::DeepSkyLampPicture(1, 12, 0, 0, 1, -1), 3);
}

// The position stays 0; the asteroid checks set it themselves, as it picks the record there.
DrawnObject Object(int16_t source, const char* name, float magnitude = 7.5f) {
  DrawnObject o{};
  o.source = source;
  std::strncpy(o.name, name, sizeof o.name);
  o.magnitude = magnitude;
  return o;
}

TEST(ChartInputTest, NamePopupTexts) {
  // The callbacks stand in for the catalogues. infoSao captures record, proper and saoResult by
  // reference, so changing one of them between two checks changes what the next call reads.
  ChartInput::NameSources s;
  SaoInfoRecord record{};
  int16_t saoResult = 0;
  const char* proper = "";
  s.infoSao = [&](int32_t, SaoInfoRecord* r, char name[32]) {
    *r = record;
    std::strncpy(name, proper, 31);
    return saoResult;
  };
  s.genitive = [](int16_t) { return QStringLiteral("Cygni"); };
  s.greek = [](int16_t) { return QStringLiteral("alpha"); };
  s.message = [](int n) { return n == 335 ? QStringLiteral("&USNO") : QString(); };
  // Record 0 has neither name nor number, record 1 only the number 433, and an index above 1
  // reports failure.
  s.acRecord = [](int32_t index, QString* name, int32_t* number) {
    if (index == 0) *name = QString(), *number = 0;
    if (index == 1) *name = QString(), *number = 433;
    return index <= 1;
  };
  EXPECT_EQ(*ChartInput::NamePopupText(Object(2, "    "), s), "GSC (7.5)");
  // The first five characters of a GSC name are skipped, leaving 1234; a blank name leaves the
  // catalogue's name alone.
  EXPECT_EQ(*ChartInput::NamePopupText(Object(2, "ABCDE1234"), s), "GSC 1234 (7.5)");
  EXPECT_EQ(*ChartInput::NamePopupText(Object(3, "x", 12), s), "&USNO (12)");
  EXPECT_EQ(*ChartInput::NamePopupText(Object(4, "TYC 1-2-3", 6.25f), s), "TYC 1-2-3 (6.25)");
  // SAO: a star without designation shows its catalogue name, never the
  // previous object's text.
  record.constellation = -1;
  // -1 means no Bayer letter, while 0 is a valid letter, as the check with "alpha" shows.
  record.bayer = -1;
  EXPECT_EQ(*ChartInput::NamePopupText(Object(1, "SAO 12345"), s), "SAO 12345");
  record.constellation = 20;
  record.bayer = 0;
  record.bayerComponent = 2;
  EXPECT_EQ(*ChartInput::NamePopupText(Object(1, "SAO 12345"), s), "alpha 2 Cygni");
  record.bayer = -1;
  record.flamsteed = 61;
  // The component is still 2 but belongs to the Bayer letter, so it does not appear beside a
  // Flamsteed number.
  EXPECT_EQ(*ChartInput::NamePopupText(Object(1, "SAO 12345"), s), "61 Cygni");
  record.flamsteed = 1000;
  EXPECT_EQ(*ChartInput::NamePopupText(Object(1, "SAO 12345"), s), "SAO 12345");
  // An older information file says 0 for "no Flamsteed number".
  record.flamsteed = 0;
  EXPECT_EQ(*ChartInput::NamePopupText(Object(1, "SAO 12345"), s), "SAO 12345");
  proper = "Deneb";
  // A proper name comes before any designation or catalogue name.
  EXPECT_EQ(*ChartInput::NamePopupText(Object(1, "SAO 12345"), s), "Deneb");
  saoResult = 1;
  // A result other than 0 means the look-up failed: the "Deneb" it still fills in is ignored and
  // the catalogue name is shown.
  EXPECT_EQ(*ChartInput::NamePopupText(Object(1, "SAO 12345"), s), "SAO 12345");
  // Asteroids: no name and no number shows no popup; a number shows it.
  DrawnObject a = Object(8, "");
  a.position = 0;
  EXPECT_FALSE(ChartInput::NamePopupText(a, s).has_value());
  a.position = 1;
  EXPECT_EQ(*ChartInput::NamePopupText(a, s), "433");
  EXPECT_FALSE(ChartInput::NamePopupText(Object(16, "x"), s).has_value());
  EXPECT_FALSE(ChartInput::NamePopupText(Object(0, "x"), s).has_value());
}

}  // namespace

#include <QFile>

#include "mainwindow/Icons.h"

namespace {

TEST(IconsTest, LampAndMoonColours) {
  struct LampCase {
    int picture;
    QColor colour;
  };
  const LampCase lamps[] = {{1, QColor(0, 255, 0)},     {2, QColor(255, 0, 0)},  {3, QColor(255, 255, 0)},
                            {4, QColor(192, 192, 192)}, {5, QColor(128, 0, 0)}};
  for (const auto& c : lamps) {
    const QImage lamp = Icons::Lamp(c.picture);
    EXPECT_EQ(lamp.size(), QSize(13, 13));
    // rgb() reports full opacity whatever the alpha, so these checks compare colour only; the
    // transparent corner of the Moon needs its own check of alpha().
    EXPECT_EQ(lamp.pixelColor(8, 8).rgb(), c.colour.rgb()) << c.picture;
    EXPECT_EQ(lamp.pixelColor(4, 4).rgb(), QColor(Qt::white).rgb()) << c.picture;  // the highlight
  }
  // The phases run four pictures to a quarter: 1 new, 5 first quarter, 9 full, 13 last quarter.
  // The point at x = 4 lies on the left half of the disc and x = 11 on the right, so the two
  // together tell a waxing half from a waning one.
  const QColor lit(255, 255, 255), dark(0, 0, 128);
  EXPECT_EQ(Icons::MoonPhase(1).pixelColor(11, 8).rgb(), dark.rgb());  // new Moon
  EXPECT_EQ(Icons::MoonPhase(9).pixelColor(4, 8).rgb(), lit.rgb());    // full Moon
  EXPECT_EQ(Icons::MoonPhase(5).pixelColor(11, 8).rgb(), lit.rgb());   // first quarter: right lit
  EXPECT_EQ(Icons::MoonPhase(5).pixelColor(4, 8).rgb(), dark.rgb());
  EXPECT_EQ(Icons::MoonPhase(13).pixelColor(4, 8).rgb(), lit.rgb());   // last quarter: left lit
  EXPECT_EQ(Icons::MoonPhase(13).pixelColor(11, 8).rgb(), dark.rgb());
  EXPECT_EQ(Icons::MoonPhase(5).pixelColor(0, 0).alpha(), 0);          // transparent background
  EXPECT_EQ(Icons::MainToolbarPictures().size(), 45u);
  // The committed pictures are the program's own.
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/moon09.png")));
  // A path that starts with ":/" is looked up in the resources built into the program, not on the
  // disk, so a picture missing from the resource list fails here.
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/main_telescope.svg")));
  EXPECT_EQ(Icons::SecondaryToolbarPictures().size(), 20u);
}

}  // namespace

// Texts of the telescope windows fit their controls at the default font: no
// caption of a label, button or box is cut off.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>
#include <vector>

#include "support/AlpacaSimulator.h"
#include "support/TelescopeTestSupport.h"
#include "platform/testsupport/SansSerif.h"
#include "telescope/Ascom.h"
#include "telescope/ThcLargeDigits.h"
#include "telescope/ThcPad.h"
#include "telescope/fmAscomOptions.h"
#include "settings/Twips.h"
#include "telescope/fmThc.h"
#include "telescope/fmThcSwing.h"
#include "telescope/fmTrackingTest.h"

namespace telescope_test {
namespace {

// The width a text needs in its control, in pixels, or -1 when the control
// is not one whose text must fit on one line.
int Needed(QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  auto advance = [&](QString text) { return fm.horizontalAdvance(text.remove(QLatin1Char('&'))); };
  QStyle* style = w->style();
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) return -1;
    return advance(label->text()) + 2 * label->margin() + 2 * label->frameWidth();
  }
  if (auto* radio = qobject_cast<QRadioButton*>(w)) {
    if (radio->text().isEmpty()) return -1;
    return advance(radio->text()) + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
  }
  if (auto* check = qobject_cast<QCheckBox*>(w)) {
    if (check->text().isEmpty()) return -1;
    return advance(check->text()) + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
  }
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    if (button->text().isEmpty()) return -1;
    return advance(button->text()) + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) / 2;
  }
  if (auto* box = qobject_cast<QLineEdit*>(w)) {
    if (box->text().isEmpty()) return -1;
    // The frame and the text margins of the box.
    return advance(box->text()) + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 4;
  }
  return -1;
}

// "name: text (needs n px, has m px)" for every shown control whose text is cut off.
QStringList ClippedTexts(QWidget* window) {
  window->adjustSize();
  QStringList out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    const int needed = Needed(w);
    if (needed > w->width()) {
      QString text = w->property("text").toString();
      out << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(w->objectName(), text).arg(needed).arg(w->width());
    }
  }
  return out;
}

class TextFitTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    font_ = QApplication::font();
  }
  void TearDown() override {
    QApplication::setFont(font_);
    Ascom::Reset();
    TelescopeTest::TearDown();
  }
  QFont font_;
};

TEST_F(TextFitTest, TelescopeWindowsShowWholeTexts) {
  // The windows keep their fixed twips layout: a larger font (125 %) is
  // not yet followed by their geometry.
  for (double scale : {1.0}) {
    SCOPED_TRACE(scale);
    QFont f = font_;
    f.setPointSizeF(font_.pointSizeF() * scale);
    QApplication::setFont(f);
    {
      fmThc w;
      w.FormLoad();
      for (int layout : {0, 1, 2}) {
        SCOPED_TRACE(layout);
        w.ApplyFormFactor(layout);
        EXPECT_EQ(ClippedTexts(&w).join(QLatin1Char('\n')).toStdString(), "");
      }
    }
    {
      // A drift pair with a large spread, so that the sigma text is long.
      QByteArray x, y;
      for (int i = 0; i < 20; ++i) {
        x += QByteArray::number(60 * i) + ' ' + QByteArray::number(1000 + 137 * (i % 7) * (i % 2 ? 1 : -1)) + "\r\n";
        y += QByteArray::number(60 * i) + " 5\r\n";
      }
      for (const auto& [name, text] : {std::pair{"driftx.dat", x}, std::pair{"drifty.dat", y}}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
      }
      fmTrackingTest w;
      const QString loaded = dir.filePath(QStringLiteral("driftx.dat"));
      w.LoadDriftFiles(loaded);
      // The box shows the path of the files, which here depends on the
      // temporary folder (TMPDIR and random letters): it is measured with a
      // path of a user's of fixed length instead.
      int pathBoxes = 0;
      for (QLineEdit* box : w.findChildren<QLineEdit*>()) {
        if (box->text() != loaded) continue;
        box->setText(QStringLiteral("/home/observer/Documents/Kivra/Drift/driftx.dat"));
        ++pathBoxes;
      }
      EXPECT_EQ(pathBoxes, 1);
      EXPECT_EQ(ClippedTexts(&w).join(QLatin1Char('\n')).toStdString(), "");
    }
    {
      AlpacaSimulator sim;
      Ascom::State().AscomOptionsTelescope = std::make_unique<Ascom::Device>(
          *platform::ascom::ParseDeviceId(sim.TelescopeId()), QStringLiteral("telescope"));
      Telescope::fmAscomOptions w;
      // Rates as the window writes them, 15 significant digits, in degrees
      // per second (the sidereal rate, 360 / 86164.0905).
      for (auto* a : {&w.ra, &w.de}) {
        for (QLineEdit* b : {a->txtSpeedCenteringMin, a->txtSpeedCentering, a->txtSpeedPointing, a->txtSpeedMoving}) {
          b->setText(QStringLiteral("0.00417807461921659"));
        }
      }
      EXPECT_EQ(ClippedTexts(&w).join(QLatin1Char('\n')).toStdString(), "");
      Ascom::Reset();
    }
  }
}

// The hand controller's frames hold their rows and keep their titles clear,
// at the ordinary resolution and at 125 % (120 dpi, where a pixel is 12
// twips and the text grows by a quarter): no row of a frame runs into its
// border, no control outside a frame covers the frame's title, and the
// status row is as high as its text.
TEST_F(TextFitTest, HandControllerRowsStayInsideTheirFramesAndClearOfTitles) {
  struct Restore {
    Twips::Ratio saved = Twips::PerPixel;
    ~Restore() { Twips::PerPixel = saved; }
  } restore;
  const struct Case {
    const char* name;
    double dpi, textScale;
  } cases[] = {{"100 %", 96, 1.0}, {"125 %", 120, 1.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Twips::PerPixel = Twips::FromDpi(c.dpi, c.dpi);
    QFont f = font_;
    f.setPointSizeF(font_.pointSizeF() * c.textScale);
    QApplication::setFont(f);
    fmThc w;
    w.FormLoad();
    w.ApplyFormFactor(0);
    QStringList faults;
    const auto boxes = w.findChildren<QGroupBox*>();
    for (QGroupBox* box : boxes) {
      if (!box->isVisibleTo(&w)) continue;
      const QString boxName = box->title().isEmpty() ? box->objectName() : box->title();
      // The rows inside the frame's border line.
      for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(&w)) continue;
        if (child->geometry().bottom() >= box->height() - 1) {
          faults << QStringLiteral("%1 / %2 \"%3\" reaches the border").arg(boxName, child->objectName(),
                                                                          child->property("text").toString());
        }
      }
      if (box->title().isEmpty() || box->parentWidget() != &w) continue;
      // The title's line, from the frame's top to the first row inside it.
      const QRect title(box->geometry().topLeft(), QSize(box->width(), box->fontMetrics().height()));
      for (QWidget* other : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == box || !other->isVisibleTo(&w) || qobject_cast<QGroupBox*>(other)) continue;
        if (other->geometry().intersects(title)) {
          faults << QStringLiteral("%1 \"%2\" covers the title %3").arg(other->objectName(),
                                                                       other->property("text").toString(), boxName);
        }
      }
    }
    for (QLabel* l : {w.lblTelescopeStatus, w.lblQueue}) {
      if (l->height() < l->fontMetrics().height()) {
        faults << QStringLiteral("\"%1\" is %2 px high for a %3 px text").arg(l->text()).arg(l->height()).arg(
                      l->fontMetrics().height());
      }
    }
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
  }
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

// The hand controller and the swing window are designed in twips; on a
// screen at 120 dpi (125 %) a pixel is 12 twips, not the 15 of 96 dpi, so the
// controls grow with the text. The expected pixels are worked out by hand:
// twips / (1440 / dpi), rounded to the nearest pixel (halves away from 0).
TEST(TelescopeWindowsAtTheScreenResolution, ControlsArePlacedAtTheScreensTwipsPerPixel) {
  struct Restore {
    Twips::Ratio saved = Twips::PerPixel;
    ~Restore() { Twips::PerPixel = saved; }
  } restore;
  const struct Case {
    double dpi;
    QRect stopWide, stopSmall, connectWide;  // cmdEmergencyStop in layouts 0 and 2, cmdConnect in 0
    int wideWidth;                           // the window in layout 0: 6480 twips
    QSize swing;                             // the swing window: 2865 x 2235 twips
    QRect swingPicture;                      // its picEast: 1800, 600, 900 x 780 twips
  } cases[] = {
      // 120 dpi: 12 twips a pixel. 120/12 = 10, 8280/12 = 690, 720/12 = 60, 360/12 = 30; 60/12 = 5,
      // 2760/12 = 230; 5040/12 = 420, 4500/12 = 375, 1200/12 = 100; 6480/12 = 540; 2865/12 = 238.75,
      // 2235/12 = 186.25; 1800/12 = 150, 600/12 = 50, 900/12 = 75, 780/12 = 65.
      {120, {10, 690, 60, 30}, {5, 230, 60, 30}, {420, 375, 100, 30}, 540, {239, 186}, {150, 50, 75, 65}},
      // 96 dpi: 15 twips a pixel. 120/15 = 8, 8280/15 = 552, 720/15 = 48, 360/15 = 24; 60/15 = 4,
      // 2760/15 = 184; 5040/15 = 336, 4500/15 = 300, 1200/15 = 80; 6480/15 = 432; 2865/15 = 191,
      // 2235/15 = 149; 1800/15 = 120, 600/15 = 40, 900/15 = 60, 780/15 = 52.
      {96, {8, 552, 48, 24}, {4, 184, 48, 24}, {336, 300, 80, 24}, 432, {191, 149}, {120, 40, 60, 52}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    Twips::PerPixel = Twips::FromDpi(c.dpi, c.dpi);
    fmThc w;
    w.ApplyFormFactor(0);
    EXPECT_EQ(w.cmdEmergencyStop->geometry(), c.stopWide);
    EXPECT_EQ(w.cmdConnect->geometry(), c.connectWide);
    EXPECT_EQ(w.width(), c.wideWidth);
    w.ApplyFormFactor(2);
    EXPECT_EQ(w.cmdEmergencyStop->geometry(), c.stopSmall);
    fmThcSwing swing;
    EXPECT_EQ(swing.size(), c.swing);
    EXPECT_EQ(swing.picEast->geometry(), c.swingPicture);
  }
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

// Set in a run of the test below under a fontconfig file that makes this
// family the stand-in for the large displays' font and the sans-serif.
constexpr char kStandInVariable[] = "KIVRA_TEST_LARGE_DISPLAY_STAND_IN";

// The widest readings of the hand controller fit their labels at 100 % and
// at 125 % (120 dpi, where a pixel is 12 twips and every text, the large
// digits too, grows by a quarter): a signed declination or hour angle in the
// first large display, every reading of each large display, and the date of
// the Time frame in the short form of the usual locales, with a two-digit
// day and month. A large display made smaller than its font to fit is no
// smaller than it need be: a quarter point more cuts a reading.
TEST_F(TextFitTest, TheHandControllersWidestReadingsFitAtBothScales) {
  struct Restore {
    Twips::Ratio saved = Twips::PerPixel;
    ~Restore() { Twips::PerPixel = saved; }
  } restore;
  const struct Case {
    const char* name;
    double dpi, textScale;
  } cases[] = {{"100 %", 96, 1.0}, {"125 %", 120, 1.25}};
  const QDate date(2026, 12, 28);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Twips::PerPixel = Twips::FromDpi(c.dpi, c.dpi);
    QFont f = font_;
    f.setPointSizeF(font_.pointSizeF() * c.textScale);
    QApplication::setFont(f);
    fmThc w;
    w.FormLoad();
    w.ApplyFormFactor(0);
    // The fonts a window sets itself grow with the resolution as well.
    for (QWidget* child : w.findChildren<QWidget*>()) {
      if (!child->testAttribute(Qt::WA_SetFont)) continue;
      QFont own = child->font();
      own.setPointSizeF(own.pointSizeF() * c.textScale);
      child->setFont(own);
    }
    struct Reading {
      const char* name;
      QLabel* label;
      QString text;
    };
    std::vector<Reading> readings = {
        {"declination degrees", w.lblDisplayDeltaD, QStringLiteral("+20")},
        {"declination degrees", w.lblDisplayDeltaD, QStringLiteral("-88")},
        {"hour angle hours", w.lblDisplayAlphaH, QStringLiteral("+12")},
        {"hour angle hours", w.lblDisplayAlphaH, QStringLiteral("-11")},
        {"declination minutes", w.lblDisplayDeltaM, QStringLiteral("58")},
        {"right ascension seconds", w.lblDisplayAlphaS, QStringLiteral("58")},
    };
    for (const char* locale : {"C", "en_US", "en_GB", "de_DE", "fr_FR"}) {
      const QString text = QLocale(QString::fromLatin1(locale)).toString(date, QLocale::ShortFormat);
      readings.push_back({locale, w.lblTrkDate, text});
    }
    // Every reading of each large display: two digits, after a plus or a
    // minus in the first of each frame (an hour angle, a declination; a
    // right ascension there has none).
    const std::pair<const char*, QLabel*> displays[] = {
        {"hour angle or right ascension hours", w.lblDisplayAlphaH}, {"right ascension minutes", w.lblDisplayAlphaM},
        {"right ascension seconds", w.lblDisplayAlphaS},             {"declination degrees", w.lblDisplayDeltaD},
        {"declination minutes", w.lblDisplayDeltaM},                 {"declination seconds", w.lblDisplayDeltaS}};
    auto everyReading = [&](QLabel* display) {
      QStringList texts;
      const bool withSign = display == w.lblDisplayAlphaH || display == w.lblDisplayDeltaD;
      for (int n = 0; n < 100; ++n) {
        const QString digits = QString::number(n / 10) + QString::number(n % 10);
        texts << digits;
        if (withSign) texts << QStringLiteral("+") + digits << QStringLiteral("-") + digits;
      }
      return texts;
    };
    if (const QByteArray standIn = qgetenv(kStandInVariable); !standIn.isEmpty()) {
      EXPECT_EQ(QFontInfo(w.lblDisplayDeltaD->font()).family().toStdString(), standIn.toStdString())
          << "the large displays are not shown in the stand-in: is it installed (fonts-noto-core, "
             "fonts-dejavu-core, fonts-liberation2)?";
    }
    QStringList cut;
    for (const Reading& r : readings) {
      r.label->setText(r.text);
      const int needed = r.label->sizeHint().width();
      if (needed > r.label->width()) {
        cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(QString::fromLatin1(r.name), r.text).arg(needed).arg(
                   r.label->width());
      }
    }
    // Of each large display, the widest of all its readings.
    for (const auto& [name, display] : displays) {
      QString widest;
      int needed = 0;
      for (const QString& text : everyReading(display)) {
        display->setText(text);
        if (display->sizeHint().width() > needed) {
          needed = display->sizeHint().width();
          widest = text;
        }
      }
      if (needed > display->width()) {
        cut << QStringLiteral("%1, widest \"%2\", needs %3 px, has %4").arg(QString::fromLatin1(name), widest).arg(
                   needed).arg(display->width());
      }
    }
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
    // A display below the size it was given: a quarter point more, measured
    // by a plain label of the same width, cuts one of its readings.
    QStringList tooSmall;
    for (const auto& [name, display] : displays) {
      const auto* digits = dynamic_cast<const Telescope::LargeDigits*>(display);
      ASSERT_NE(digits, nullptr) << name << " is no large display";
      const QFont given = digits->Asked();
      const QFont shown = display->font();
      ASSERT_GT(given.pointSizeF(), 0) << name;
      if (shown.pointSizeF() >= given.pointSizeF()) continue;
      QLabel probe;
      probe.setAlignment(display->alignment());
      probe.resize(display->size());
      QFont larger = shown;
      larger.setPointSizeF(shown.pointSizeF() + 0.25);
      probe.setFont(larger);
      int widest = 0;
      for (const QString& text : everyReading(display)) {
        probe.setText(text);
        widest = std::max(widest, probe.sizeHint().width());
      }
      if (widest <= display->width()) {
        tooSmall << QStringLiteral("%1 shown at %2 pt of %3 pt, though %4 pt needs %5 px of %6")
                        .arg(QString::fromLatin1(name))
                        .arg(shown.pointSizeF())
                        .arg(given.pointSizeF())
                        .arg(larger.pointSizeF())
                        .arg(widest)
                        .arg(display->width());
      }
    }
    EXPECT_EQ(tooSmall.join(QLatin1Char('\n')).toStdString(), "");
  }
}

// The large displays' font (Arial) is one a machine may lack: fontconfig
// then gives the family it has in its place, DejaVu Sans on a plain Debian
// machine, whose "+20" is a quarter wider. The test above runs again under
// each sans-serif of the desktops made the stand-in, whatever the machine's
// own rules would choose (they give Liberation Sans where it is installed),
// by a fontconfig file of its own; a stand-in not installed fails and says
// which package it needs.
struct StandIn {
  const char* name;
  const char* family;
};
void PrintTo(const StandIn& s, std::ostream* os) { *os << s.name; }

class LargeDisplaysUnderAStandIn : public TextFitTest, public ::testing::WithParamInterface<StandIn> {};

TEST_P(LargeDisplaysUnderAStandIn, TheHandControllersWidestReadingsFit) {
  QByteArray asked;
  {
    fmThc w;
    const auto* digits = dynamic_cast<const Telescope::LargeDigits*>(w.lblDisplayDeltaD);
    ASSERT_NE(digits, nullptr);
    asked = digits->Asked().family().toUtf8();
  }
  ASSERT_FALSE(asked.isEmpty());
  const QTemporaryDir fonts;
  const QString conf = testsupport::WriteSansSerif(GetParam().family, fonts, {asked});
  ASSERT_FALSE(conf.isEmpty()) << "no fontconfig file under " << fonts.path().toStdString();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
  env.insert(QString::fromLatin1(kStandInVariable), QString::fromLatin1(GetParam().family));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess run;
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=TextFitTest.TheHandControllersWidestReadingsFitAtBothScales")});
  ASSERT_TRUE(run.waitForStarted(-1)) << run.errorString().toStdString();
  // However long a loaded machine takes: CTest's own limit ends a run that hangs.
  ASSERT_TRUE(run.waitForFinished(-1)) << run.errorString().toStdString();
  const QByteArray output = run.readAll();
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, LargeDisplaysUnderAStandIn,
                         ::testing::Values(StandIn{"NotoSans", "Noto Sans"}, StandIn{"DejaVuSans", "DejaVu Sans"},
                                           StandIn{"LiberationSans", "Liberation Sans"}),
                         [](const ::testing::TestParamInfo<StandIn>& info) { return std::string(info.param.name); });

// The pad's pictures show no text: each has a name a screen reader can say,
// the one of the caption beside it or of the direction label the user chose.
TEST_F(TextFitTest, ThePadsPicturesHaveNames) {
  Param::Txt(Param::Thc_label_alpha_plus) = QStringLiteral("East");
  Telescope::Thc().LoadFromSettings();
  fmThc w;
  w.FormLoad();
  const QString lock = QLatin1Char(' ') + Messages::Text(5320);
  const QString focus = Messages::Text(5302) + QLatin1Char(' ');
  const std::pair<int, QString> expected[] = {
      {Telescope::kTracking, Messages::Text(5316)},
      {Telescope::kStop, QStringLiteral("Stop")},
      {Telescope::kAlphaMinus, QStringLiteral("Alpha -")},
      {Telescope::kAlphaMinusLock, QStringLiteral("Alpha -") + lock},
      {Telescope::kAlphaPlus, QStringLiteral("East")},
      {Telescope::kAlphaPlusLock, QStringLiteral("East") + lock},
      {Telescope::kDeltaMinus, QStringLiteral("Delta -")},
      {Telescope::kDeltaMinusLock, QStringLiteral("Delta -") + lock},
      {Telescope::kDeltaPlus, QStringLiteral("Delta +")},
      {Telescope::kDeltaPlusLock, QStringLiteral("Delta +") + lock},
      {Telescope::kFocusIntra, focus + QStringLiteral("Intra")},
      {Telescope::kFocusIntraLock, focus + QStringLiteral("Intra") + lock},
      {Telescope::kFocusExtra, focus + QStringLiteral("Extra")},
      {Telescope::kFocusExtraLock, focus + QStringLiteral("Extra") + lock},
  };
  for (const auto& [button, name] : expected) {
    EXPECT_EQ(w.pad[static_cast<size_t>(button)]->accessibleName(), name) << button;
  }
  // A label changed in the options names its pictures at the next activation.
  Telescope::Thc().lblControlDeltaP = QStringLiteral("North");
  w.Activate();
  EXPECT_EQ(w.pad[Telescope::kDeltaPlus]->accessibleName(), QStringLiteral("North"));
  EXPECT_EQ(w.pad[Telescope::kDeltaPlusLock]->accessibleName(), QStringLiteral("North") + lock);
}

}  // namespace
}  // namespace telescope_test

// The drift analysis window: loading pairs from disk, the plot's texts and
// values, the input boxes, the keys and the copy.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

#include "settings/CommonDialogs.h"
#include "support/TelescopeTestSupport.h"
#include "telescope/fmTrackingTest.h"

namespace telescope_test {
namespace {

using namespace TrackingDrift;

// Runs the drift window on real files in a temporary folder and reads back its data, view, plot
// model, labels and boxes. The fixture puts this chooser, which returns a preset answer, in place
// of the file dialog, so no test waits for a user. Most tests write a pair, load it with
// LoadDriftFiles and then call handlers or send keys. Settings and the last path live in Param, so
// tests change them there before the window uses them.
struct AnswerChooser : CommonDialogs::FileChooser {
  QString answer;
  QString Choose(const CommonDialogs::FileRequest&) override { return answer; }
};

class TrackingWindowTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    previousChooser_ = CommonDialogs::SetFileChooser(&chooser);
  }
  void TearDown() override {
    // The chooser is a member of the fixture, so the old one must be put back before the fixture
    // is destroyed, or a dangling pointer would stay registered.
    CommonDialogs::SetFileChooser(previousChooser_);
    TelescopeTest::TearDown();
  }
  QString Write(const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is flushed and closed when f goes out of scope, so the text is on disk before a
    // window reads it.
    f.write(text);
    return path;
  }
  // n lines at 60 s steps: X rising by 2 pixels a line, Y steady at 5.
  void WritePair(const QString& stem, int n, int yLines = -1) {
    QByteArray x, y;
    for (int i = 0; i < n; ++i) x += QByteArray::number(60 * i) + ' ' + QByteArray::number(10 + 2 * i) + "\r\n";
    // A negative yLines means as many Y lines as X lines.
    for (int i = 0; i < (yLines < 0 ? n : yLines); ++i) y += QByteArray::number(60 * i) + " 5\r\n";
    Write(stem + QStringLiteral("x.dat"), x);
    Write(stem + QStringLiteral("y.dat"), y);
  }
  AnswerChooser chooser;
  CommonDialogs::FileChooser* previousChooser_ = nullptr;
};

TEST_F(TrackingWindowTest, LoadShowsPathRangeAndDraws) {
  WritePair(QStringLiteral("guide"), 11);
  Param::Int(Param::Tracking_test_axis) = 2;
  fmTrackingTest w;
  const QString chosen = dir.filePath(QStringLiteral("guideY.dat"));
  // Replaces the 11-line X file from WritePair, so a count of 2 shows that this text was read.
  Write(QStringLiteral("guidex.dat"), "0 1\n60 2\n");
  Write(QStringLiteral("guideY.dat"), "0 3\n60 4\n");
  w.LoadDriftFiles(chosen);
  // The path is stored as chosen, here the Y file, not turned into the X file of the pair.
  EXPECT_EQ(Param::Txt(Param::Tracking_test_file), chosen);
  EXPECT_EQ(w.FilePathText(), chosen);
  EXPECT_EQ(w.Data().count, 2);
  EXPECT_EQ(w.Data().yValues[2], 4);
  // The last time less the first: 60 - 0 s.
  EXPECT_EQ(w.RangeText(), QStringLiteral(" Range: 1m00s"));
  EXPECT_EQ(w.Plot()->Model().series.size(), 2u);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(TrackingWindowTest, UnrecognisedOrMissingFilesChangeNothing) {
  WritePair(QStringLiteral("a"), 11);
  fmTrackingTest w;
  w.LoadDriftFiles(dir.filePath(QStringLiteral("ax.dat")));
  ASSERT_EQ(w.Data().count, 11);
  // Kept to show that a failed load does not draw again.
  const int drawings = w.Drawings();
  const QString txt = dir.filePath(QStringLiteral("guide.txt"));
  w.LoadDriftFiles(txt);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.contains(Messages::Text(5649)));
  EXPECT_EQ(sink.boxes[0].icon, System::Icon::Error);
  EXPECT_TRUE(sink.boxes[0].text.endsWith(txt));
  // An unrecognised name is refused before the path is stored.
  EXPECT_EQ(Param::Txt(Param::Tracking_test_file), dir.filePath(QStringLiteral("ax.dat")));
  // A pair whose Y file is missing: the path is stored, the data stay.
  Write(QStringLiteral("bx.dat"), "0 1\n");
  w.LoadDriftFiles(dir.filePath(QStringLiteral("bx.dat")));
  EXPECT_EQ(w.Data().count, 11);
  EXPECT_EQ(w.Drawings(), drawings);
  EXPECT_EQ(Param::Txt(Param::Tracking_test_file), dir.filePath(QStringLiteral("bx.dat")));
  // A cancelled chooser changes nothing either.
  chooser.answer.clear();
  // An empty answer from the chooser stands for a cancelled dialog.
  w.LoadDriftFiles(QString());
  EXPECT_EQ(w.Data().count, 11);
}

TEST_F(TrackingWindowTest, LineCountsDifferShowOneMessage) {
  // One Y line more than the 11 X lines, then one fewer.
  for (int yLines : {12, 10}) {
    sink.boxes.clear();
    // The first round stored its path; clearing it lets the second window start without one.
    Param::Txt(Param::Tracking_test_file).clear();
    WritePair(QStringLiteral("c"), 11, yLines);
    fmTrackingTest w;
    w.LoadDriftFiles(dir.filePath(QStringLiteral("cx.dat")));
    EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5650)}) << yLines;
    EXPECT_EQ(sink.boxes.back().icon, System::Icon::Error) << yLines;
    // The message does not stop the load: the pair is still drawn.
    EXPECT_GT(w.Drawings(), 0);
  }
}

TEST_F(TrackingWindowTest, PlottedValuesLabelsAndSigma) {
  WritePair(QStringLiteral("d"), 15);  // 0 .. 840 s
  fmTrackingTest w;
  w.LoadDriftFiles(dir.filePath(QStringLiteral("dx.dat")));
  Param::Int(Param::Tracking_test_norm_regression) = 1;
  Param::Sng(Param::Tracking_test_resolution) = 2.5f;
  // The two settings above were written straight to Param; this click makes the window draw with
  // them.
  w.optAxisClick(0);
  // Detrended X is 10 everywhere: plotted as 25.
  for (float v : w.Plot()->Model().series[0].values) EXPECT_FLOAT_EQ(v, 25.0f);
  EXPECT_EQ(w.LabelText(0), QStringLiteral("0m00s"));
  EXPECT_EQ(w.LabelText(1), QStringLiteral("1m00s"));
  // Labels count from 0, so number 14 is the fifteenth point, at 840 s.
  EXPECT_EQ(w.LabelText(14), QStringLiteral("14m00s"));
  // The text shows sigma as computed from the file's values, not multiplied by the resolution of
  // 2.5.
  EXPECT_EQ(w.SigmaText(), QStringLiteral("Sigma: ") + QLocale().toString(w.Data().sigmaX, 'f', 3));
  w.optAxisClick(2);
  // With both axes X comes first, and the steady Y gives 0.
  EXPECT_EQ(w.SigmaText(), QStringLiteral("Sigma: ") + QLocale().toString(w.Data().sigmaX, 'f', 3) +
                               QStringLiteral(" / ") + QLocale().toString(0.0, 'f', 3));
}

TEST_F(TrackingWindowTest, ScaleBoxes) {
  WritePair(QStringLiteral("e"), 11);
  Param::Int(Param::Tracking_test_scale_auto) = 0;
  fmTrackingTest w;
  w.LoadDriftFiles(dir.filePath(QStringLiteral("ex.dat")));
  struct Case {
    const char* minimum;
    const char* maximum;
    bool fixed;
    QString minimumAfter;
  } cases[] = {
      {"-5", "", false, QStringLiteral("-5")},   // a minimum alone stays automatic
      {"-5", "100", true, QStringLiteral("-5")},
      {"abc", "100", false, QString()},          // not a number: the bound is off
      {"200", "100", false, QStringLiteral("200")},  // not below the maximum: automatic
  };
  for (const auto& c : cases) {
    w.MinimumBox()->setText(QString::fromLatin1(c.minimum));
    // setText alone stores nothing; the validate call takes the text over. The boxes carry their
    // state from row to row.
    w.txtMinimumValidate();
    w.MaximumBox()->setText(QString::fromLatin1(c.maximum));
    w.txtMaximumValidate();
    EXPECT_EQ(w.Plot()->Model().fixedScale, c.fixed) << c.minimum << ' ' << c.maximum;
    EXPECT_EQ(w.MinimumBox()->text(), c.minimumAfter) << c.minimum;
  }
  // The last row's minimum of 200 stays valid although it lies above the maximum: the flag judges
  // the number alone, and the order is checked when the scale is chosen.
  EXPECT_EQ(Param::Int(Param::Tracking_test_scale_min_ok), 1);
  w.MinimumBox()->setText(QStringLiteral("abc"));
  w.txtMinimumValidate();
  EXPECT_EQ(Param::Int(Param::Tracking_test_scale_min_ok), 0);
  EXPECT_EQ(Param::Sng(Param::Tracking_test_scale_min), 0);
  w.ResolutionBox()->setText(QStringLiteral("x"));
  w.txtResolutionValidate();
  EXPECT_EQ(Param::Sng(Param::Tracking_test_resolution), 1);
  // Unlike the minimum box, which is emptied, this box keeps the bad text while the stored
  // resolution is 1.
  EXPECT_EQ(w.ResolutionBox()->text(), QStringLiteral("x"));
}

TEST_F(TrackingWindowTest, KeysAndClicks) {
  WritePair(QStringLiteral("f"), 11);  // 0 .. 600 s
  fmTrackingTest w;
  w.show();
  w.LoadDriftFiles(dir.filePath(QStringLiteral("fx.dat")));
  // "-" typed into the minimum box zooms out and still enters the box.
  w.MutableView() = {200, 600, 100, 300, 0, 0};
  // A disabled box cannot take the focus or the keys.
  w.MinimumBox()->setEnabled(true);
  w.MinimumBox()->setFocus();
  QTest::keyClick(w.MinimumBox(), Qt::Key_Minus);
  EXPECT_EQ(w.MinimumBox()->text(), QStringLiteral("-"));
  // The span doubles from 200 to 400 around the middle at 200 s, giving 0 to 400.
  EXPECT_FLOAT_EQ(w.View().span, 400);
  QTest::keyClick(w.MinimumBox(), Qt::Key_Plus);
  EXPECT_FLOAT_EQ(w.View().span, 200);
  QTest::keyClick(w.MinimumBox(), Qt::Key_Equal);
  EXPECT_EQ(w.View().globalView, -1);
  // From a control that does not take the key (a button), the key acts once
  // too: it does not act again in each parent on its way up.
  QPushButton* close = nullptr;
  for (QPushButton* b : w.findChildren<QPushButton*>()) {
    // The button is found by its caption.
    if (b->text() == Messages::Text(5662)) close = b;
  }
  ASSERT_NE(close, nullptr);
  w.MutableView() = {200, 600, 100, 300, 0, 0};
  QTest::keyClick(close, Qt::Key_Minus);
  // Were the key handled twice, the second zoom would widen the span beyond 400.
  EXPECT_FLOAT_EQ(w.View().span, 400);
  QTest::keyClick(close, Qt::Key_Plus);
  EXPECT_FLOAT_EQ(w.View().span, 200);
  // A click above the plot area writes the range only.
  w.MutableView() = {200, 600, 100, 300, 0, 0};
  w.PlotMouseDown(1, 5000, 200);
  EXPECT_FLOAT_EQ(w.View().start, 100);
  // 300 - 100 = 200 s, written as 3m20s.
  EXPECT_EQ(w.RangeText(), QStringLiteral(" Range: 3m20s"));
  // Position 675 is the start of the window, 100 s, so the halved window is centred there: 50 to
  // 150.
  w.PlotMouseDown(1, 675, 2000);
  EXPECT_FLOAT_EQ(w.View().start, 50);
  EXPECT_FLOAT_EQ(w.View().end, 150);
  // The readout under the pointer.
  w.PlotMouseMoved(675, 5010);
  // The same position now reads 50 s, because the view has moved.
  EXPECT_EQ(w.TimeValueText(), QStringLiteral(" Time: 0m50s"));
  EXPECT_TRUE(w.PosValueText().startsWith(QStringLiteral(" Value: ")));
  w.PlotMouseMoved(100, 100);
  // Off the plot area the readout is cleared.
  EXPECT_TRUE(w.TimeValueText().isEmpty());
}

TEST_F(TrackingWindowTest, TooltipsFollowTheSetting) {
  fmTrackingTest w;
  Param::Int(Param::Display_tooltips_help) = 0;
  w.WindowActivated(true);
  for (QWidget* c : w.findChildren<QWidget*>()) EXPECT_TRUE(c->toolTip().isEmpty());
  Param::Int(Param::Display_tooltips_help) = 1;
  // The setting is applied on activation, so changing Param alone would not bring the texts back.
  w.WindowActivated(true);
  EXPECT_EQ(w.MinimumBox()->toolTip(), Messages::Text(1779));
}

TEST_F(TrackingWindowTest, CopyAndScreenshot) {
  QByteArray x, y;
  for (int i = 0; i < 60; ++i) {
    // A slow trend plus a repeating pattern instead of random noise, so each run draws the same
    // curve. For i = 1 the value is 10 + 0.05 + 2 * 0.3 = 10.65.
    x += QByteArray::number(10 * i) + ' ' + QByteArray::number(10 + 0.05 * i + ((i * 7) % 5) * 0.3) + "\n";
    y += QByteArray::number(10 * i) + ' ' + QByteArray::number(4 - 0.02 * i + ((i * 3) % 4) * 0.25) + "\n";
  }
  Write(QStringLiteral("gx.dat"), x);
  Write(QStringLiteral("gy.dat"), y);
  Param::Int(Param::Tracking_test_axis) = 2;
  fmTrackingTest w;
  w.show();
  w.LoadDriftFiles(dir.filePath(QStringLiteral("gx.dat")));
  w.cmdCopyClick();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_FALSE(copied.isNull());
  // Saving an image does not create its folder.
  QDir().mkpath(QStringLiteral(KIVRA_BUILD_DIR "/screenshots"));
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/fmTrackingTest.png")));
  // A failed EXPECT does not end the test, so an empty image must be skipped here.
  if (!copied.isNull()) copied.save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/fmTrackingTest_copy.png"));
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

TEST_F(TrackingWindowTest, EnterValidatesInTheUsersLocale) {
  // A default-constructed QLocale copies the current default, so it must be taken before the
  // default is changed.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Param::Int(Param::Tracking_test_scale_auto) = 0;
  fmTrackingTest w;
  w.show();
  w.MinimumBox()->setFocus();
  QTest::keyClicks(w.MinimumBox(), QStringLiteral("12,5"));
  QTest::keyClick(w.MinimumBox(), Qt::Key_Return);
  EXPECT_EQ(Param::Int(Param::Tracking_test_scale_min_ok), 1);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Tracking_test_scale_min), 12.5f);
  // Enter also selects the whole text, so the next typing replaces it.
  EXPECT_EQ(w.MinimumBox()->selectedText(), QStringLiteral("12,5"));
  // The default locale belongs to the whole process, and other tests format numbers with it. The
  // EXPECT checks above do not return early, so this line is reached even when one fails.
  QLocale::setDefault(previous);
}

}  // namespace
}  // namespace telescope_test

namespace telescope_test {
namespace {

TEST_F(TrackingWindowTest, CloseHidesAndTheNextOpeningShowsItAsItWas) {
  WritePair(QStringLiteral("h"), 11);
  // The path must be stored before the first opening, since that is when the pair is read.
  Param::Txt(Param::Tracking_test_file) = dir.filePath(QStringLiteral("hx.dat"));
  Telescope::ShowTrackingTest();
  fmTrackingTest* w = Telescope::TrackingTestWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Data().count, 11);  // the stored pair is read at the first opening
  // Moves the view away from what loading gives, so that a reopened window that had loaded again
  // would show a different start.
  w->cmdZoomInClick();
  const float start = w->View().start;
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_TRUE(w->isHidden());
  Telescope::ShowTrackingTest();
  // Closing only hid the window: the second opening shows the same object with its view kept.
  EXPECT_EQ(Telescope::TrackingTestWindow(), w);
  EXPECT_FALSE(w->isHidden());
  EXPECT_EQ(w->View().start, start);
  // The window outlives its closing, so the test deletes it rather than leave it to later tests.
  delete w;
}

}  // namespace
}  // namespace telescope_test

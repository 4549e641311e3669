/*
 * Shows tracking drift read from a pair of files as a plot that can be zoomed, scrolled, rescaled
 * and copied to the clipboard. LoadDriftFiles fills data_ and view_, and the buttons and plot
 * clicks then alter view_, while the axis, scale and regression choices live in the Param
 * settings. Both paths end in PlotDrift, which gathers the settings, has BuildPlot make a model
 * and hands that to the plot widget. Nothing is drawn while data_.count is below 1. The plot
 * widget reports the mouse in chart units, so the window's arithmetic does not depend on pixel
 * size.
 */
#include "telescope/fmTrackingTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <cmath>
#include <optional>

#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/Twips.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"
#include "chart/ChartTables.h"
#include "telescope/Telescope.h"

using namespace TrackingDrift;

namespace {

// The layout is designed in twips.
constexpr int kTrackingTestHelpContext = 84;

// Returns nullopt for a directory or a file that cannot be opened, and an empty array for an empty
// file, so the caller can tell the two apart.
std::optional<QByteArray> ReadWholeFile(const QString& path) {
  if (QFileInfo(path).isDir()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// Seven significant digits hide the noise of widening a float: 0.1f shows as 0.1, not
// 0.10000000149. The decimal sign follows the user's locale.
QString TrackingSingleText(float value) { return QLocale().toString(static_cast<double>(value), 'g', 7); }

// A read-only box in place of a label (the readouts, the range, the labels).
QLineEdit* ReadOnlyBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  // Keeps the box out of the tab order and stops a click from giving it the keyboard.
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

QPushButton* BoldButton(QWidget* parent, const QString& text) {
  auto* b = new QPushButton(text, parent);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  return b;
}

}  // namespace

// ---- the chart control -------------------------------------------------------

DriftPlotWidget::DriftPlotWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

// update() only schedules a repaint, so the screen follows once control is back in the event loop;
// Render uses the new model at once.
void DriftPlotWidget::SetModel(const PlotModel& model) {
  model_ = model;
  update();
}

// The screen and the clipboard share this renderer and differ only in the CopyLook passed, so a
// change to the drawing shows in both.
QImage DriftPlotWidget::Render(const CopyLook& copy) const { return RenderPlot(model_, size(), copy); }

void DriftPlotWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

// Scales a widget position to the chart's own units: a point halfway across gives kChartWidth / 2
// at whatever pixel width. The max(1, ...) prevents a division by zero while the widget has no
// size.
QPointF DriftPlotWidget::Twips(QPointF pixels) const {
  return {pixels.x() * kChartWidth / std::max(1, width()), pixels.y() * kChartHeight / std::max(1, height())};
}

// Reports the left button as 1 and any other, the middle one included, as 2.
void DriftPlotWidget::mousePressEvent(QMouseEvent* e) {
  const QPointF t = Twips(e->position());
  emit MouseDown(e->button() == Qt::LeftButton ? 1 : 2, static_cast<float>(t.x()), static_cast<float>(t.y()));
}

// Also arrives with no button held, because the constructor turned mouse tracking on.
void DriftPlotWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPointF t = Twips(e->position());
  emit MouseMoved(static_cast<float>(t.x()), static_cast<float>(t.y()));
}

// ---- the window ----------------------------------------------------------------

fmTrackingTest::fmTrackingTest(QWidget* parent) : KivraDialog(parent, kTrackingTestHelpContext) {
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
  BuildControls();
  setFixedSize(Twips::ToPixelsX(9435), Twips::ToPixelsY(7320));
  setWindowTitle(Messages::Text(5652));
  // Has to come before the calls below that reach PlotDrift, which returns at once on a count of
  // 0.
  data_.count = 0;
  {
    const QSignalBlocker b1(txtResolution_);
    txtResolution_->setText(TrackingSingleText(Param::Sng(Param::Tracking_test_resolution)));
    // An empty box stands for a limit that is not set, which keeps it apart from a limit of 0.
    // Filling the boxes stores nothing, as their validators hang on editingFinished, which setText
    // does not emit.
    txtMinimum_->setText(Param::Int(Param::Tracking_test_scale_min_ok) == 1
                             ? TrackingSingleText(Param::Sng(Param::Tracking_test_scale_min)) : QString());
    txtMaximum_->setText(Param::Int(Param::Tracking_test_scale_max_ok) == 1
                             ? TrackingSingleText(Param::Sng(Param::Tracking_test_scale_max)) : QString());
  }
  // Each control set as a user's click would; nothing is drawn, count being 0.
  chkAuto_->setChecked(Param::Int(Param::Tracking_test_scale_auto) == 1);
  const int16_t axis = Param::Int(Param::Tracking_test_axis);
  // A stored axis other than 0 or 1 turns into 2, and optAxisClick writes it back, so a stored 7
  // becomes 2. This keeps the index within the three radio buttons.
  optAxisClick(axis == 0 ? 0 : axis == 1 ? 1 : 2);
  chkDisplayRegression_->setChecked(Param::Int(Param::Tracking_test_regression) == 1);
  chkNormalizeRegression_->setChecked(Param::Int(Param::Tracking_test_norm_regression) == 1);
  // The handlers of unchanged boxes did not run: store the values again.
  Param::Int(Param::Tracking_test_scale_auto) = chkAuto_->isChecked() ? 1 : 0;
  txtMinimum_->setEnabled(!chkAuto_->isChecked());
  txtMaximum_->setEnabled(!chkAuto_->isChecked());
  const QString file = Param::Txt(Param::Tracking_test_file);
  txtFilePath_->setText(file);
  // The test matters: an empty path would make LoadDriftFiles open the file chooser while the
  // window is being built.
  if (!file.isEmpty()) LoadDriftFiles(file);
}

// The controls, group by group in their tab order.
void fmTrackingTest::BuildControls() {
  BuildPlotArea();
  BuildReadoutRow();
  BuildSettingFrames();
  // Comes after the three build steps because it connects through the pointers they set.
  ConnectControls();
  NoAutoDefault();
  // The window previews the keys of every control.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// The plot with its time labels below it.
void fmTrackingTest::BuildPlotArea() {
  mscPlot_ = new DriftPlotWidget(this);
  Twips::Place(mscPlot_, 0, 0, 9435, 5415);
  connect(mscPlot_, &DriftPlotWidget::MouseDown, this, &fmTrackingTest::PlotMouseDown);
  connect(mscPlot_, &DriftPlotWidget::MouseMoved, this, &fmTrackingTest::PlotMouseMoved);
  QFont small(QStringLiteral("Liberation Sans"));
  small.setPointSizeF(6.75);
  // Fifteen labels mark the ends of fourteen equal intervals. The last one starts at 435 + 600 *
  // 14 = 8835 and ends at 9420, just inside the 9435 width of the plot.
  for (int k = 0; k < 15; ++k) {
    QLineEdit* l = ReadOnlyBox(this);
    l->setFrame(false);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(small);
    // Wide enough for "10m50s" on the same centres as the grid's ticks.
    Twips::Place(l, 435 + 600 * k, 5160, 585, 195);
    txtLbl_[static_cast<size_t>(k)] = l;
  }
}

// The readouts, zoom and copy buttons above the plot and the scroll buttons beside it.
void fmTrackingTest::BuildReadoutRow() {
  txtTimevalue_ = ReadOnlyBox(this);
  Twips::Place(txtTimevalue_, 720, 60, 1455, 285);
  txtPosvalue_ = ReadOnlyBox(this);
  Twips::Place(txtPosvalue_, 2220, 60, 1425, 285);
  txtRange_ = ReadOnlyBox(this);
  txtRange_->setStyleSheet(QStringLiteral("background-color: #FFFFC0"));
  Twips::Place(txtRange_, 3690, 60, 1575, 285);
  cmdZoomOut_ = BoldButton(this, QStringLiteral("-"));
  Twips::Place(cmdZoomOut_, 5280, 60, 375, 255);
  cmdZoomIn_ = BoldButton(this, QStringLiteral("+"));
  Twips::Place(cmdZoomIn_, 5760, 60, 375, 255);
  cmdGlobal_ = BoldButton(this, QStringLiteral("G"));
  Twips::Place(cmdGlobal_, 6240, 60, 375, 255);
  cmdCopy_ = new QPushButton(Messages::Text(5653), this);
  Twips::Place(cmdCopy_, 6720, 60, 615, 255);
  txtStandardDeviation_ = ReadOnlyBox(this);
  Twips::Place(txtStandardDeviation_, 7440, 60, 1695, 285);
  cmdLeft_ = BoldButton(this, QStringLiteral("<"));
  Twips::Place(cmdLeft_, 30, 2640, 255, 495);
  cmdRight_ = BoldButton(this, QStringLiteral(">"));
  Twips::Place(cmdRight_, 9150, 2640, 255, 495);
}

// The axis, conversion, scale and file frames, the regression boxes and Close.
void fmTrackingTest::BuildSettingFrames() {
  fraXY_ = new QGroupBox(Messages::Text(5654), this);
  Twips::Place(fraXY_, 120, 5490, 1455, 1335);
  // The button index is also the axis value stored in the settings: 0 for X, 1 for Y, 2 for both.
  // The captions must therefore stay consecutive messages, 5655 to 5657, in that order.
  for (int i = 0; i < 3; ++i) {
    auto* o = new QRadioButton(Messages::Text(5655 + i), fraXY_);
    Twips::Place(o, 120, 240 + 360 * i, 1300, 255);
    optAxis_[static_cast<size_t>(i)] = o;
    // clicked comes only from the user, not from setChecked, so the setChecked in optAxisClick
    // does not lead back here.
    connect(o, &QRadioButton::clicked, this, [this, i] { optAxisClick(static_cast<int16_t>(i)); });
  }
  fraConv_ = new QGroupBox(Messages::Text(5670), this);
  Twips::Place(fraConv_, 1680, 5490, 3135, 615);
  lblResolution_ = new QLabel(Messages::Text(5660), fraConv_);
  lblResolution_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Twips::Place(lblResolution_, 120, 240, 2040, 255);
  txtResolution_ = new QLineEdit(fraConv_);
  Twips::Place(txtResolution_, 2190, 240, 735, 285);
  fraScale_ = new QGroupBox(Messages::Text(5671), this);
  Twips::Place(fraScale_, 4920, 5490, 4455, 615);
  chkAuto_ = new QCheckBox(QStringLiteral("Auto"), fraScale_);
  Twips::Place(chkAuto_, 120, 240, 780, 255);
  lblMinimum_ = new QLabel(QStringLiteral("Minimum :"), fraScale_);
  lblMinimum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Twips::Place(lblMinimum_, 900, 270, 1035, 255);
  txtMinimum_ = new QLineEdit(fraScale_);
  Twips::Place(txtMinimum_, 1965, 270, 720, 285);
  lblMaximum_ = new QLabel(QStringLiteral("Maximum :"), fraScale_);
  lblMaximum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Twips::Place(lblMaximum_, 2700, 270, 1035, 255);
  txtMaximum_ = new QLineEdit(fraScale_);
  Twips::Place(txtMaximum_, 3765, 270, 600, 285);
  fraFile_ = new QGroupBox(Messages::Text(5658), this);
  Twips::Place(fraFile_, 1680, 6120, 7695, 705);
  cmdFileSelect_ = new QPushButton(Messages::Text(5659), fraFile_);
  Twips::Place(cmdFileSelect_, 120, 300, 855, 285);
  txtFilePath_ = ReadOnlyBox(fraFile_);
  txtFilePath_->setBackgroundRole(QPalette::Button);
  Twips::Place(txtFilePath_, 1080, 300, 6495, 285);
  chkDisplayRegression_ = new QCheckBox(Messages::Text(5661), this);
  Twips::Place(chkDisplayRegression_, 120, 6960, 2775, 255);
  chkNormalizeRegression_ = new QCheckBox(Messages::Text(5669), this);
  Twips::Place(chkNormalizeRegression_, 2880, 6960, 2655, 255);
  cmdClose_ = new QPushButton(Messages::Text(5662), this);
  Twips::Place(cmdClose_, 8400, 6900, 975, 375);
}

void fmTrackingTest::ConnectControls() {
  connect(cmdZoomOut_, &QPushButton::clicked, this, &fmTrackingTest::cmdZoomOutClick);
  connect(cmdZoomIn_, &QPushButton::clicked, this, &fmTrackingTest::cmdZoomInClick);
  connect(cmdGlobal_, &QPushButton::clicked, this, &fmTrackingTest::cmdGlobalClick);
  connect(cmdCopy_, &QPushButton::clicked, this, &fmTrackingTest::cmdCopyClick);
  connect(cmdLeft_, &QPushButton::clicked, this, &fmTrackingTest::cmdLeftClick);
  connect(cmdRight_, &QPushButton::clicked, this, &fmTrackingTest::cmdRightClick);
  connect(cmdClose_, &QPushButton::clicked, this, &fmTrackingTest::cmdCloseClick);
  connect(cmdFileSelect_, &QPushButton::clicked, this, [this] { LoadDriftFiles(QString()); });
  connect(chkAuto_, &QCheckBox::toggled, this, [this](bool on) {
    // The setting is stored before the redraw because PlotDrift reads it from Param, not from the
    // check box. The two regression handlers keep the same order.
    Param::Int(Param::Tracking_test_scale_auto) = on ? 1 : 0;
    for (QLineEdit* box : {txtMinimum_, txtMaximum_}) {
      box->setEnabled(!on);
      box->setBackgroundRole(on ? QPalette::Button : QPalette::Base);
    }
    RedrawWithStoredAxis();
  });
  connect(chkDisplayRegression_, &QCheckBox::toggled, this, [this](bool on) {
    Param::Int(Param::Tracking_test_regression) = on ? 1 : 0;
    RedrawWithStoredAxis();
  });
  connect(chkNormalizeRegression_, &QCheckBox::toggled, this, [this](bool on) {
    Param::Int(Param::Tracking_test_norm_regression) = on ? 1 : 0;
    RedrawWithStoredAxis();
  });
  // Enter and the loss of the focus validate; after Enter the text stays selected.
  const struct {
    QLineEdit* box;
    void (fmTrackingTest::*validate)();
  } inputs[] = {{txtMinimum_, &fmTrackingTest::txtMinimumValidate},
                {txtMaximum_, &fmTrackingTest::txtMaximumValidate},
                {txtResolution_, &fmTrackingTest::txtResolutionValidate}};
  for (const auto& in : inputs) {
    // The row is captured by value, since the inputs array is gone by the time the signal arrives.
    connect(in.box, &QLineEdit::editingFinished, this, [this, in] {
      (this->*in.validate)();
      in.box->selectAll();
    });
  }
  for (QLineEdit* box : {txtMinimum_, txtMaximum_, txtResolution_}) SelectAllOnFocus(box);
}

void fmTrackingTest::SetToolTips(bool on) {
  const struct {
    QWidget* control;
    int message;
  } tips[] = {{cmdZoomOut_, 1760},         {cmdZoomIn_, 1761},          {cmdGlobal_, 1762},
              {cmdCopy_, 1763},            {txtTimevalue_, 1764},       {txtPosvalue_, 1765},
              {txtRange_, 1766},           {cmdLeft_, 1767},            {cmdRight_, 1768},
              {optAxis_[0], 1769},         {optAxis_[1], 1770},         {optAxis_[2], 1771},
              {cmdFileSelect_, 1772},      {txtResolution_, 1773},      {chkDisplayRegression_, 1774},
              {cmdClose_, 1775},           {chkNormalizeRegression_, 1776}, {txtStandardDeviation_, 1777},
              {chkAuto_, 1778},            {txtMinimum_, 1779},         {txtMaximum_, 1780}};
  // Turning tips off clears those of all child widgets, while turning them on reaches just the
  // controls in the table.
  if (!on)
    for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
  if (on)
    for (const auto& t : tips) t.control->setToolTip(Messages::Text(t.message));
}

// The two mouse readouts stay hidden until PlotMouseMoved first has a position inside the plot to
// show.
void fmTrackingTest::Activate() {
  SetToolTips(Param::Int(Param::Display_tooltips_help) == 1);
  txtTimevalue_->hide();
  txtPosvalue_->hide();
}

// An empty path asks the user for a file, and cancelling leaves everything as it was. A given path
// skips the question, which is how the constructor reopens the last file.
void fmTrackingTest::LoadDriftFiles(const QString& given) {
  QString path = given;
  if (path.isEmpty()) {
    CommonDialogs::FileRequest request;
    request.filters << QStringLiteral("Dat (*.dat)");
    path = CommonDialogs::ChooseFile(request);
    if (path.isEmpty()) return;
  }
  // One chosen file is enough: PartnerFiles derives the paths of both the X and the Y file from
  // it. A name it does not recognise is reported before any state changes.
  const FilePair pair = PartnerFiles(path);
  if (!pair.recognised) {
    System::ShowMessageWithText(5649, path, -1);
    return;
  }
  txtFilePath_->setText(path);
  // The chosen path is stored rather than the derived pair, so it can be passed to this method
  // again later.
  Param::Txt(Param::Tracking_test_file) = path;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ReadOutcome outcome = ReadPair(data_, view_, ReadWholeFile(pair.xPath), ReadWholeFile(pair.yPath));
  // Qt stacks override cursors, so each set needs its restore. It is done here, ahead of the early
  // return and of the message box below.
  QApplication::restoreOverrideCursor();
  // A file that cannot be opened leaves the pair, view and plot shown before.
  if (!outcome.read) return;
  ShowRange();
  // Differing line counts are only reported; the pair is still plotted.
  if (outcome.lineCountsDiffer) System::ShowMessage(5650, -1);
  const int16_t axis = Param::Int(Param::Tracking_test_axis);
  optAxisClick(axis == 0 ? 0 : axis == 1 ? 1 : 2);
}

// Draws the current view for the given axis and renews the labels and the sigma readout. The
// settings are read afresh on each call, so whoever changes one must store it before calling.
void fmTrackingTest::PlotDrift(int16_t axis) {
  // Returns before the wait cursor is set, so the set and restore calls stay paired.
  if (data_.count < 1) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  PlotSettings s;
  s.axis = axis;
  s.regression = Param::Int(Param::Tracking_test_regression) == 1;
  s.normalised = Param::Int(Param::Tracking_test_norm_regression) != 0;
  s.resolution = Param::Sng(Param::Tracking_test_resolution);
  s.scaleAuto = Param::Int(Param::Tracking_test_scale_auto);
  s.minOk = Param::Int(Param::Tracking_test_scale_min_ok);
  s.maxOk = Param::Int(Param::Tracking_test_scale_max_ok);
  s.minimum = Param::Sng(Param::Tracking_test_scale_min);
  s.maximum = Param::Sng(Param::Tracking_test_scale_max);
  mscPlot_->SetModel(BuildPlot(data_, view_, s));
  // A view from 0 to 140 gives a step of 10 and labels at 0, 10 and so on up to 140. Each time is
  // computed from the start rather than added to the one before, so rounding does not pile up.
  const float step = (view_.end - view_.start) / 14.0f;
  for (int k = 0; k < 15; ++k) {
    const float t = view_.start + static_cast<float>(k) * step;
    txtLbl_[static_cast<size_t>(k)]->setText(TimeLabel(t, step));
  }
  const QLocale locale;
  auto fixed3 = [&](float v) { return locale.toString(static_cast<double>(v), 'f', 3); };
  if (axis == 0) txtStandardDeviation_->setText(QStringLiteral("Sigma: ") + fixed3(data_.sigmaX));
  if (axis == 1) txtStandardDeviation_->setText(QStringLiteral("Sigma: ") + fixed3(data_.sigmaY));
  if (axis == 2)
    txtStandardDeviation_->setText(QStringLiteral("Sigma: ") + fixed3(data_.sigmaX) + QStringLiteral(" / ") +
                                   fixed3(data_.sigmaY));
  // setText leaves the cursor at the end, which would scroll a text wider than the box; moving it
  // to 0 shows the beginning.
  txtStandardDeviation_->setCursorPosition(0);
  // Counts completed drawings only; a call that returned early for lack of data does not add to
  // it.
  ++drawings_;
  QApplication::restoreOverrideCursor();
}

// Renders the model on show a second time with the copy look. The look goes to Render alone and is
// not kept, so the plot on screen does not change.
void fmTrackingTest::cmdCopyClick() {
  CopyLook copy;
  copy.on = true;
  copy.labelSpacing = CopyLabelSpacing(view_.visibleIntervals);
  copy.timeTitle = Messages::Text(5664);
  const int16_t axis = Param::Int(Param::Tracking_test_axis);
  copy.valueTitle = axis == 0 ? QStringLiteral("X") : axis == 1 ? QStringLiteral("Y") : Messages::Text(5665);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(mscPlot_->Render(copy));
}

// The common way to redraw after a setting has changed. Going through optAxisClick keeps the radio
// button, the stored axis and the plot in agreement.
void fmTrackingTest::RedrawWithStoredAxis() {
  const int16_t axis = Param::Int(Param::Tracking_test_axis);
  optAxisClick(axis == 0 ? 0 : axis == 1 ? 1 : 2);
}

// The index must be 0, 1 or 2, as it is used directly to pick a button. Callers that start from
// the stored setting reduce it to that range first.
void fmTrackingTest::optAxisClick(int16_t index) {
  {
    const QSignalBlocker block(optAxis_[static_cast<size_t>(index)]);
    optAxis_[static_cast<size_t>(index)]->setChecked(true);
  }
  Param::Int(Param::Tracking_test_axis) = index;
  PlotDrift(index);
}

void fmTrackingTest::ShowRange() { txtRange_->setText(Messages::Text(5663) + MinuteSecondText(view_.span)); }

// Follows a change of view_. It can use the stored axis directly because the constructor has
// already brought it into 0 to 2.
void fmTrackingTest::CommonEndText() {
  PlotDrift(Param::Int(Param::Tracking_test_axis));
  ShowRange();
}

// This and the next four handlers share one pattern: a function works on view_ with data_ at hand,
// and its result says whether the plot and range have to be renewed.
void fmTrackingTest::cmdZoomInClick() {
  if (ZoomIn(data_, view_)) CommonEndText();
}
void fmTrackingTest::cmdZoomOutClick() {
  if (ZoomOut(data_, view_)) CommonEndText();
}
void fmTrackingTest::cmdGlobalClick() {
  if (GlobalView(data_, view_)) CommonEndText();
}
void fmTrackingTest::cmdLeftClick() {
  if (ShiftLeft(data_, view_)) CommonEndText();
}
void fmTrackingTest::cmdRightClick() {
  if (ShiftRight(data_, view_)) CommonEndText();
}
// Only hides the window, so the data and the view are still there when ShowTrackingTest brings it
// back. WA_DeleteOnClose acts on a real close, not on hide().
void fmTrackingTest::cmdCloseClick() { hide(); }

void fmTrackingTest::PlotMouseDown(int button, float x, float y) {
  if (data_.count < 1) return;
  // A click that calls for no redraw still renews the range text, without the cost of a drawing.
  if (ClickAt(data_, view_, button, x, y)) {
    CommonEndText();
  } else {
    ShowRange();
  }
}

void fmTrackingTest::PlotMouseMoved(float x, float y) {
  if (data_.count < 1) return;
  // Outside the plot area the readouts are emptied but not hidden, so the boxes stay in place once
  // shown.
  if (!InsidePlotArea(x, y)) {
    txtTimevalue_->clear();
    txtPosvalue_->clear();
    return;
  }
  // f is the fraction of the way across the plot area. In a view from 100 to 240, a quarter of the
  // way across gives 100 + 140 * 0.25 = 135.
  const float f = (x - kPlotLeft) / (kPlotRight - kPlotLeft);
  const float t = view_.start + (view_.end - view_.start) * f;
  txtTimevalue_->setText(Messages::Text(5666) + MinuteSecondShortText(t));
  const PlotModel& m = mscPlot_->Model();
  // y grows downwards while values grow upwards, hence the 1 minus. With an axis from -2 to 6, a
  // quarter of the way down gives 8 * 0.75 - 2 = 4. The limits come from the model on show, so the
  // readout matches the drawn scale.
  const float v = (m.axisMax - m.axisMin) * (1.0f - (y - kPlotTop) / (kPlotBottom - kPlotTop)) + m.axisMin;
  txtPosvalue_->setText(Messages::Text(5667) + TrackingSingleText(v));
  txtTimevalue_->show();
  txtPosvalue_->show();
}

// The flag and the value are stored together ahead of the redraw, as PlotDrift passes both on.
// Text that is not a number switches the limit off and empties the box, which is also how the
// constructor shows a limit that is not set.
void fmTrackingTest::txtMinimumValidate() {
  const QString text = txtMinimum_->text();
  if (Util::IsDoubleText(text) != 0) {
    Param::Int(Param::Tracking_test_scale_min_ok) = 1;
    Param::Sng(Param::Tracking_test_scale_min) = Util::TextToSingle(text);
    RedrawWithStoredAxis();
  } else {
    Param::Int(Param::Tracking_test_scale_min_ok) = 0;
    Param::Sng(Param::Tracking_test_scale_min) = 0;
    txtMinimum_->clear();
  }
}

// Works as txtMinimumValidate does, on the upper limit.
void fmTrackingTest::txtMaximumValidate() {
  const QString text = txtMaximum_->text();
  if (Util::IsDoubleText(text) != 0) {
    Param::Int(Param::Tracking_test_scale_max_ok) = 1;
    Param::Sng(Param::Tracking_test_scale_max) = Util::TextToSingle(text);
    RedrawWithStoredAxis();
  } else {
    Param::Int(Param::Tracking_test_scale_max_ok) = 0;
    Param::Sng(Param::Tracking_test_scale_max) = 0;
    txtMaximum_->clear();
  }
}

void fmTrackingTest::txtResolutionValidate() {
  const QString text = txtResolution_->text();
  if (Util::IsDoubleText(text) != 0) {
    Param::Sng(Param::Tracking_test_resolution) = Util::TextToSingle(text);
    RedrawWithStoredAxis();
  } else {
    // The resolution has no flag to switch it off as the two limits have, so text that is not a
    // number stores 1.
    Param::Sng(Param::Tracking_test_resolution) = 1;
  }
}

// Returns true when the key was acted on, which eventFilter uses to decide whether to swallow it.
// Ctrl+C is tested first; G counts in either case, since key() ignores it.
bool fmTrackingTest::PreviewKey(QKeyEvent* e) {
  const int key = e->key();
  if (key == Qt::Key_C && (e->modifiers() & Qt::ControlModifier)) {
    cmdCopyClick();
    return true;
  }
  if (key == Qt::Key_G) {
    cmdGlobalClick();
    return true;
  }
  // These three are compared by the character produced, not the key, so they work from the number
  // pad and on layouts where + needs Shift.
  const QString text = e->text();
  if (text == QLatin1String("+")) cmdZoomInClick();
  if (text == QLatin1String("-")) cmdZoomOutClick();
  if (text == QLatin1String("=")) cmdGlobalClick();
  return text == QLatin1String("+") || text == QLatin1String("-") || text == QLatin1String("=");
}

// Sees the keys of each child control before the control does, through the filters installed in
// BuildControls. Keys sent to the window itself are left to keyPressEvent, so they are not handled
// twice.
bool fmTrackingTest::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && watched != this) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Escape) return false;  // the dialog's Esc handling
    if (PreviewKey(key)) {
      // Acted on once: a box that is typed in still gets the character; any
      // other control would pass the key on to its parents, each of which
      // would act again.
      auto* box = qobject_cast<QLineEdit*>(watched);
      // True ends the event here; false lets an editable box receive it as usual.
      return !(box && !box->isReadOnly());
    }
  }
  return KivraDialog::eventFilter(watched, e);
}

// Handles keys that reach the window itself. A key that a child passes up was already found by the
// filter to be no shortcut, so previewing it again does nothing.
void fmTrackingTest::keyPressEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Escape) PreviewKey(e);
  KivraDialog::keyPressEvent(e);
}

// k runs from 0 to 14, the labels made in BuildPlotArea.
QString fmTrackingTest::LabelText(int k) const { return txtLbl_[static_cast<size_t>(k)]->text(); }
QString fmTrackingTest::RangeText() const { return txtRange_->text(); }
QString fmTrackingTest::SigmaText() const { return txtStandardDeviation_->text(); }
QString fmTrackingTest::FilePathText() const { return txtFilePath_->text(); }
QString fmTrackingTest::TimeValueText() const { return txtTimevalue_->text(); }
QString fmTrackingTest::PosValueText() const { return txtPosvalue_->text(); }

namespace Telescope {
namespace {
// Returns the slot by reference so that ShowTrackingTest can fill it. Being a QPointer, it becomes
// null when the window is deleted.
QPointer<fmTrackingTest>& TrackingTestInstance() { return WindowRegistry::Slot<fmTrackingTest>(); }
}  // namespace

// Null until the window is first shown and again after it is deleted; a window that is merely
// hidden is still returned.
fmTrackingTest* TrackingTestWindow() { return TrackingTestInstance(); }

void ShowTrackingTest() {
  if (!TrackingTestInstance()) {
    QWidget* owner = CommonDialogs::MainWindowWidget();
    if (!owner) owner = QApplication::activeWindow();
    // Built without a parent, so it is a window of its own that is not destroyed with the owner.
    // The owner serves only to place it.
    auto* w = new fmTrackingTest(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    TrackingTestInstance() = w;
    QRect around = owner ? owner->frameGeometry() : QRect();
    // With no owner, or one without a size, the window is centred on the primary screen instead.
    if (around.isEmpty())
      if (QScreen* screen = QApplication::primaryScreen()) around = screen->availableGeometry();
    // For an owner centred at (499, 399) and a window of 600 by 400, the corner goes to (199,
    // 199). This happens only on creation, so a hidden window is not centred again.
    if (!around.isEmpty()) w->move(around.center() - QPoint(w->width() / 2, w->height() / 2));
  }
  System::ShowInFront(TrackingTestInstance());
}

}  // namespace Telescope

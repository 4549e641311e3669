// fmTrackingTest: the tracking drift analysis window. Loads a pair of drift
// files, plots X, Y or both against time with regression lines, and moves
// the shown time window by buttons, keys and clicks on the plot. Close and
// Esc hide it with its data; the title bar's close unloads it.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>

#include "settings/DialogBase.h"
#include "telescope/TrackingDrift.h"
#include "telescope/TrackingDriftPlot.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The chart control: shows the last drawing and reports mouse buttons and
// moves in twips of the chart.
class DriftPlotWidget : public QWidget {
  Q_OBJECT
 public:
  explicit DriftPlotWidget(QWidget* parent);
  void SetModel(const TrackingDrift::PlotModel& model);
  const TrackingDrift::PlotModel& Model() const { return model_; }
  QImage Render(const TrackingDrift::CopyLook& copy = {}) const;
 signals:
  void MouseDown(int button, float x, float y);
  void MouseMoved(float x, float y);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QPointF Twips(QPointF pixels) const;
  TrackingDrift::PlotModel model_;
};

class fmTrackingTest : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmTrackingTest(QWidget* parent = nullptr);

  void LoadDriftFiles(const QString& path);
  void PlotDrift(int16_t axis);
  void cmdCopyClick();
  void cmdZoomInClick();
  void cmdZoomOutClick();
  void cmdGlobalClick();
  void cmdLeftClick();
  void cmdRightClick();
  void cmdCloseClick();
  void optAxisClick(int16_t index);
  void PlotMouseDown(int button, float x, float y);
  void PlotMouseMoved(float x, float y);
  // Validate of the three input boxes.
  void txtMinimumValidate();
  void txtMaximumValidate();
  void txtResolutionValidate();

  const TrackingDrift::DriftData& Data() const { return data_; }
  const TrackingDrift::DriftView& View() const { return view_; }
  TrackingDrift::DriftView& MutableView() { return view_; }
  DriftPlotWidget* Plot() const { return mscPlot_; }
  QString LabelText(int k) const;
  QString RangeText() const;
  QString SigmaText() const;
  QString FilePathText() const;
  QString TimeValueText() const;
  QString PosValueText() const;
  QLineEdit* MinimumBox() const { return txtMinimum_; }
  QLineEdit* MaximumBox() const { return txtMaximum_; }
  QLineEdit* ResolutionBox() const { return txtResolution_; }
  int Drawings() const { return drawings_; }

 protected:
  void Activate() override;
  void EscAction() override { cmdCloseClick(); }
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void BuildControls();
  void BuildPlotArea();
  void BuildReadoutRow();
  void BuildSettingFrames();
  void ConnectControls();
  void SetToolTips(bool on);
  void RedrawWithStoredAxis();
  void CommonEndText();
  void ShowRange();
  // Keys seen before the focused control; true when consumed.
  bool PreviewKey(QKeyEvent* e);

  TrackingDrift::DriftData data_;
  TrackingDrift::DriftView view_;
  DriftPlotWidget* mscPlot_ = nullptr;
  std::array<QLineEdit*, 15> txtLbl_{};
  QLineEdit* txtTimevalue_ = nullptr;
  QLineEdit* txtPosvalue_ = nullptr;
  QLineEdit* txtRange_ = nullptr;
  QLineEdit* txtStandardDeviation_ = nullptr;
  QLineEdit* txtResolution_ = nullptr;
  QLineEdit* txtMinimum_ = nullptr;
  QLineEdit* txtMaximum_ = nullptr;
  QLineEdit* txtFilePath_ = nullptr;
  QPushButton* cmdZoomOut_ = nullptr;
  QPushButton* cmdZoomIn_ = nullptr;
  QPushButton* cmdGlobal_ = nullptr;
  QPushButton* cmdCopy_ = nullptr;
  QPushButton* cmdLeft_ = nullptr;
  QPushButton* cmdRight_ = nullptr;
  QPushButton* cmdFileSelect_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  std::array<QRadioButton*, 3> optAxis_{};
  QCheckBox* chkAuto_ = nullptr;
  QCheckBox* chkDisplayRegression_ = nullptr;
  QCheckBox* chkNormalizeRegression_ = nullptr;
  QLabel* lblResolution_ = nullptr;
  QLabel* lblMinimum_ = nullptr;
  QLabel* lblMaximum_ = nullptr;
  QGroupBox* fraXY_ = nullptr;
  QGroupBox* fraConv_ = nullptr;
  QGroupBox* fraScale_ = nullptr;
  QGroupBox* fraFile_ = nullptr;
  int drawings_ = 0;
};

namespace Telescope {
// The loaded window, or nullptr.
fmTrackingTest* TrackingTestWindow();
}  // namespace Telescope

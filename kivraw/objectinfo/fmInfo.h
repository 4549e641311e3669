// The Object Information tool window: the identified object's details with
// its live azimuth, altitude and hour angle ("Object Details"), and the
// count-down to a target time for setting circles ("Circles Setting").
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>

#include "objectinfo/InfoText.h"
#include "settings/DialogBase.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace Info {
// Where the window goes when Info_auto_place is 1, in twips: in the corner of
// the main window opposite to the object at chart-plane (x, y).
QPointF AutoPlace(const QRectF& mainWindowTwips, const QSizeF& windowTwips, float x, float y);
// The alert sound of the count-down (tests record it); Util::PlayAlertSound.
std::function<void(int16_t flag)>& AlertSound();
}  // namespace Info

class fmInfo : public KivraDialog {
  Q_OBJECT
 public:
  static constexpr int kWidthTwips = 4440, kHeightTwips = 4065;
  // Height of the client area: the tabs, the buttons at 3660 and a margin.
  static constexpr int kClientHeightTwips = 4155;

  explicit fmInfo(QWidget* parent = nullptr);
  // The one instance, created hidden the first time anything touches it.
  static fmInfo& Instance();
  static bool Exists();

  // Info.ShowObjectInfo: clear -1 shows the window empty, else filled.
  void ShowObjectInfo(int16_t clear);
  void ClearObjectInfo();
  void UpdateHorizontalInfo();
  // Shows what the fill built (texts, captions, states, details).
  void ShowContent(const Info::InfoContent& content);

  // Public: the main window closes the window with it.
  void cmdInfoCloseClick();
  // Starts or stops the count-down.
  void cmdGoClick();
  void cmdInClick();
  void cmdInfoCenterClick();
  void cmdInfoImageClick();
  void cmdInfoVisibilityClick();
  // One tick of tmrInfo.
  void TimerTick();
  // The unload at program exit.
  void QueryUnload();

  int16_t LoadedFlag() const { return loaded_; }
  int16_t CountdownRunning() const { return countdownRunning_; }
  double CountdownTarget() const { return countdownTarget_; }
  bool TimerActive() const;

 protected:
  void Activate() override;
  void EscAction() override { cmdInfoCloseClick(); }
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Load();
  void BuildDetailsTab(QWidget* page);
  void BuildCirclesTab(QWidget* page);
  bool HandlePreviewKey(QKeyEvent* event);
  void LabelClicked(QLabel* label);
  void SetTextColor(QWidget* box, const QColor& color);
  void StopCountdown();

  int16_t loaded_ = 0;
  int16_t countdownRunning_ = 0;
  double countdownTarget_ = 0;
  bool unloading_ = false;

  QTabWidget* SSTabInfo = nullptr;
  QTimer* tmrInfo = nullptr;
  QLabel *lblInfoObject = nullptr, *lblInfoName = nullptr, *lblInfoRA = nullptr, *lblInfoDE = nullptr,
         *lblInfoSpectralType = nullptr, *lblInfoMag = nullptr, *lblInfoAz = nullptr, *lblInfoAlt = nullptr,
         *lblInfoH = nullptr, *lblInfoMisc = nullptr;
  QLineEdit *txtInfoObject = nullptr, *txtInfoName = nullptr, *txtInfoRA = nullptr, *txtInfoDE = nullptr,
            *txtInfoSpectralType = nullptr, *txtInfoMag = nullptr, *txtInfoAz = nullptr, *txtInfoAlt = nullptr,
            *txtInfoH = nullptr;
  QPlainTextEdit* txtInfoMisc = nullptr;
  QPushButton *cmdInfoCenter = nullptr, *cmdInfoImage = nullptr, *cmdInfoVisibility = nullptr,
              *cmdInfoClose = nullptr;
  // Circles Setting.
  QLabel *lblInfoLSTLarge = nullptr, *lblInfoRALarge = nullptr, *lblInfoDELarge = nullptr,
         *lblInfoTTLarge = nullptr, *lblHours = nullptr, *lblMinutes = nullptr, *lblSeconds = nullptr,
         *Label2 = nullptr, *lblInfoStartLarge = nullptr, *lblTime = nullptr;
  QLineEdit *txtInfoLargeLST = nullptr, *txtInfoRALarge = nullptr, *txtInfoDELarge = nullptr, *txtHours = nullptr,
            *txtMinutes = nullptr, *txtSeconds = nullptr, *txtCountDown = nullptr;
  QPushButton *cmdIn = nullptr, *cmdGo = nullptr;
  QComboBox* cmbInterval = nullptr;
  QGroupBox* fraUT = nullptr;
};

// How the user works the chart in the main window: presses, drags, double
// clicks, keys and the wheel over the chart; the commands of the menus, the
// context menus and both toolbars; the legend row's lamps, buttons, sliders
// and labels; the text buffer and the tool tips.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>

#include "chart/ChartCompute.h"
#include "mainwindow/ChartInput.h"

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QToolButton;
class QWheelEvent;
class QWidget;
class fmMainWindow;
class fmPopup;

class ChartOverlay;

class MainInteraction : public QObject {
  Q_OBJECT

 public:
  // The field-map controls of the secondary toolbar (symmetries, rotation box).
  void FieldViewControls(bool fieldView);
  explicit MainInteraction(fmMainWindow* window);
  ~MainInteraction() override;

  // Seams: a context menu popped up at the cursor, and the input box
  // (prompt, title, default; an empty answer is Cancel). Tests replace them.
  std::function<void(QMenu* menu)> popupMenu;
  std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)> inputBox;
  // What the commands ask of the chart: a new computation (lists and
  // drawing) or a new drawing of the same lists. Tests wrap them.
  std::function<void()> recomputeChart = [] { Global::RecomputeChart(-1); };
  std::function<void()> redrawChart = [] { Global::InvalidateChart(); };

  // Tool tips of the legend row, the text-buffer buttons and both toolbars.
  void ApplyTooltips();
  // The lamps, the magnitude buttons' state and the Moon icon.
  void PaintFilterLamps();

  // The chart handlers; x, y in twips of picMap; shift 1 Shift, 2 Ctrl, 4 Alt.
  void MouseDown(int button, int16_t shift, float x, float y);
  void MouseMove(float x, float y);
  void MouseUp(float x, float y);
  void DblClick();
  void KeyPress(QChar key);
  void KeyDown(int keyCode, int16_t shift);
  void MouseWheelMain(int16_t keyState, int delta);

  // Commands.
  void Command(const QString& item, bool checked);
  void MainToolbarClick(const QString& key);
  void GridTypeMenuClick(const QString& key);
  void SecondaryToolbarClick(const QString& key);
  void ChooseStarCatalogue(int16_t database);
  void ChooseDeepSkyCatalogue(int16_t database);
  void ViewMenuClick();
  void MagButtonDown(bool plus, int button);
  void SliderUp(QSlider* slider, int button);
  void OptionsOnTab(int16_t tab);
  // "Create a Restore Point": the settings as the exit would store them.
  void WriteRestorePoint();

  // The state the handlers keep.
  float contextX = 0, contextY = 0;  // ContextMenuPoint
  int16_t contextConstellation = -1;
  int16_t optionsStartTab = -1;
  int16_t optionsLoaded = 0;
  int16_t imageCommandKind = 0;
  bool ZoomRectVisible() const;
  bool DistanceLineVisible() const;
  fmPopup* Popup() const { return popup_; }
  QPlainTextEdit* txtBuffer = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CompleteMenus();
  void BuildContextMenus();
  void ConnectCommands();
  void RegisterCommands();
  void RegisterToolbarCommands();
  void ConnectToolbars();
  void BuildTextBuffer();
  void InstallFilters();
  QAction* Item(const QString& name) const;
  QToolButton* Button(const char* key) const;
  QAction* Secondary(const char* key) const;
  QWidget* Legend(const char* name) const;
  float Tx() const;
  float Ty() const;
  void Recompute();
  void Redraw();
  void ShowNamePopup();
  void ShowAzAltPopup(float x, float y);
  void PlacePopup(float x, float y, float k, bool hideFirst);
  void PrepareCatalogueMenu();
  void PrepareChartMenu();
  void ShowMenu(QMenu* menu);
  void DateRefresh();
  void DisplayToggle(const QString& item, bool on);
  void ToolbarCheckToggle(const char* key);
  void ShowMagFilterPopup(QWidget* button);
  bool HandleKey(QObject* watched, QKeyEvent* event);
  // The parts of eventFilter, by the control the event is for.
  bool KeyPressed(QWidget* widget, QKeyEvent* key);
  bool WheelTaken(QWidget* widget, QWheelEvent* wheel);
  bool ChartEvent(QEvent* event);
  void LegendBoxFocused(QLineEdit* box);
  bool SliderEvent(QSlider* slider, QEvent* event);
  bool LegendReleased(const QString& name, QMouseEvent* mouse);
  void SwapLegendPosition(QLineEdit* box);
  void FieldValueEnter();
  void RotationEnter();
  QString UserCatalogueText(const DrawnObject& object) const;
  ChartInput::NameSources NameSources() const;

  fmMainWindow* w_;
  fmPopup* popup_ = nullptr;
  ChartOverlay* overlay_ = nullptr;
  QMenu* mapMenu_ = nullptr;
  QMenu* databaseMenu_ = nullptr;
  QLineEdit* txtFieldVal_ = nullptr;
  QLineEdit* txtRot_ = nullptr;
  QTimer magPopupTimer_;
  ChartInput::WheelAccumulator wheel_;
  const QEvent* lastKeyEvent_ = nullptr;
  QPointer<QWidget> lastKeyWidget_;
  // The zoom rectangle and the distance line.
  float anchorX_ = 0, anchorY_ = 0;
  bool zoomOut_ = false;
  bool zoomStatusShown_ = false;
  bool distanceStatusShown_ = false;
};

// The interaction of the main window now open (nullptr when none).
MainInteraction* CurrentInteraction();

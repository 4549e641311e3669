// The main window: the chart picture picMap under the two toolbars, the
// legend row under the chart, the menus and the three timers. Its Load runs
// the whole start-up; every exit passes through PrepareExit.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <map>
#include <memory>

#include "chart/ChartHost.h"
#include "chart/DrawChart.h"
#include "chart/Solsys.h"
#include "settings/CatalogChecks.h"
#include "settings/MainServices.h"
#include "settings/NightVision.h"
#include "settings/SettingsHost.h"
#include "settings/SiteDateUpdate.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolBar;
class QToolButton;
class fmMessage;
class MainInteraction;

// The chart picture: shows the back buffer; the chart is drawn into the
// buffer outside the paint event.
class ChartPicture : public QWidget {
  Q_OBJECT
 public:
  explicit ChartPicture(QWidget* parent);
  QImage& image() { return image_; }
  bool Painting() const { return painting_; }
  // Gives the buffer the widget's size (black) when they differ.
  void MatchSize();

 signals:
  void painted();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  // A paint of the chart is under way: the status line repainted during a
  // redraw reaches into the chart where a fractional screen scale rounds
  // their areas into each other.
  bool painting_ = false;
};

class fmMainWindow : public QMainWindow,
                     public Global::ChartHost,
                     public Global::SettingsHost,
                     public Global::MainServices,
                     public SiteDate::SiteDateHost {
  Q_OBJECT

 public:
  explicit fmMainWindow(QWidget* parent = nullptr);
  ~fmMainWindow() override;

  // The start-up sequence (safe to run again after a configuration load).
  void FormLoad();
  // The exit sequence: settings written back and saved.
  void PrepareExit();
  void ExitMenuItemClick();
  void InitConstantsAndVariables();
  void PrepareLaunch();
  void InitInterface();
  void UpdateVariablesBeforeSaving();
  void ArrangeLegends();
  // The caption of the observing site in lblLoc (the whole text; the label
  // may show it shortened).
  void SetSiteCaption(const QString& caption) override;
  // The rest of what the site and date updates ask: the visibility window's
  // state and graph, the options dialog's site list.
  bool VisibilityShown() override;
  void RefreshVisibilityGraph() override;
  void FillSiteList(const QStringList& entries) override;
  const QString& SiteCaption() const { return siteCaption_; }
  // Shows and hides the tbMain buttons by ToolbarButtonFlags, and a
  // separator only while a button of its group is shown.
  void ApplyToolbarButtonFlags();
  void ApplyToolbarLayout(int16_t mainChanged, int16_t secondaryChanged);
  void tmrSecondTimer();
  void tmrMinuteTimer();
  void tmrFastPlanetTimer();

  // The last drawing's report (a failed layer), for tests.
  const Draw::DrawReport& LastDrawReport() const { return lastReport_; }
  // Renders the chart now if a redraw is pending (what the paint does).
  void PaintChartIfPending();
  // The tool windows that a minimise puts away (tests give their own).

  ChartPicture* picMap = nullptr;
  QToolBar* tbMain = nullptr;
  QToolBar* tbSecondary = nullptr;
  QLineEdit* txtLegend = nullptr;
  QLabel* lblDate = nullptr;
  QLabel* lblLoc = nullptr;
  QTimer* tmrSecond = nullptr;
  QTimer* tmrMinute = nullptr;
  QTimer* tmrFastPlanet = nullptr;

  // ChartHost
  QSizeF ChartSizeTwips() const override;
  QImage* ChartImage() override;
  float TwipsPerPixelX() const override;
  float TwipsPerPixelY() const override;
  void RefreshChart() override;
  void UpdateChartImage() override;
  void SetBusyPointer(bool busy) override;
  void SetFieldCommands(bool previousEnabled, bool nextEnabled) override;
  void ShowLegend(const Global::LegendTexts& texts) override;
  void SetUserCataloguesChecked(bool checked) override;
  void Beep() override;
  QImage ArrowPicture() const override;
  QImage TargetPicture() const override;
  void PaintFilterLamps() override;
  void ShowFieldDialog(bool onTop) override;
  void FieldViewAccepted() override;
  // SettingsHost
  void RunStartupAgain() override { FormLoad(); }
  void HideMainWindow() override { hide(); }
  MainInteraction* Interaction() const { return interaction_; }
  // MainServices (MainServices.cpp)
  bool PickDateTime(Global::PickedDateTime& value) override;
  void SetMainButton(const char* key, bool pressed) override;
  void SetSecondaryButtonEnabled(const char* key, bool enabled) override;
  void SetRotationBox(bool fieldMap, const QString& text) override;
  void SetMenuChecked(const char* item, bool checked) override;
  void ShowMoonPhase(bool shown) override;
  QWidget* Owner() override { return this; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class MainInteraction;
  void CreateOnce();
  // The wheel hook of the main window (Mouse_wheel).
  void HookMouseWheel();
  // The one-second drawing of the Sun, Moon and planets over the chart.
  void DrawSolarSystemBodies();
  void BuildMenus();
  void BuildToolbars();
  void BuildLegendRow();
  void SetCaptions();
  QAction* Item(const char* name) const;
  QToolButton* MainButton(const char* key) const;
  void Resized();
  void ReportDrawFailure();
  float Twx(int px) const;
  float Twy(int px) const;
  int Pxx(float twips) const;
  int Pxy(float twips) const;
  void SetTop(QWidget* w, float twips);
  void SetLeft(QWidget* w, float twips);

  bool created_ = false;
  void LoadHiddenWindows();
  void OpenToolWindowsOfLastExit();
  bool firstChartPainted_ = false;
  bool hiddenWindowsQueued_ = false;
  void ArrangeSiteCaption();
  bool exited_ = false;
  int16_t ignoreResize_ = 0;
  float lastFormWidth_ = 0;
  float lastFormHeight_ = 0;
  QString settingsKeyBase_;
  QString cdromDrive_;
  Draw::DrawReport lastReport_;
  bool failureReported_ = false;
  std::map<QString, QAction*> items_;
  std::map<QString, QToolButton*> mainButtons_;
  std::map<QString, QAction*> mainButtonActions_;
  std::map<QString, QWidget*> legend_;
  QString siteCaption_;  // the whole caption; lblLoc may show it shortened
  std::unique_ptr<fmMessage> message_;
  MainInteraction* interaction_ = nullptr;  // child object
};

namespace MainWindow {
// 1 at process start until the command line was handed over.
int16_t& CommandLineDone();
// -1 when the program was started with an image file.
int16_t& ImageOnlyStart();
// After the start-up: true when the program was started with an image file
// only and the picture did not open (told). Nothing of the program is on the
// screen then, so the program ends at once, without writing its settings
// over those of a session the user sees.
bool PictureOnlyStartFailed();
// -1 at the end of the start-up: loaders report missing data files.
using Global::ReportCatalogFileErrors;
// Where typed keys go: 1 the chart.
int16_t& FocusTarget();
// -1 while night vision is on.
using NightVision::NightVisionOn;
// -1 while the solar system is off (forces the Moon picture at the next drawing).
using Solsys::MoonPhaseIcon;
// Whether a modal welcome window may be shown (tests turn it off).
bool& AllowWelcomeWindow();
}  // namespace MainWindow

// The options dialog: every setting that shapes the chart on eleven tabs
// (one hidden). It is created once, at start-up when the predefined sites
// are listed into it, and only shown and hidden afterwards.
#pragma once

#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "options/OptionsLogic.h"
#include "settings/DialogBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class SSTabOptions;
class fmObjfilter;
class fmSyntheticSky;

namespace Options {
struct StarsPage;
struct DeepSkyPage;
struct SolsysPage;
struct MapsPage;
struct FieldPage;
struct DatePage;
struct LocationPage;
struct PathsPage;
struct AtlasPage;
struct TelescopePage;
struct MiscPage;
class OptionsPage;
}  // namespace Options

class fmOptions : public KivraDialog {
  Q_OBJECT

 public:
  explicit fmOptions(QWidget* parent = nullptr);
  ~fmOptions() override;

  // The state of the opening that ShowOptions starts: OptionsLoaded 0 and
  // the start tab; the showing then runs the activation.
  void Prepare(int16_t startTab);
  // fmOptions.cmdOptionsOK.Click and fmOptions.cmdOptionsCancel.Click.
  void OkClick();
  void CancelClick();
  // cmbPredefLoc filled by the predefined-site list.
  void FillSiteList(const QStringList& entries);
  // Group 1 of the tool tips, by Display_tooltips_help.
  void ApplyTooltips();
  // The order of the tool-tip targets (object names).
  static const std::vector<std::pair<const char*, int>>& TooltipTable();
  SSTabOptions* Tabs() const { return SSTabOptions_; }
  // fmOptions.SSTabOptions.Click: the tab stops and the focus of the shown tab.
  void TabClick(int previousTab);
  // fmOptions.lblSolsysPlanetaryPosInfo.Click.
  void ShowDateRange();
  // fmOptions.imgDateTime.Click.
  void PickDateTime();
  // The chart calls of OK (tests record them).
  void SetChartCalls(Options::ChartCalls calls) { chartCalls_ = std::move(calls); }
  // The object filter dialog opened from the Deep Sky tab.
  fmObjfilter* ObjectFilter();

 protected:
  void Activate() override;
  void EscAction() override { CancelClick(); }
  void reject() override { CancelClick(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Building: one page per tab, then the rules between the controls and
  // the tab order.
  void BuildPages();
  void FormLoad();
  void ConnectRules();
  // The buttons that fill boxes, open sub-dialogs and pickers, and the boxes' keys.
  void ConnectButtons();
  void BuildTabOrder();
  // The pages in the order of the tabs (the telescope's, 9, never shown).
  std::array<const Options::OptionsPage*, 11> Pages() const;

  // Loading and storing, tab by tab.
  void LoadControls();
  void LoadSkyPages();
  void LoadPlacePages();
  void LoadFixedDate();
  void StoreStarsAndDeepSky();
  void StoreField();
  void StoreAtlasAndMisc();
  void StorePaths();
  void StoreLocation();
  void StoreSolsys();
  void StoreDate();
  void ValidateFixedDate();
  void StoreMaps();
  void LoadBoundaryList();
  // The Field page's display switches: loaded as set, stored (with their
  // menu item and toolbar button) only when they change.
  struct Switch {
    QCheckBox* box;
    Param::IntegerSetting setting;
    const char* menuItem;
    const char* button;
  };
  std::array<Switch, 8> FieldSwitches() const;

  // Rules.
  void FullFieldToggled(bool on);
  void SquareFieldToggled(bool on);
  void AutoDeepSkyToggled(bool on);
  void MapTypeChosen(int index);
  void DateChosen(int index);
  void SiteChosen(int index);
  void SiteBoxEdited(Options::SiteField field, const QString& text);
  void HemisphereChosen(bool latitude, int index);
  void PathEnter(QLineEdit* box);
  void PickFolder(QLineEdit* box);
  void PickFile(QLineEdit* box);
  void RunSubDialog(const std::function<void()>& show);

  SSTabOptions* SSTabOptions_ = nullptr;
  QPushButton* cmdOptionsOk_ = nullptr;
  QPushButton* cmdOptionsCancel_ = nullptr;
  std::unique_ptr<Options::StarsPage> stars_;
  std::unique_ptr<Options::DeepSkyPage> deepSky_;
  std::unique_ptr<Options::SolsysPage> solsys_;
  std::unique_ptr<Options::MapsPage> maps_;
  std::unique_ptr<Options::FieldPage> field_;
  std::unique_ptr<Options::DatePage> date_;
  std::unique_ptr<Options::LocationPage> location_;
  std::unique_ptr<Options::PathsPage> paths_;
  std::unique_ptr<Options::AtlasPage> atlas_;
  std::unique_ptr<Options::TelescopePage> telescope_;
  std::unique_ptr<Options::MiscPage> misc_;

  // The form's own state.
  int16_t azimuthBoxArmed_ = 0;   // AzimuthEdited
  bool loadingSite_ = false;      // cmbPredefLoc.Click is filling the boxes
  Options::Snapshot snapshot_;
  Options::ChartCalls chartCalls_ = Options::DefaultChartCalls();
  fmObjfilter* objectFilter_ = nullptr;
  fmSyntheticSky* syntheticSky_ = nullptr;
};

namespace Options {
// The one options dialog of the run, created at its first use.
fmOptions& Dialog();
}  // namespace Options

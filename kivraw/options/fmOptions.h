// The options dialog: every setting that shapes the chart on eleven tabs
// (one hidden). It is created once, at start-up when the predefined sites
// are listed into it, and only shown and hidden afterwards.
#pragma once

#include <QLineEdit>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "options/OptionsLogic.h"
#include "settings/DialogBase.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class SSTabOptions;
class fmObjfilter;
class fmSyntheticSky;

namespace Options {

// A fixed-date box: its own messages and range, and the text it showed
// when the dialog loaded the settings (put back when a value is refused).
class DateBox : public QLineEdit {
  Q_OBJECT
 public:
  DateBox(const char* name, int16_t emptyMessage, int16_t notIntegerMessage, int16_t rangeMessage,
          int16_t minimum, int16_t maximum, QWidget* parent);
  // The year box takes its range from the planetary theory in use.
  void SetYearRange() { yearBox_ = true; }
  // Checks the text (message when refused) and puts the loaded text back
  // when it is refused.
  void CheckOnLeave();
  QString loadedText;

 private:
  int16_t emptyMessage_, notIntegerMessage_, rangeMessage_, minimum_, maximum_;
  bool yearBox_ = false;
};

}  // namespace Options

class fmOptions : public KivraDialog {
  Q_OBJECT

 public:
  explicit fmOptions(QWidget* parent = nullptr);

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
  // Building.
  void BuildStars();
  void BuildDeepSky();
  void BuildSolsys();
  void BuildMaps();
  void BuildField();
  void BuildDate();
  void BuildLocation();
  void BuildPaths();
  void BuildAtlas();
  void BuildTelescope();
  void BuildMisc();
  void FormLoad();
  void ConnectRules();
  void BuildTabOrder();
  QCheckBox* Check(QWidget* parent, const char* name, int message, const char* fixed = nullptr);
  QRadioButton* Option(QWidget* parent, const QString& name, int message, const char* fixed = nullptr);
  QPushButton* Button(QWidget* parent, const char* name, int message, const char* fixed = nullptr);
  QLineEdit* Box(QWidget* parent, const char* name, int maxLength = 0);
  QLabel* Label(QWidget* parent, const char* name, int message, const char* fixed = nullptr);
  QGroupBox* Frame(QWidget* parent, const char* name, int message, const char* fixed = nullptr);
  QComboBox* List(QWidget* parent, const char* name, bool editable);
  QButtonGroup* Group(std::initializer_list<QRadioButton*> options);

  // Loading and storing, tab by tab.
  void LoadControls();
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
  static void ClearGroup(QButtonGroup* group);
  static int ChosenId(const QButtonGroup* group);
  static void Select(QButtonGroup* group, int id);

  struct TabStop {
    QWidget* control;
    enum Condition { Always, IfChosen, FixedDate, FieldMap, HorizonMap } when;
  };
  std::vector<TabStop> TabStops(int tab) const;

  SSTabOptions* SSTabOptions_ = nullptr;
  QPushButton* cmdOptionsOk_ = nullptr;
  QPushButton* cmdOptionsCancel_ = nullptr;

  // Tab 0.
  QCheckBox *chkOptionsDisplayStars_{}, *chkStarsLabelNames_{}, *chkOptionsColoredSAOstars_{},
      *chkOptionsStarDatabaseName_{}, *chkOptionsIdentifyStarFirst_{};
  QLabel* lblOptionsStarMagFilter_{};
  QLineEdit* txtOptionsStarMagFilter_{};
  QPushButton *cmdOptionsStarMagFilterClear_{}, *cmdOptionsStarMagAuto_{}, *cmdOptionsStarSynth_{},
      *cmdOptionsStarAdvancedOptions_{};
  QButtonGroup* starDatabases_{};
  // Tab 1.
  QCheckBox *chkOptionsDisplayDeepSky_{}, *chkDeepSkyLabelNames_{}, *chkOptionsDsoDatabaseName_{},
      *chkAutoDSFilter_{}, *chkOptionsIdentifyDSOfirst_{}, *chkOptionsExtendedObjects_{};
  QLabel* lblOptionsDeepSkyMagFilter_{};
  QLineEdit* txtOptionsDeepSkyMagFilter_{};
  QPushButton *cmdOptionsDeepSkyObjectFilter_{}, *cmdOptionsDeepSkyMagFilterClear_{},
      *cmdOptionsDeepSkyMagAuto_{}, *cmdOptionsDeepSkyAdvancedOptions_{};
  QButtonGroup* deepSkyDatabases_{};
  // Tab 2.
  QCheckBox *chkSolsysDisplay_{}, *chkACDisplay_{}, *chkSolsysEcliptic_{}, *chkSolsysLabelNames_{},
      *chkSolsysPlanetImages_{}, *chkCometTail_{}, *chkSolsysPaths_{}, *chkSolsysLabelDates_{},
      *chkSolsysEverySecond_{};
  QLineEdit* txtSolsysTrajSteps_{};
  QButtonGroup *optSolsysEquaCoordGeoTopo_{}, *optSolsysPlanetaryPos_{}, *optSolsysEquinoxDate_{};
  QLabel* lblSolsysPlanetaryPosInfo_{};
  // Tab 3.
  QButtonGroup *optMapType_{}, *optMapHorizon_{};
  QLabel *lblMapFieldRotation_{}, *lblGoto_{};
  QLineEdit *txtMapFieldRotation_{}, *txtMapHorizonAzimut_{};
  QPushButton *cmdMapSetRot0_{}, *cmdMapSetAzimut0_{};
  QGroupBox* fraSymmetries_{};
  QCheckBox *chkSymmetryH_{}, *chkSymmetryV_{};
  QComboBox *cmbRefresh_{}, *cmbMaxObjectLabels_{};
  // Tab 4.
  QCheckBox *chkOptionsFFV_{}, *chkOptionsSquareField_{}, *chkOptionsDisplayCircle_{},
      *chkOptionsDisplayBorder_{}, *chkOptionsDisplayHorizon_{}, *chkOptionsFieldOnTop_{},
      *chkOptionsFieldGrid_{}, *chkOptionsFieldMeridian_{}, *chkOptionsFieldConstell_{},
      *chkOptionsFieldConstellNames_{}, *chkOptionsFieldDisplayBoundary_{},
      *chkOptionsFieldDisplayFillBoundary_{}, *chkOptionsFieldMilkyWay_{}, *chkOptionsFieldFillMilkyWay_{};
  QLineEdit *txtOptionsZoomFactor_{}, *txtOptionsTransFactor_{};
  QComboBox *cmbOptionsGlobalFieldValue_{}, *cmbOptionsFieldDisplayBoundary_{}, *cmbConstellNameType_{};
  QRadioButton *optGridTypeEqu_{}, *optGridTypeAz_{};
  QButtonGroup* gridType_{};
  // Tab 5.
  QButtonGroup *optDate_{}, *optDateLocalTUTime_{}, *optTime_{};
  QGroupBox *fraPCDateTime_{}, *fraFixedDateTime_{};
  std::array<QLabel*, 6> lblFixedDate_{};
  Options::DateBox *txtFixedDateDay_{}, *txtFixedDateMonth_{}, *txtFixedDateYear_{}, *txtFixedDateHours_{},
      *txtFixedDateMinutes_{}, *txtFixedDateSeconds_{};
  QLabel* imgDateTime_{};
  QPushButton *cmdCurrentDate_{}, *cmdCurrentTime_{}, *cmdCurrentTimeZero_{};
  QComboBox* cmbTimeIncrement_{};
  QCheckBox* chkDisplayLocalTime_{};
  // Tab 6.
  QButtonGroup *OptLonEastWest_{}, *OptLatSouthNorth_{};
  QLineEdit *txtLonD_{}, *txtLonM_{}, *txtLonS_{}, *txtLatD_{}, *txtLatM_{}, *txtLatS_{}, *txtAltitude_{},
      *txtDeltaGMT_{};
  QComboBox* cmbPredefLoc_{};
  QCheckBox* chkSummerTime_{};
  // Tab 7: the boxes in their Enter order and their picker buttons.
  struct PathRow {
    QLineEdit* box;
    QPushButton* button;
    bool file;
  };
  std::vector<PathRow> paths_;
  QLineEdit *txtOptionsCatalogPath_{}, *txtOptionsTavloImagesPath_{}, *txtOptionsUserImagesPath_{},
      *txtOptionsGuideStarPath_{}, *txtOptionsUsnoPath_{}, *txtOptionsUsnoPathAlt_{}, *txtOptionsTycho2Path_{},
      *txtOptionsUcac1Path_{}, *txtOptionsUcac2Path_{};
  // Tab 8.
  QCheckBox* chkOptionsAutoRefresh_{};
  QButtonGroup* optOptionsTavloImageFormat_{};
  // Tab 9 (never shown).
  QCheckBox *chkOptionsTelescopeEnable_{}, *chkOptionsTelescopeAutoTracking_{};
  QLineEdit *txtOptionsTelescopeIPAddress_{}, *txtOptionsTelescopeIPSocket_{};
  // Tab 10.
  QCheckBox *chkOptionsMiscInfoOnTop_{}, *chkOptionsMiscFindOnTop_{}, *chkOptionsMiscInfoAutoPlace_{},
      *chkOptionsMiscToolTips_{}, *chkProxy_{}, *chkMouseWheel_{};
  QLineEdit *txtProxyAddress_{}, *txtProxyPort_{};
  QPushButton *cmdOptionsMiscColors_{}, *cmdOptionsMiscFonts_{};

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

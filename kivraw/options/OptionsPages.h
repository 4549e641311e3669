// The eleven pages of the options dialog, one class per tab, in the order of
// the tabs. Each builds its controls on its page of the tab strip, records
// its tab stops and its binding table (OptionsPage.h); the dialog keeps the
// rules between the controls and what storing a setting sets off.
#pragma once

#include <QLineEdit>
#include <array>
#include <vector>

#include "options/OptionsPage.h"

namespace Options {

// A fixed-date box: its own messages and range, and the text it showed
// when the dialog loaded the settings (put back when a value is refused).
class DateBox : public QLineEdit {
  Q_OBJECT
 public:
  DateBox(const char* name, int16_t emptyMessage, int16_t notIntegerMessage, int16_t rangeMessage, int16_t minimum,
          int16_t maximum, QWidget* parent);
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

// Tab 0.
struct StarsPage : OptionsPage {
  StarsPage(QWidget* page, QObject* filter);
  QCheckBox *chkOptionsDisplayStars{}, *chkStarsLabelNames{}, *chkOptionsColoredSAOstars{},
      *chkOptionsStarDatabaseName{}, *chkOptionsIdentifyStarFirst{};
  QLabel* lblOptionsStarMagFilter{};
  QLineEdit* txtOptionsStarMagFilter{};
  QPushButton *cmdOptionsStarMagFilterClear{}, *cmdOptionsStarMagAuto{}, *cmdOptionsStarSynth{},
      *cmdOptionsStarAdvancedOptions{};
  QButtonGroup* starDatabases{};
};

// Tab 1.
struct DeepSkyPage : OptionsPage {
  DeepSkyPage(QWidget* page, QObject* filter);
  QCheckBox *chkOptionsDisplayDeepSky{}, *chkDeepSkyLabelNames{}, *chkOptionsDsoDatabaseName{}, *chkAutoDSFilter{},
      *chkOptionsIdentifyDSOfirst{}, *chkOptionsExtendedObjects{};
  QLabel* lblOptionsDeepSkyMagFilter{};
  QLineEdit* txtOptionsDeepSkyMagFilter{};
  QPushButton *cmdOptionsDeepSkyObjectFilter{}, *cmdOptionsDeepSkyMagFilterClear{}, *cmdOptionsDeepSkyMagAuto{},
      *cmdOptionsDeepSkyAdvancedOptions{};
  QButtonGroup* deepSkyDatabases{};
};

// Tab 2.
struct SolsysPage : OptionsPage {
  SolsysPage(QWidget* page, QObject* filter);
  QCheckBox *chkSolsysDisplay{}, *chkACDisplay{}, *chkSolsysEcliptic{}, *chkSolsysLabelNames{},
      *chkSolsysPlanetImages{}, *chkCometTail{}, *chkSolsysPaths{}, *chkSolsysLabelDates{}, *chkSolsysEverySecond{};
  QLineEdit* txtSolsysTrajSteps{};
  QButtonGroup *optSolsysEquaCoordGeoTopo{}, *optSolsysPlanetaryPos{}, *optSolsysEquinoxDate{};
  QLabel* lblSolsysPlanetaryPosInfo{};
};

// Tab 3.
struct MapsPage : OptionsPage {
  MapsPage(QWidget* page, QObject* filter);
  QButtonGroup *optMapType{}, *optMapHorizon{};
  QLabel *lblMapFieldRotation{}, *lblGoto{};
  QLineEdit *txtMapFieldRotation{}, *txtMapHorizonAzimut{};
  QPushButton *cmdMapSetRot0{}, *cmdMapSetAzimut0{};
  QGroupBox* fraSymmetries{};
  QCheckBox *chkSymmetryH{}, *chkSymmetryV{};
  QComboBox *cmbRefresh{}, *cmbMaxObjectLabels{};
};

// Tab 4.
struct FieldPage : OptionsPage {
  FieldPage(QWidget* page, QObject* filter);
  QCheckBox *chkOptionsFFV{}, *chkOptionsSquareField{}, *chkOptionsDisplayCircle{}, *chkOptionsDisplayBorder{},
      *chkOptionsDisplayHorizon{}, *chkOptionsFieldOnTop{}, *chkOptionsFieldGrid{}, *chkOptionsFieldMeridian{},
      *chkOptionsFieldConstell{}, *chkOptionsFieldConstellNames{}, *chkOptionsFieldDisplayBoundary{},
      *chkOptionsFieldDisplayFillBoundary{}, *chkOptionsFieldMilkyWay{}, *chkOptionsFieldFillMilkyWay{};
  QLineEdit *txtOptionsZoomFactor{}, *txtOptionsTransFactor{};
  QComboBox *cmbOptionsGlobalFieldValue{}, *cmbOptionsFieldDisplayBoundary{}, *cmbConstellNameType{};
  QRadioButton *optGridTypeEqu{}, *optGridTypeAz{};
  QButtonGroup* gridType{};
};

// Tab 5.
struct DatePage : OptionsPage {
  DatePage(QWidget* page, QObject* filter);
  QButtonGroup *optDate{}, *optDateLocalTUTime{}, *optTime{};
  QGroupBox *fraPCDateTime{}, *fraFixedDateTime{};
  std::array<QLabel*, 6> lblFixedDate{};
  DateBox *txtFixedDateDay{}, *txtFixedDateMonth{}, *txtFixedDateYear{}, *txtFixedDateHours{}, *txtFixedDateMinutes{},
      *txtFixedDateSeconds{};
  QLabel* imgDateTime{};
  QPushButton *cmdCurrentDate{}, *cmdCurrentTime{}, *cmdCurrentTimeZero{};
  QComboBox* cmbTimeIncrement{};
  QCheckBox* chkDisplayLocalTime{};
  // The six boxes, day to seconds.
  std::array<DateBox*, 6> Boxes() const {
    return {txtFixedDateDay,   txtFixedDateMonth,   txtFixedDateYear,
            txtFixedDateHours, txtFixedDateMinutes, txtFixedDateSeconds};
  }
};

// Tab 6.
struct LocationPage : OptionsPage {
  LocationPage(QWidget* page, QObject* filter);
  QButtonGroup *OptLonEastWest{}, *OptLatSouthNorth{};
  QLineEdit *txtLonD{}, *txtLonM{}, *txtLonS{}, *txtLatD{}, *txtLatM{}, *txtLatS{}, *txtAltitude{}, *txtDeltaGMT{};
  QComboBox* cmbPredefLoc{};
  QCheckBox* chkSummerTime{};
};

// Tab 7: the boxes in their Enter order and their picker buttons.
struct PathsPage : OptionsPage {
  PathsPage(QWidget* page, QObject* filter);
  struct PathRow {
    QLineEdit* box;
    QPushButton* button;
    bool file;
  };
  std::vector<PathRow> paths;
};

// Tab 8.
struct AtlasPage : OptionsPage {
  AtlasPage(QWidget* page, QObject* filter);
  QCheckBox* chkOptionsAutoRefresh{};
  QButtonGroup* optOptionsTavloImageFormat{};
};

// Tab 9 (never shown).
struct TelescopePage : OptionsPage {
  TelescopePage(QWidget* page, QObject* filter);
  QCheckBox *chkOptionsTelescopeEnable{}, *chkOptionsTelescopeAutoTracking{};
  QLineEdit *txtOptionsTelescopeIPAddress{}, *txtOptionsTelescopeIPSocket{};
};

// Tab 10.
struct MiscPage : OptionsPage {
  MiscPage(QWidget* page, QObject* filter);
  QCheckBox *chkOptionsMiscInfoOnTop{}, *chkOptionsMiscFindOnTop{}, *chkOptionsMiscInfoAutoPlace{},
      *chkOptionsMiscToolTips{}, *chkProxy{}, *chkMouseWheel{};
  QLineEdit *txtProxyAddress{}, *txtProxyPort{};
  QPushButton *cmdOptionsMiscColors{}, *cmdOptionsMiscFonts{};
};

}  // namespace Options

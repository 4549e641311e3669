// The program's help: HTML pages compiled in under ":/help", shown in one
// help window (a QTextBrowser); context numbers name pages.
#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace Help {

// Context numbers of the help pages.
constexpr int kMainScreen = 2;
constexpr int kFieldDialog = 3;
constexpr int kOptions = 4;
constexpr int kAtlasWindow = 8;
constexpr int kObjectInformation = 9;
constexpr int kFindDialog = 5;
constexpr int kColorSetup = 12;
constexpr int kMouseKeyboard = 14;
constexpr int kToolAC = 18;
constexpr int kFieldMarkers = 21;
constexpr int kSymbols = 30;
constexpr int kMapFonts = 80;
constexpr int kTrajectories = 67;
constexpr int kSkySurvey = 71;
constexpr int kMoonPhases = 74;
constexpr int kAtlasBrowser = 75;
constexpr int kPlanetPositions = 77;
constexpr int kPlanetPositionsOptions = 78;
constexpr int kUserCatalogues = 82;
constexpr int kPlanner = 83;
constexpr int kImageInformation = 10;
constexpr int kDeepSkyFilter = 11;
constexpr int kPageSetup = 16;
constexpr int kEphemeris = 20;
constexpr int kVisibility = 66;
constexpr int kSyntheticSky = 70;
constexpr int kPictureWindow = 72;
constexpr int kBackgroundImages = 76;
constexpr int kTelescopeOptions = 79;
constexpr int kHandController = 81;
constexpr int kTrackingDrift = 84;

// The page of a context number; an unknown number gives the index.
QUrl PageOfContext(int context);
QUrl IndexPage();
// The page of Help > Product Upgrades.
QUrl UpgradesPage();

// Opens the help window on the index, or on a context's page.
void ShowIndex(QWidget* owner = nullptr);
void ShowContext(int context, QWidget* owner = nullptr);
void ShowUpgrades();

}  // namespace Help

// The help window: one instance, kept while the program runs.
class fmHelp : public QDialog {
  Q_OBJECT
 public:
  explicit fmHelp(QWidget* parent = nullptr);
  static fmHelp& Instance();
  void ShowPage(const QUrl& page);
  QTextBrowser* txtHelp = nullptr;
};

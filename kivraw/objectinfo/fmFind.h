// The Find Object tool window: five search frames (solar system, stars,
// constellation stars, atlas catalogue, deep sky), the quick search and
// Close. Every successful search centres the chart on the object with an
// unchanged field, marks it with the arrow and, while the information window
// is shown, describes it there.
#pragma once

#include <QString>
#include <cstdint>

#include "settings/DialogBase.h"
#include "objectinfo/Find.h"
#include "objectinfo/FindSearch.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class fmFind : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmFind(QWidget* parent = nullptr);
  // The one instance, created hidden on first use.
  static fmFind& Instance();
  static bool Exists();

  // Close and Esc: hidden, still loaded; not reopened at the next start.
  void cmdFindCloseClick();
  // The title-bar close and the unload at exit: position stored, reopened
  // at the next start.
  void QueryUnload();
  int16_t LoadedFlag() const { return loaded_; }

  // The ending of every successful search (radians, as the library gives them).
  void CentreOnFoundObject(double ra, double dec);
  // The warning that active deep-sky filters may hide the object.
  void WarnDeepSkyFilters();

  // The searches of the frames and the quick search.
  void cmdFindSolsysClick();
  void cmdFindStarClick();
  void cmdFindConstellationClick();
  void cmdFindTavloatlasClick();
  void cmdFindDeepSkyClick();
  void QuickSearch();

  // Handlers of the controls; the program runs them too when it sets a
  // control, exactly once, with the control's own signals blocked.
  void lstFindStarClick();
  void cbStarNameClick();
  void txtStarDataChange();
  void cbConstellationNameClick();
  void optConstellBFClick(int item);
  void cbConstellationBayerFlamsClick();
  void cbTavloNameClick();
  void txtTavloNumberChange();

 protected:
  void Activate() override;
  void EscAction() override { cmdFindCloseClick(); }
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Busy;
  void Load();
  void BuildLayout();
  QGroupBox* NewFrame(const char* name, int top, int height);
  QComboBox* NewNameList(QWidget* parentFrame, const char* name);
  QLineEdit* NewBox(QWidget* parentFrame, const char* name);
  QPushButton* NewButton(QWidget* parentFrame, const char* name);
  void BuildSolarSystemFrame();
  void BuildStarFrame();
  void BuildConstellationFrame();
  void BuildAtlasFrame();
  void BuildDeepSkyFrame();
  void BuildQuickSearch();
  void ConnectControls();
  void SetToolTips();
  void EnableFrames();
  bool EnterPressed(QObject* watched);
  // Program-side selections that run the control's handler once.
  void SelectStarKind(int row);
  void SelectStarName(int index);
  void SetStarText(const QString& text);
  void SelectConstellation(int index);
  void SelectConstellationMode(int item);
  void SelectDesignation(int index);
  void SelectAtlasCatalogue(int index);
  void SetAtlasNumber(const QString& text);
  void NotFoundBox();
  // The decision of ClassifyQuickSearch carried out; false: go on with the
  // user catalogues and extended objects.
  bool RunQuickDecision(const Find::QuickDecision& d);
  void QuickSearchLater(const QString& search);
  void FillDesignations(const QString& catalogue, const QString& prefix, bool enableWhenEmpty);

  QGroupBox *frmFindSolsys = nullptr, *frmFindStars = nullptr, *frmFindConstellation = nullptr;
  QGroupBox *frmFindTavloAtlas = nullptr, *frmFindDeepSky = nullptr;
  QComboBox *cbSolsysName = nullptr, *cbStarName = nullptr, *cbConstellationName = nullptr;
  QComboBox *cbConstellationBayerFlams = nullptr, *cbTavloName = nullptr, *cbFindTavlopredef = nullptr;
  QComboBox* cbDeepSkyName = nullptr;
  QListWidget* lstFindStar = nullptr;
  QLineEdit *txtStarData = nullptr, *txtTavloNumber = nullptr, *txtDeepSkyNumber = nullptr;
  QLineEdit* txtQuickSearch = nullptr;
  QRadioButton* optConstellBF[2] = {nullptr, nullptr};
  QPushButton *cmdFindSolsys = nullptr, *cmdFindStar = nullptr, *cmdFindConstellation = nullptr;
  QPushButton *cmdFindTavloatlas = nullptr, *cmdFindDeepSky = nullptr, *cmdFindQuickSearch = nullptr;
  QPushButton* cmdFindClose = nullptr;
  QLabel* lblQuickSearch = nullptr;

  int16_t loaded_ = 0;
  int16_t ClearingStarText = 0;
  int16_t ClearingStarName = 0;
  int16_t FirstActivationPending = -1;
  int16_t BayerListFailed = 0;
};

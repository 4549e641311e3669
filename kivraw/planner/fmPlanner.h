// The observation planner window: the search criteria, the command buttons,
// the result grid and the status box.
#pragma once

#include <QString>
#include <QStringList>
#include <QPoint>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <cstdint>
#include <vector>

#include "planner/PlannerGrid.h"
#include "settings/DialogBase.h"

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace Planner {

// Saving a whole-number box: the value a setting takes from `text` (a whole
// number saturated into 16 bits), or nothing when the text is not a whole
// number (the box is then emptied and 0 stored).
std::optional<int16_t> WholeNumberValue(const QString& text);
// Saving a decimal box: the value within [minimum, maximum], or nothing
// when the text is not such a number (empty box: nothing as well).
std::optional<float> DecimalValue(const QString& text, float minimum, float maximum);
// The window's place after the load's checks (twips).
QPoint ClampedPlace(float left, float top, float screenWidth, float screenHeight);

class fmPlanner : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmPlanner(QWidget* parent = nullptr);
  ~fmPlanner() override;

  void LoadPlannerParameters();
  void SavePlannerParameters();
  void InitGrid();
  void FillGrid(int row);
  void SortList();
  void ShowResults(int16_t countMessage);
  // An empty path asks with the dialog; false when the file could not be written.
  bool SaveTextFile(const QString& path);
  bool SavePlanningFile(const QString& path);
  void LoadPlanningFile(const QString& path);

  // The command handlers.
  void cmdPlnrApplyClick();
  void cmdPlnrCenterClick();
  void cmdPlnrTelescopeClick();
  void cmdPlnrDeleteClick();
  void cmdPlnrClearClick();
  void cmdPlnrCloseClick();
  void cmdPlnrRefreshClick();
  void cmdPlnrSaveTextClick();
  void cmdPlnrSaveClick();
  void cmdPlnrLoadClick();
  void cmdPlnrPrintClick();
  void cmdPlnrObjectAllClick();
  void cmdPlnrObjectNoneClick();
  void fgPlannerClick();
  void fgPlannerDblClick();
  void chkPlnrDisplayClick();
  void chkPlnrSearchEverywhereClick();
  void optPlnrObjectTypeClick(int index);
  void optPlnrSearchZoneCenterClick(int index);
  void optPlnrSearchZoneDiamClick(int index);
  // Ctrl+A of the keyboard handler.
  void SelectAllResults();

  // The grid rows as texts (row 0 the titles), as the text file copies them.
  std::vector<QStringList> GridRows() const;
  PlannerGrid& Grid() { return *grid_; }
  QString StatusText() const;

  // The controls, named as the planner's commands name them.
  std::array<QRadioButton*, 2> optPlnrObjectType{};
  std::array<QCheckBox*, 3> chkPlnrSolsys{};
  std::array<QCheckBox*, 6> chkPlnrDeepsky{};
  QPushButton *cmdPlnrObjectAll = nullptr, *cmdPlnrObjectNone = nullptr;
  QGroupBox *fraPlnrObjects = nullptr, *fraPlnrSearchZone = nullptr, *fraPlnrSearchZoneCenter = nullptr,
            *fraPlnrSearchZoneDiam = nullptr, *fraPlnrPosCriteria = nullptr, *fraPlnrPosAz = nullptr,
            *fraPlnrPosAlt = nullptr, *fraPlnrMagnitude = nullptr, *fraPlnrNoMag = nullptr, *fraPlnrSize = nullptr,
            *fraPlnrNoSize = nullptr;
  QCheckBox* chkPlnrSearchEverywhere = nullptr;
  std::array<QRadioButton*, 3> optPlnrSearchZoneCenter{}, optPlnrSearchZoneDiam{};
  QLineEdit *txtPlnrRAh = nullptr, *txtPlnrRAm = nullptr, *txtPlnrRAs = nullptr, *txtPlnrDEd = nullptr,
            *txtPlnrDEm = nullptr, *txtPlnrDEs = nullptr, *txtPlnrValD = nullptr, *txtPlnrValM = nullptr,
            *txtPlnrValS = nullptr;
  QLabel *lblPlnrRA = nullptr, *lblPlnrDE = nullptr, *lblPlnrRAh = nullptr, *lblPlnrRAm = nullptr,
         *lblPlnrRAs = nullptr, *lblPlnrDEd = nullptr, *lblPlnrDEm = nullptr, *lblPlnrDEs = nullptr,
         *lblPlnrValD = nullptr, *lblPlnrValM = nullptr, *lblPlnrValS = nullptr;
  QLineEdit *txtPlnrPosAzMin = nullptr, *txtPlnrPosAzMax = nullptr, *txtPlnrPosAltMin = nullptr,
            *txtPlnrPosAltMax = nullptr, *txtPlnrMagMin = nullptr, *txtPlnrMagMax = nullptr,
            *txtPlnrSizeMin = nullptr, *txtPlnrSizeMax = nullptr;
  QPushButton *cmdPlnrPosAzMinClear = nullptr, *cmdPlnrPosAzMaxClear = nullptr, *cmdPlnrPosAltMinClear = nullptr,
              *cmdPlnrPosAltMaxClear = nullptr, *cmdPlnrMagMinClear = nullptr, *cmdPlnrMagMaxClear = nullptr,
              *cmdPlnrSizeMinClear = nullptr, *cmdPlnrSizeMaxClear = nullptr;
  QCheckBox *chkAzHighPrecision = nullptr, *chkAltHighPrecision = nullptr, *chkPlnrDisplay = nullptr;
  QLabel *lblHpAz = nullptr, *lblHpAlt = nullptr, *lblPlnrSizeMin = nullptr, *lblPlnrSizeMax = nullptr;
  std::array<QRadioButton*, 2> optPlnrWoMag{}, optPlnrMagType{}, optPlnrWoSize{};
  QPushButton *cmdPlnrLoad = nullptr, *cmdPlnrSave = nullptr, *cmdPlnrPrint = nullptr, *cmdPlnrSaveText = nullptr,
              *cmdPlnrCenter = nullptr, *cmdPlnrTelescope = nullptr, *cmdPlnrDelete = nullptr,
              *cmdPlnrRefresh = nullptr, *cmdPlnrClear = nullptr, *cmdPlnrApply = nullptr, *cmdPlnrClose = nullptr;
  QTableWidget* fgPlanner = nullptr;
  QLineEdit* txtMessage = nullptr;

 protected:
  void Activate() override;
  void EscAction() override { cmdPlnrCloseClick(); }
  void closeEvent(QCloseEvent* event) override;

 private:
  // Shows the window every key before the control that has the focus, as
  // the window sees keys first whichever control has it.
  class KeyPreview : public QObject {
   public:
    explicit KeyPreview(fmPlanner* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    fmPlanner* window_;
  };
  // Esc closes; Ctrl+A selects every result. True when the key is used up.
  bool PreviewKey(QObject* watched, QKeyEvent* key);
  KeyPreview keyPreview_{this};

  // The controls, built group by group in their tab order.
  void BuildControls();
  QLineEdit* NewBox(int maxLength = 0, int width = 52);
  void GroupButtons(std::initializer_list<QRadioButton*> buttons, std::function<void(int)> handler);
  void AddLimitRow(QGridLayout* grid, int row, const QString& label, QLineEdit*& box, QPushButton*& clear,
                   QLabel** labelOut = nullptr);
  QGroupBox* BuildObjectsGroup();
  QGroupBox* BuildSearchZoneGroup();
  QGroupBox* BuildPositionGroup();
  QGroupBox* BuildMagnitudeGroup();
  QVBoxLayout* BuildSizeColumn();
  QHBoxLayout* BuildButtonRow();
  void BuildListAndMessage(QVBoxLayout* root);
  void ConnectCommands();
  void SetCaptions();
  void SetBoxState(QLineEdit* box, bool enabled);
  void ShowIndicatorsAtNight();
  void SetSelectionToEnd(int row);
  bool DeepSkyLayout() const;
  QString ChooseSavePath(const QString& filter, int titleMessage);
  bool WriteOrReport(const QString& path, const QByteArray& bytes);
  void Busy(bool busy);
  bool PrintList();

  PlannerGrid* grid_ = nullptr;
  std::vector<QButtonGroup*> groups_;
  int busyDepth_ = 0;
};

}  // namespace Planner

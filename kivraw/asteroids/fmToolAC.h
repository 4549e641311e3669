// fmToolAC: the Asteroids & Comets tool window, its list of one kind of
// objects, the elements and display settings of the selection, its filter
// indicator and its status line.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "asteroids/ACrepository.h"
#include "settings/DialogBase.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class fmToolAC : public KivraDialog, public ToolAC::RepositoryDisplay {
  Q_OBJECT
 public:
  explicit fmToolAC(QWidget* parent = nullptr);
  ~fmToolAC() override;

  // Load: captions, the unit list, the place, then the repository (Init,
  // Load of helvo.ac, both kinds filtered).
  void FormLoad();
  // Each time the window is shown or the user comes to it from another
  // window of the program (not from another program, which would drop what
  // was typed and the copied trajectory).
  void Activate() override;
  // At program exit: asks to save unsaved changes (712; an end by itself
  // saves them, or keeps them beside the file: ACrepository::SaveAtEnd),
  // stores the place.
  void FormUnload();

  void BuildList();
  void SearchList();
  void EnableElementFields(int16_t state);
  void EnableDisplayControls(int16_t state);
  void ShowTrajectoryDate(int16_t index);
  // The selection display (also run for selections made by code).
  void SelectionDisplay();
  void KindClick(int index);
  void NameChange();
  // Close: offers the chart layers, asks to save unsaved changes (Cancel
  // keeps the window open, and so does a save that fails), then hides.
  void Close();

  // ---- editing of the selection ----
  // An edit box got the focus: its text is kept in FocusText and selected.
  void BoxGotFocus(QWidget* box);
  // The validations run when a box loses the focus to another control of
  // the window (also called by the pictures, "0" and Paste).
  // An element box: a number is stored when the record's elements with it
  // are what element files may hold (the readers' one rule); otherwise it
  // stays in its box, held back, nothing is stored, and the refusal is told
  // (`tell`) naming the element, or by Apply, which refuses to go on while
  // a value is held back.
  void ValidateElement(int index, bool tell = true);
  void ValidateMagnitude(int index);
  void ValidateTrajectoryDate(int index);
  void ValidateSteps();
  void ValidateUnit();
  // Position, Trajectory and Display Numbers clicked (only while armed).
  void PositionClick();
  void TrajectoryClick();
  void NumbersClick();
  // The date picture beside T (box 7) or the epoch (box 8).
  void ElementDateClick(int box);
  // The date picture and "!" beside trajectory box 0 or 1.
  void TrajectoryDateClick(int index);
  void CurrentDateClick(int index);
  // "0": every selected record without trajectory dates and step, unit Days.
  void TrajectoryReset();
  void TrajectoryNone();
  void TrajectoryGoto();
  // Before Apply and Close: offers to switch on the asteroid and comet layer
  // and the trajectory layer when listed records need them; true when one
  // was switched on.
  bool OfferDisplayOptions();

  // ---- command buttons ----
  void Add();
  void Delete();
  void Clear();
  void DisplayAll();
  void DisplayNone();
  void Goto();
  // The import dialog (CurrentToolHost().ShowImport), then the list rebuilt
  // whatever it did.
  void Import();
  void Export();
  void Filter();
  void Search();
  void Sort();
  void Copy();
  void Paste();
  void Apply();

  // RepositoryDisplay
  bool Visible() const override;
  void Progress(const QString& text, bool busy) override;
  void Busy(bool busy) override;
  void SetText(const QString& text) override;
  void FilterIndicatorChanged() override;

  // Ctrl+A: every entry selected, the display run once.
  void SelectAll();

  bool PositionClickArmed = false;
  bool TrajectoryClickArmed = false;
  bool NumbersClickArmed = false;

 protected:
  void EscAction() override { Close(); }
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The constructor's control groups, built in the order the Tab key visits them.
  QLayout* BuildListColumn();
  QLayout* BuildElementColumn();
  void BuildElements();
  void BuildDisplay();
  void ConnectControls();
  QPushButton* NewButton(const char* name);
  QLineEdit* NewBox(const QString& name, bool readOnly = false);
  QLabel* NewLabel(const QString& name);
  void SetToolTips(bool on);
  void PaintFilterIndicator();
  void ClearElementBoxes();
  int FocusedRecord() const;
  // AcTable indices of the selected entries, in list order.
  std::vector<int32_t> SelectedRecords() const;
  // A refused text: message `message` (title 514) and FocusText back.
  void Refuse(QLineEdit* box, int message);
  // The validation of `box` when it loses the focus.
  void ValidateBox(QObject* box, bool tell = true);
  // The record's elements with the numbers held back in their boxes: stored
  // when the rule takes them (nothing is held back then), else the element
  // it refuses (ToolAC::RefusedElement).
  int StoreHeldElements(int record);
  // Message 5997 (title 514) naming the element `refused` and its value.
  void TellRefused(int refused);
  // Before Apply and Close: when a value is held back, its refusal is told
  // and its box gets the focus, its text kept for correction; true then.
  bool HeldElementsRefused();
  // Before Apply and Close: the box that still has the focus is judged as
  // if it had been left, a value the rule refuses held back untold.
  void TakeFocusedBox();
  // Message 891 of the position computation.
  void ShowPositionFailure();

  QGroupBox* fraACType = nullptr;
  std::array<QRadioButton*, 2> optAC{};
  QListWidget* lstAC = nullptr;
  QCheckBox* chkACdisplayNum = nullptr;
  QLabel* picFilter = nullptr;
  QLineEdit* txtLegend = nullptr;
  QGroupBox* fraACOE = nullptr;
  std::array<QLineEdit*, 9> txtACOE{};
  std::array<QLabel*, 9> lblACOE{};
  std::array<QLineEdit*, 2> txtMagElts{};
  QLabel* lblMagElts = nullptr;
  QPushButton* imgACOET = nullptr;
  QPushButton* imgACOEEpoch = nullptr;
  QLabel* lblRA = nullptr;
  QLabel* lblDE = nullptr;
  QLabel* lblMagnitude = nullptr;
  QLineEdit* txtRA = nullptr;
  QLineEdit* txtDE = nullptr;
  QLineEdit* txtMag = nullptr;
  QGroupBox* fraACDisplay = nullptr;
  QCheckBox* chkACDisplayPosition = nullptr;
  QCheckBox* chkACDisplayTrajectory = nullptr;
  std::array<QLineEdit*, 2> txtACTrajectory{};
  std::array<QLabel*, 2> lblACTrajectory{};
  std::array<QPushButton*, 2> imgACTrajectory{};
  std::array<QPushButton*, 2> cmdACCurrentDate{};
  std::array<QLabel*, 3> lblACTrajectorySettings{};
  QLineEdit* txtACNbSteps = nullptr;
  QComboBox* cmbACTypesStep = nullptr;
  QPushButton *cmdACfilter = nullptr, *cmdACsearch = nullptr, *cmdACsort = nullptr, *cmdACadd = nullptr,
              *cmdACdelete = nullptr, *cmdACclear = nullptr, *cmdACimport = nullptr, *cmdACexport = nullptr,
              *cmdACgoto = nullptr, *cmdACTrajectorygoto = nullptr, *cmdACapply = nullptr, *cmdACclose = nullptr,
              *cmdACDisplayAll = nullptr, *cmdACDisplayNone = nullptr, *cmdACTrajectoryNone = nullptr,
              *cmdCopy = nullptr, *cmdPaste = nullptr, *cmdACTrajectoryReset = nullptr;

  QString FocusText;
  // Element boxes whose number the rule refused: their text is not stored.
  std::array<bool, 9> heldElements_{};
  // The record those boxes belong to (its AcTable index).
  int heldRecord_ = -1;
  bool loaded_ = false;
  // The kind the options showed at the last activation; -1 none yet.
  int shownOption_ = -1;

 public:
  // CopiedTrajectory: the trajectory settings kept by Copy; unit -1 nothing.
  struct Copied {
    QString start, end, steps;
    int16_t unit = -1;
  } CopiedTrajectory;
};

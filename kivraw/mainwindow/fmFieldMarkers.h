// The Field Markers dialog: eyepiece circles, finder circles or camera
// rectangles drawn around the chart centre. OK stores the inputs in the Fm_
// settings, computes FieldMarkers and repaints the chart.
#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <vector>

#include "settings/DialogBase.h"
#include "settings/SettingIndex.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Valid range of a box: (low, high], or [low, high] when `lowIncluded`;
// `highExcluded` for the rotations. No range: any number of single precision.
struct FieldMarkerBoxRange {
  bool limited;
  double low, high;
  bool lowIncluded, highExcluded;
  const char* limitText;
};

class fmFieldMarkers : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmFieldMarkers(QWidget* parent = nullptr);
  static fmFieldMarkers& Instance();

  // The fixed fields A and B of one kind and the boxes that edit them.
  struct PresetKind {
    std::vector<QLineEdit*> boxes;       // degrees, minutes, seconds (x2 for the camera)
    std::vector<int16_t> presets;        // A then B; -1 an empty part
    std::array<QString, 2> labels;       // labels of A and B
    int16_t armed = 0;                   // -1: a user's switch stores into the preset left
    QRadioButton* optA = nullptr;
    QRadioButton* optB = nullptr;
    QLineEdit* label2 = nullptr;
    QFrame* line = nullptr;              // sample line of the fixed fields
    Param::IntegerSetting optSetting{};
    Param::TextSetting listSetting{}, labelA{}, labelB{};
  };

  void optFieldMarkersClick(int kind);
  void cmdOkClick();
  void cmdCancelClick() { hide(); }
  // Checks a box as the focus leaves it (messages 814, 815).
  void ValidateBox(QLineEdit* box);
  // Stores the preset label box into the chosen preset's label.
  void ValidatePresetLabel(int kind);
  const PresetKind& Kind(int kind) const { return kinds_[static_cast<size_t>(kind)]; }

  std::array<QRadioButton*, 3> optFieldMarkers{};
  std::array<QFrame*, 3> fraFieldMarkers{};
  std::array<QLineEdit*, 6> txtEyepiece{};
  std::array<QLineEdit*, 6> txtFinder{};
  std::array<QLineEdit*, 15> txtCCD{};
  std::array<QCheckBox*, 2> chkEyepiece{}, chkFinder{}, chkCCD{};
  std::array<QRadioButton*, 3> optBarlow1{};
  QCheckBox* chkFillAround = nullptr;
  QCheckBox* chkCCDguide = nullptr;
  QLineEdit *txtLabelEyepiece1 = nullptr, *txtLabelEyepiece2 = nullptr;
  QLineEdit *txtLabelFinder1 = nullptr, *txtLabelFinder2 = nullptr;
  QLineEdit *txtLabelCCD1 = nullptr, *txtLabelCCD2 = nullptr;
  QPushButton *cmdEyepieceZero = nullptr, *cmdFinderZero = nullptr, *cmdCCDZero = nullptr;
  QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;
  QFrame *lnEyepiece0 = nullptr, *lnFinder0 = nullptr, *lnCCD0 = nullptr;

 protected:
  void Activate() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildEyepieceOrFinder(int kind);
  void BuildCcd();
  void PresetSwitch(int kind, bool chosenB);
  void ShowPreset(int kind, bool chosenB);
  void StoreBoxes(int kind, bool intoB);
  void SetGuideBoxes();
  int CurrentKind() const;
  std::array<PresetKind, 3> kinds_;
  bool validating_ = false;
  // The range each number box checks, attached when the box is made.
  std::map<const QLineEdit*, FieldMarkerBoxRange> ranges_;
};

// fmBkimgAdj: the background image position dialog. Moves, turns and sizes
// the positioned background image in steps of one of four levels and zooms
// the chart, redrawing it after every step; Close saves the list.
#pragma once

#include <array>
#include <cstdint>

#include "settings/BackImageList.h"
#include "settings/DialogBase.h"

class QRadioButton;
class QPushButton;
class QToolButton;

namespace Backimages {

// The steps of a level (Backimage_shift; values outside 0..2 are level 4).
struct AdjustSteps {
  float move;     // screen pixels
  float turn;     // degrees
  float larger;   // factor
  float smaller;  // factor
};
AdjustSteps StepsFor(int16_t shift);

enum class Move { Up, Down, Left, Right };
// The entry moved by `steps` pixels on a chart of field fw x fh (radians)
// whose frame is 2 halfWidth x 2 halfHeight twips.
void MoveEntry(BackImageEntry& e, Move direction, float steps, float fw, float fh, float halfWidth,
               float halfHeight, float tpx, float tpy);
// Turned by the step of `shift` (index 0 adds, 1 subtracts).
void TurnEntry(BackImageEntry& e, int index, int16_t shift);
// Both fields times the factor of `shift`.
void SizeEntry(BackImageEntry& e, bool larger, int16_t shift);

}  // namespace Backimages

class fmBkimgAdj : public KivraDialog {
  Q_OBJECT
 public:
  static fmBkimgAdj& Instance();
  explicit fmBkimgAdj(QWidget* parent = nullptr);
  ~fmBkimgAdj() override;

  void MoveClick(Backimages::Move direction);
  void cmdRotationClick(int index);
  void cmdSizeClick(bool larger);
  void cmdZoomClick(bool in);
  void optShiftClick(int index);
  void cmdCloseClick();
  int SelectedLevel() const;

 protected:
  void Activate() override;
  void EscAction() override { cmdCloseClick(); }
  void closeEvent(QCloseEvent* event) override;

 private:
  Backimages::BackImageEntry* Entry();
  std::array<QRadioButton*, 4> optShift_{};
  QPushButton* cmdClose_ = nullptr;
  bool closing_ = false;
};

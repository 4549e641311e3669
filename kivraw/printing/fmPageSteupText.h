// The Add text dialog: the two lines of text a printed chart carries in one
// corner of its frame, and that corner.
#pragma once

#include <QDialog>
#include <array>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

class fmPageSteupText : public QDialog {
  Q_OBJECT
 public:
  explicit fmPageSteupText(QWidget* parent = nullptr);

  void FormActivate();
  void cmdClearClick();
  void cmdOkClick();
  void cmdCancelClick();

  std::array<QLineEdit*, 2> txtText{};
  std::array<QRadioButton*, 3> optTextPos{};
  QPushButton *cmdClear = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;
  QFrame* Shape1 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

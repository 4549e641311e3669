// fmToolACadd: names a new asteroid or comet, or renames the selected one.
// Its input and results are ToolAC::State()'s AcAddDialog* variables.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class fmToolACadd : public QDialog {
  Q_OBJECT
 public:
  explicit fmToolACadd(QWidget* parent = nullptr);

  // Prepares the controls for AcAddDialogMode (each showing).
  void Prepare();
  void Ok();
  void Cancel();
  void KindClick(int index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QRadioButton*, 2> optAorC{};
  QLineEdit* txtName = nullptr;
  QLineEdit* txtNumber = nullptr;
  QLabel* lblName = nullptr;
  QLabel* lblNumber = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};

namespace ToolAC {
// Shows fmToolACadd modally for the mode in State().AcAddDialogMode; the
// window is kept so that the add mode finds its last texts again.
void ShowAddDialog(QWidget* parent);
// The dialog, created the first time.
fmToolACadd& AddDialog(QWidget* parent = nullptr);
}  // namespace ToolAC

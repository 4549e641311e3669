// fmThcSwing: the swing dialog. It asks on which side of the pier the
// telescope stands, or whether to launch a swing, and leaves the answer in
// the telescope state; it never commands the telescope.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class fmThcSwing : public QDialog {
  Q_OBJECT
 public:
  explicit fmThcSwing(QWidget* parent = nullptr);
  // Texts, buttons and arrows from SwingDialogMode and SwingDirection.
  void Activate();
  void EastOrLaunchClick();
  void WestOrCancelClick();

  QLabel *lblText, *lblEast, *lblWest, *picWest, *picEast, *picWestToEast, *picEastToWest;
  QPushButton *cmdEastOrLaunch, *cmdWestOrCancel;

  // Shows the dialog modally; tests install a seam that answers in its place
  // (it gets the activated dialog, not shown).
  static void Ask();
  using Seam = std::function<void(fmThcSwing&)>;
  static Seam InstallSeam(Seam seam);

 protected:
  void closeEvent(QCloseEvent* event) override;
};

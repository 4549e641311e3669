// fmBrowseTavlo: picks an object of the photographic atlas by catalogue and
// designation and shows its atlas image.
#pragma once

#include "settings/DialogBase.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class fmBrowseTavlo : public KivraDialog {
  Q_OBJECT
 public:
  // The window of the run, loaded and filled at its first use.
  static fmBrowseTavlo& Instance();
  static bool IsLoaded();

  explicit fmBrowseTavlo(QWidget* parent = nullptr);
  ~fmBrowseTavlo() override;

  void lstTavloNameClick();
  void txtTavloNumberChange();
  void cmdDisplayTavloatlasImageClick();

 protected:
  void Activate() override {}
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Refills the designation list; false when the library's query failed
  // (the list then keeps its former entries).
  bool FillDesignations(const QString& catalogue, const QString& prefix);

  QListWidget* lstTavloName_ = nullptr;
  QLineEdit* txtTavloNumber_ = nullptr;
  QListWidget* lstTavlopredef_ = nullptr;
  QPushButton* cmdDisplayTavloatlasImage_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
};

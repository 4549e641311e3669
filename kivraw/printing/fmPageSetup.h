// The page setup dialog: printer, paper, colour and date options, the two
// orientations and the text font; the confirmation step of every print.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The 41 paper entries, by Windows paper code 1..41 (entry 0 unused).
extern const std::array<const char*, 42> kPaperNames;

class fmPageSetup : public QDialog {
  Q_OBJECT
 public:
  explicit fmPageSetup(QWidget* parent = nullptr);

  // Shows the dialog modally with PageSetupMode already set by the caller
  // (-1 printing, 0 page setup only); returns once it is hidden or closed.
  static void ShowModal(int16_t mode);
  // The loaded dialog, or nullptr (tests drive it while it is shown).
  static fmPageSetup* Loaded();
  // Unloads the dialog: the next showing loads it again (a fresh printer list).
  static void Unload();

  // Handlers.
  void FormActivate();
  void chkPageSetupColorPrintingClick();
  void optOrientationMapClick(int index);
  void optOrientationEphemerisClick(int index);
  void cmdFontTextClick();
  void cmdAddTextClick();
  void cmdPaperSizeOkClick();
  void cmdPaperSizeCancelClick();

  QLabel *lblPrinter = nullptr, *lblPaperSize = nullptr;
  QComboBox *cmbPrinters = nullptr, *cmbPaperSize = nullptr;
  QGroupBox *fraPrint = nullptr, *frmOrientationMap = nullptr, *frmOrientationEphemeris = nullptr;
  QCheckBox *chkPageSetupColorPrinting = nullptr, *chkPageSetupAutoColor = nullptr,
            *chkPageSetupMaxContrast = nullptr, *chkPageSetupDateAndTime = nullptr;
  QPushButton *cmdAddText = nullptr, *cmdFontText = nullptr, *cmdPaperSizeOk = nullptr,
              *cmdPaperSizeCancel = nullptr;
  std::array<QRadioButton*, 2> optOrientationMap{}, optOrientationEphemeris{};
  QLabel *imaOrientationMap = nullptr, *imaOrientationEphemeris = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void FormLoad();
  void ShowPagePicture(QLabel* picture, bool portrait);
};

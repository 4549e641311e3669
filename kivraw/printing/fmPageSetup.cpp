/*
 * Runs the page setup dialog as a front for the stored print settings. The constructor builds the
 * controls and FormLoad gives them their texts and lists; FormActivate then copies the settings
 * into them before each showing and again after the Add text dialog. OK writes the controls back,
 * while orientation clicks and the font choice are stored as they are made. The answer travels
 * through Print::PageSetupMode(), which OK sets to -1 and cancelling or closing to 0. The dialog
 * object is kept in a registry slot and reused between showings.
 */
#include "printing/fmPageSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "printing/fmPageSteupText.h"
#include "settings/CommonDialogs.h"
#include "settings/DialogBase.h"
#include "settings/DialogGuards.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/SystemServices.h"
#include "settings/Twips.h"
#include "settings/WindowOwner.h"
#include "settings/WindowRegistry.h"

// The position in the table is the paper code, so entries must not be moved or dropped: "A4, 210 x
// 297 mm" stands at 9 and is chosen by code 9. FormLoad indexes it up to kPaperCodeCount without a
// bounds check, so that count may not exceed 41.
const std::array<const char*, 42> kPaperNames = {
    "",
    "Letter, 8 1/2 x 11 in.",
    "Letter Small, 8 1/2 x 11 in.",
    "Tabloid, 11 x 17 in.",
    "Ledger, 17 x 11 in.",
    "Legal, 8 1/2 x 14 in.",
    "Statement, 5 1/2 x 8 1/2 in.",
    "Executive, 7 1/2 x 10 1/2 in.",
    "A3, 297 x 420 mm",
    "A4, 210 x 297 mm",
    "A4 Small, 210 x 297 mm",
    "A5, 148 x 210 mm",
    "B4, 250 x 354 mm",
    "B5, 182 x 257 mm",
    "Folio, 8 1/2 x 13 in.",
    "Quarto, 215 x 275 mm",
    "10 x 14 in.",
    "11 x 17 in.",
    "Note, 8 1/2 x 11 in.",
    "Envelope #9, 3 7/8 x 8 7/8 in.",
    "Envelope #10, 4 1/8 x 9 1/2 in.",
    "Envelope #11, 4 1/2 x 10 3/8 in.",
    "Envelope #12, 4 1/2 x 11 in.",
    "Envelope #14, 5 x 11 1/2 in.",
    "C size sheet",
    "D size sheet",
    "E size sheet",
    "Envelope DL, 110 x 220 mm",
    "Envelope C5, 162 x 229 mm",
    "Envelope C3, 324 x 458 mm",
    "Envelope C4, 229 x 324 mm",
    "Envelope C6, 114 x 162 mm",
    "Envelope C65, 114 x 229 mm",
    "Envelope B4, 250 x 353 mm",
    "Envelope B5, 176 x 250 mm",
    "Envelope B6, 176 x 125 mm",
    "Envelope, 110 x 230 mm",
    "Envelope Monarch, 3 7/8 x 7 1/2 in.",
    "Envelope, 3 5/8 x 6 1/2 in.",
    "U.S. Standard Fanfold, 14 7/8 x 11 in.",
    "German Standard Fanfold, 8 1/2 x 12 in.",
    "German Legal Fanfold, 8 1/2 x 13 in.",
};

namespace {

// The printer list's text when no printer is installed.
constexpr int kNoPrinterMessage = 5923;

// The slot is returned by reference so that ShowModal, Unload and closeEvent can set or clear it.
// As a QPointer it turns null by itself when the dialog is deleted, for instance together with its
// owner window.
QPointer<fmPageSetup>& PageSetupWindow() { return WindowRegistry::Slot<fmPageSetup>(); }

using Messages::Text;
using Param::Int;

// The program's font dialog, the one of the map fonts: only what a printout
// can show (no strikeout or underline).
class QtFontChooser : public Print::FontChooser {
 public:
  bool Choose(Print::FontChoice& current) override {
    CommonDialogs::FontChoice font{current.name, current.size, current.bold, current.italic};
    if (!CommonDialogs::ChooseFont(font)) return false;
    current = {font.name, font.size, font.bold, font.italic};
    return true;
  }
};

Print::FontChooser*& InstalledFontChooser() {
  static Print::FontChooser* chooser = nullptr;
  return chooser;
}

// A combo box the user may type in that never adds what is typed: a text
// that matches no entry leaves none selected.
QComboBox* EditableList(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  // Typing in an editable combo box does not by itself move the current index, so the index is
  // brought in line here as the text changes. In the paper list the full text "A4, 210 x 297 mm"
  // selects row 8, and deleting its last letter gives -1.
  QObject::connect(box, &QComboBox::editTextChanged, box, [box](const QString& text) {
    const int exact = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact != box->currentIndex()) {
      // setCurrentIndex overwrites the edit text with the entry's, or with nothing for -1, so the
      // typed text is put back afterwards. With the box's signals blocked, these two calls do not
      // start this handler again.
      const QSignalBlocker block(box);
      box->setCurrentIndex(exact);
      box->setEditText(text);
    }
  });
  return box;
}

}  // namespace

namespace Print {
// Keeps the pointer without owning it, so the chooser must outlive its use here. Null brings back
// the program's own font dialog, and the returned previous chooser lets the caller restore it
// later.
FontChooser* SetFontChooser(FontChooser* chooser) {
  FontChooser* previous = InstalledFontChooser();
  InstalledFontChooser() = chooser;
  return previous;
}
FontChooser& CurrentFontChooser() {
  static QtFontChooser program;
  return InstalledFontChooser() ? *InstalledFontChooser() : program;
}
}  // namespace Print

fmPageSetup::fmPageSetup(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmPageSetup"));
  DialogGuards::Install(this, 16);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* root = new QVBoxLayout(this);

  lblPrinter = new QLabel(this);
  lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
  cmbPrinters = EditableList(this, "cmbPrinters");
  lblPaperSize = new QLabel(this);
  lblPaperSize->setObjectName(QStringLiteral("lblPaperSize"));
  cmbPaperSize = EditableList(this, "cmbPaperSize");
  lblPaperSize->setBuddy(cmbPaperSize);
  root->addWidget(lblPrinter);
  root->addWidget(cmbPrinters);
  root->addWidget(lblPaperSize);
  root->addWidget(cmbPaperSize);

  fraPrint = new QGroupBox(this);
  fraPrint->setObjectName(QStringLiteral("fraPrint"));
  auto* print = new QGridLayout(fraPrint);
  auto check = [this](const char* name) {
    auto* box = new QCheckBox(fraPrint);
    box->setObjectName(QLatin1String(name));
    return box;
  };
  chkPageSetupColorPrinting = check("chkPageSetupColorPrinting");
  chkPageSetupAutoColor = check("chkPageSetupAutoColor");
  chkPageSetupMaxContrast = check("chkPageSetupMaxContrast");
  chkPageSetupDateAndTime = check("chkPageSetupDateAndTime");
  cmdAddText = new QPushButton(fraPrint);
  cmdAddText->setObjectName(QStringLiteral("cmdAddText"));
  print->addWidget(chkPageSetupColorPrinting, 0, 0, 1, 2);
  print->addWidget(chkPageSetupAutoColor, 1, 0, 1, 2);
  print->addWidget(chkPageSetupMaxContrast, 2, 0, 1, 2);
  print->addWidget(chkPageSetupDateAndTime, 3, 0);
  print->addWidget(cmdAddText, 3, 1, Qt::AlignRight);
  root->addWidget(fraPrint);

  // Builds one orientation group and stores its widgets in the members passed by reference. Qt
  // makes radio buttons with the same parent exclude each other, so giving each pair its own frame
  // keeps the two choices independent.
  auto orientation = [this](QGroupBox*& frame, const char* frameName, std::array<QRadioButton*, 2>& opts,
                            const char* optName, QLabel*& picture, const char* pictureName) {
    frame = new QGroupBox(this);
    frame->setObjectName(QLatin1String(frameName));
    auto* row = new QHBoxLayout(frame);
    picture = new QLabel(frame);
    picture->setObjectName(QLatin1String(pictureName));
    picture->setFixedSize(40, 40);
    row->addWidget(picture);
    auto* column = new QVBoxLayout;
    for (int k = 0; k < 2; ++k) {
      opts[static_cast<size_t>(k)] = new QRadioButton(frame);
      opts[static_cast<size_t>(k)]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(optName)).arg(k));
      column->addWidget(opts[static_cast<size_t>(k)]);
    }
    row->addLayout(column);
    return frame;
  };
  auto* orientations = new QHBoxLayout;
  orientations->addWidget(orientation(frmOrientationMap, "frmOrientationMap", optOrientationMap,
                                      "optOrientationMap", imaOrientationMap, "imaOrientationMap"));
  orientations->addWidget(orientation(frmOrientationEphemeris, "frmOrientationEphemeris", optOrientationEphemeris,
                                      "optOrientationEphemeris", imaOrientationEphemeris,
                                      "imaOrientationEphemeris"));
  root->addLayout(orientations);

  cmdFontText = new QPushButton(this);
  cmdFontText->setObjectName(QStringLiteral("cmdFontText"));
  root->addWidget(cmdFontText);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdPaperSizeOk = new QPushButton(this);
  cmdPaperSizeOk->setObjectName(QStringLiteral("cmdPaperSizeOk"));
  cmdPaperSizeCancel = new QPushButton(this);
  cmdPaperSizeCancel->setObjectName(QStringLiteral("cmdPaperSizeCancel"));
  buttons->addWidget(cmdPaperSizeOk);
  buttons->addWidget(cmdPaperSizeCancel);
  root->addLayout(buttons);
  // Push buttons in a QDialog are auto-default unless told otherwise; with that off, Enter in an
  // editable list does not press one of them.
  for (QPushButton* b : {cmdAddText, cmdFontText, cmdPaperSizeOk, cmdPaperSizeCancel}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  connect(chkPageSetupColorPrinting, &QCheckBox::clicked, this, [this] { chkPageSetupColorPrintingClick(); });
  for (int k = 0; k < 2; ++k) {
    connect(optOrientationMap[static_cast<size_t>(k)], &QRadioButton::clicked, this,
            [this, k] { optOrientationMapClick(k); });
    connect(optOrientationEphemeris[static_cast<size_t>(k)], &QRadioButton::clicked, this,
            [this, k] { optOrientationEphemerisClick(k); });
  }
  connect(cmdFontText, &QPushButton::clicked, this, [this] { cmdFontTextClick(); });
  connect(cmdAddText, &QPushButton::clicked, this, [this] { cmdAddTextClick(); });
  connect(cmdPaperSizeOk, &QPushButton::clicked, this, [this] { cmdPaperSizeOkClick(); });
  connect(cmdPaperSizeCancel, &QPushButton::clicked, this, [this] { cmdPaperSizeCancelClick(); });
  // Must follow the creation of the controls it fills and precede sizeHint, which depends on their
  // texts.
  FormLoad();
  const QSize hint = sizeHint();
  // The design size in twips is the minimum, and longer texts enlarge the dialog. At 96 dpi 5175
  // by 5295 twips are 345 by 353 pixels.
  setFixedSize(std::max(Twips::ToPixelsX(5175), hint.width()), std::max(Twips::ToPixelsY(5295), hint.height()));
}

void fmPageSetup::FormLoad() {
  setWindowIcon(QApplication::windowIcon());
  lblPrinter->setText(Text(868));
  lblPaperSize->setText(Text(295));
  fraPrint->setTitle(Text(883));
  chkPageSetupColorPrinting->setText(Text(296));
  chkPageSetupAutoColor->setText(Text(867));
  chkPageSetupMaxContrast->setText(Text(874));
  chkPageSetupDateAndTime->setText(Text(882));
  cmdAddText->setText(Text(5265));
  frmOrientationMap->setTitle(Text(299));
  frmOrientationEphemeris->setTitle(Text(858));
  for (auto* opts : {&optOrientationMap, &optOrientationEphemeris}) {
    (*opts)[0]->setText(Text(300));
    (*opts)[1]->setText(Text(301));
  }
  cmdFontText->setText(Text(857));
  cmdPaperSizeCancel->setText(Text(297));
  cmbPrinters->clear();
  cmbPrinters->addItems(platform::printer::InstalledPrinters());
  cmbPaperSize->clear();
  // Codes start at 1, which puts code n in row n - 1; FormActivate and cmdPaperSizeOkClick convert
  // with that offset.
  for (int code = 1; code <= platform::printer::kPaperCodeCount; ++code)
    cmbPaperSize->addItem(QLatin1String(kPaperNames[static_cast<size_t>(code)]));
}

void fmPageSetup::ShowPagePicture(QLabel* picture, bool portrait) {
  // A sheet with a few lines of print, upright or on its side.
  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  const QRect sheet = portrait ? QRect(9, 2, 22, 32) : QRect(3, 8, 32, 22);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(sheet);
  p.setPen(QColor(96, 96, 96));
  // Lines of print 4 pixels apart: an upright sheet spans y 2 to 33 and gets six, from 7 to 27;
  // one on its side spans 8 to 29 and gets four, from 13 to 25.
  for (int y = sheet.top() + 5; y < sheet.bottom() - 3; y += 4)
    p.drawLine(sheet.left() + 4, y, sheet.right() - 4, y);
  p.end();
  NightVision::ShowLabelPicture(picture, pixmap);
  picture->setProperty("portrait", portrait);
}

// Not tied to a Qt event: ShowModal and cmdAddTextClick call it. PageSetupMode must be set by
// then, and a flag setting other than 1 counts as off or landscape.
void fmPageSetup::FormActivate() {
  const bool tips = Int(Param::Display_tooltips_help) == 1;
  auto tip = [tips](QWidget* w, int n) { w->setToolTip(tips ? Text(n) : QString()); };
  tip(cmbPaperSize, 1099);
  tip(chkPageSetupColorPrinting, 1100);
  tip(chkPageSetupAutoColor, 1337);
  tip(chkPageSetupMaxContrast, 1379);
  tip(chkPageSetupDateAndTime, 1184);
  tip(optOrientationMap[0], 1097);
  tip(optOrientationMap[1], 1098);
  tip(optOrientationEphemeris[0], 1294);
  tip(optOrientationEphemeris[1], 1295);
  tip(cmdFontText, 1296);
  tip(cmdPaperSizeOk, 1101);
  tip(cmdPaperSizeCancel, 1102);
  const bool printing = Print::PageSetupMode() == -1;
  setWindowTitle(Text(printing ? 871 : 294));
  cmdPaperSizeOk->setText(Text(printing ? 870 : 869));

  const int paper = Int(Param::Paper_size);
  // A stored code outside the list shows no paper selected.
  cmbPaperSize->setCurrentIndex(paper >= 1 && paper <= cmbPaperSize->count() ? paper - 1 : -1);
  if (cmbPaperSize->currentIndex() < 0) cmbPaperSize->setEditText(QString());
  chkPageSetupColorPrinting->setChecked(Int(Param::Color_printing) == 1);
  chkPageSetupAutoColor->setChecked(Int(Param::Color_autocolor) == 1);
  chkPageSetupMaxContrast->setChecked(Int(Param::Color_max_contrast) == 1);
  chkPageSetupDateAndTime->setChecked(Int(Param::Print_datetime) == 1);
  const bool mapPortrait = Int(Param::Orientation_map_portrait) == 1;
  optOrientationMap[mapPortrait ? 0 : 1]->setChecked(true);
  ShowPagePicture(imaOrientationMap, mapPortrait);
  const bool textPortrait = Int(Param::Orientation_ephemeris_portrait) == 1;
  optOrientationEphemeris[textPortrait ? 0 : 1]->setChecked(true);
  ShowPagePicture(imaOrientationEphemeris, textPortrait);

  cmbPrinters->setCurrentIndex(-1);
  const int match = cmbPrinters->findText(Param::Txt(Param::Printer_default), Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A stored printer that is not in the list gives way to the first one: with printers A and B, a
  // stored B selects row 1 and a stored C row 0.
  cmbPrinters->setCurrentIndex(match >= 0 ? match : (cmbPrinters->count() > 0 ? 0 : -1));
  if (cmbPrinters->currentIndex() < 0) cmbPrinters->setEditText(QString());
  // Without a printer the empty list says where a print goes instead.
  cmbPrinters->lineEdit()->setPlaceholderText(cmbPrinters->count() == 0 ? Text(kNoPrinterMessage) : QString());
  // setChecked sends no clicked signal, so the two dependent boxes are brought in line by a direct
  // call.
  chkPageSetupColorPrintingClick();
}

// Automatic colour can be changed only for colour printing, and maximum contrast only without it.
// A disabled box keeps its tick, and OK stores it all the same.
void fmPageSetup::chkPageSetupColorPrintingClick() {
  const bool colour = chkPageSetupColorPrinting->isChecked();
  chkPageSetupAutoColor->setEnabled(colour);
  chkPageSetupMaxContrast->setEnabled(!colour);
}

// Stores the choice at once, so the FormActivate after the Add text dialog finds it in the
// settings.
void fmPageSetup::optOrientationMapClick(int index) {
  Int(Param::Orientation_map_portrait) = index == 0 ? 1 : 0;
  ShowPagePicture(imaOrientationMap, index == 0);
}

void fmPageSetup::optOrientationEphemerisClick(int index) {
  Int(Param::Orientation_ephemeris_portrait) = index == 0 ? 1 : 0;
  ShowPagePicture(imaOrientationEphemeris, index == 0);
}

// Hands the chooser a copy of the stored text font and writes the four settings back only when it
// reports a choice.
void fmPageSetup::cmdFontTextClick() {
  Print::FontChoice font;
  font.name = Param::Txt(Param::Ephem_fontname);
  font.size = Param::Sng(Param::Ephem_fontsize);
  font.bold = Int(Param::Ephem_fontbold) == 1;
  font.italic = Int(Param::Ephem_fontitalic) == 1;
  if (!Print::CurrentFontChooser().Choose(font)) return;
  Param::Txt(Param::Ephem_fontname) = font.name;
  Param::Sng(Param::Ephem_fontsize) = font.size;
  Int(Param::Ephem_fontbold) = font.bold ? 1 : 0;
  Int(Param::Ephem_fontitalic) = font.italic ? 1 : 0;
}

void fmPageSetup::cmdAddTextClick() {
  fmPageSteupText text(this);
  text.exec();
  // Coming back from the Add text dialog activates this one again.
  FormActivate();
}

// Stores the controls and the mode before done() ends the exec() in ShowModal, so both are
// complete when the caller goes on.
void fmPageSetup::cmdPaperSizeOkClick() {
  hide();
  // Turns the row back into a paper code: row 8 becomes 9. With no row selected, -1 becomes 0, a
  // code outside the list, which FormActivate shows again as no paper.
  Int(Param::Paper_size) = static_cast<int16_t>(cmbPaperSize->currentIndex() + 1);
  Int(Param::Color_printing) = chkPageSetupColorPrinting->isChecked() ? 1 : 0;
  Int(Param::Color_autocolor) = chkPageSetupAutoColor->isChecked() ? 1 : 0;
  Int(Param::Color_max_contrast) = chkPageSetupMaxContrast->isChecked() ? 1 : 0;
  Int(Param::Print_datetime) = chkPageSetupDateAndTime->isChecked() ? 1 : 0;
  Int(Param::Orientation_map_portrait) = optOrientationMap[0]->isChecked() ? 1 : 0;
  Int(Param::Orientation_ephemeris_portrait) = optOrientationEphemeris[0]->isChecked() ? 1 : 0;
  // A typed name that matches no entry leaves the index at -1 and is stored as an empty name, not
  // as typed.
  Param::Txt(Param::Printer_default) = cmbPrinters->currentIndex() >= 0 ? cmbPrinters->currentText() : QString();
  System::SelectDefaultPrinter();
  // The mode doubles as the answer: after ShowModal the caller finds -1 for a confirmed dialog and
  // 0 for a cancelled or closed one.
  Print::PageSetupMode() = -1;
  done(QDialog::Accepted);
}

// The shared way out for the Cancel button, Escape and reject(). It writes none of the controls
// back, only the mode.
void fmPageSetup::cmdPaperSizeCancelClick() {
  hide();
  Print::PageSetupMode() = 0;
  done(QDialog::Rejected);
}

void fmPageSetup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cmdPaperSizeCancelClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void fmPageSetup::reject() { cmdPaperSizeCancelClick(); }

void fmPageSetup::closeEvent(QCloseEvent* event) {
  // The title-bar close stores nothing and starts no print; the dialog is
  // unloaded and loads a fresh printer list at its next showing.
  Print::PageSetupMode() = 0;
  event->accept();
  // Deletion is deferred because this handler and the exec() in ShowModal are still running on the
  // object. Clearing the slot at once lets the next showing build a new dialog even before the old
  // one is gone.
  deleteLater();
  PageSetupWindow() = nullptr;
  done(QDialog::Rejected);
}

fmPageSetup* fmPageSetup::Loaded() { return PageSetupWindow(); }

// Clears the slot first, so Loaded() returns null at once. A visible dialog may still be inside
// exec() and is left to the event loop to delete; a hidden one goes immediately, and deleting null
// does nothing.
void fmPageSetup::Unload() {
  fmPageSetup* dialog = PageSetupWindow();
  PageSetupWindow() = nullptr;
  if (dialog && dialog->isVisible()) {
    dialog->deleteLater();
  } else {
    delete dialog;
  }
}

// The argument is not read: FormActivate takes the mode from Print::PageSetupMode(), which must be
// set before the call. The dialog is built without a parent on first use and reused afterwards.
void fmPageSetup::ShowModal(int16_t /*mode*/) {
  if (!PageSetupWindow()) PageSetupWindow() = new fmPageSetup(nullptr);
  fmPageSetup* dialog = PageSetupWindow();
  // Each showing belongs to the tool whose command prints (the Planner,
  // Ephemeris), else to the main window: it stands over that window and
  // gives it the focus back as it closes. Should that window be deleted
  // while the dialog waits hidden, the dialog goes with it and the next
  // showing loads a fresh one. Any other window active then (the help,
  // which makes itself the page setup's own while it is open) is no owner:
  // each would belong to the other.
  QWidget* opener = qobject_cast<KivraDialog*>(QApplication::activeWindow());
  if (!opener) opener = CommonDialogs::MainWindowWidget();
  WindowOwner::OpenFrom(dialog, opener);
  dialog->FormActivate();
  // Blocks until the dialog ends. After a title-bar close the object is only waiting for deletion,
  // so nothing may use it past this line.
  dialog->exec();
}

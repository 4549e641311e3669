/*
 * Ties seven rows of a button, a sample label and a line to seven groups of font settings. A row
 * number is the common key: it picks the entry in kFonts, the caption in kButtonMessages and the
 * tool tip message. The dialog keeps no copy of the fonts; cmdFontClick and cmdDefaultClick write
 * to the setting tables and then call Activate, which reads them back into the samples. Code that
 * changes these settings while the dialog is open must do the same, or the samples go stale.
 */
#include "options/fmMapFonts.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"

namespace MapFonts {

using namespace Param;
// The position here is the row number, so a row moved in this table must move in kButtonMessages
// and the tool tip messages too; otherwise a button would change another row's font.
const std::array<FontSettings, kFontCount> kFonts = {{
    {Font_objects_name, Font_objects_size, Font_objects_bold, Font_objects_italic},
    {Font_grid_name, Font_grid_size, Font_grid_bold, Font_grid_italic},
    {Font_const1_name, Font_const1_size, Font_const1_bold, Font_const1_italic},
    {Font_const2_name, Font_const2_size, Font_const2_bold, Font_const2_italic},
    {Font_marker_name, Font_marker_size, Font_marker_bold, Font_marker_italic},
    {Font_cardinal_name, Font_cardinal_size, Font_cardinal_bold, Font_cardinal_italic},
    {Font_azimut_name, Font_azimut_size, Font_azimut_bold, Font_azimut_italic},
}};

// The index is not checked and must be 0 to 6. A size of zero or less is skipped, which leaves
// Qt's default size, because setPointSizeF accepts only positive sizes. Bold and italic count as
// on only when the setting is exactly 1.
QFont StoredFont(int i) {
  const FontSettings& f = kFonts[i];
  QFont font(Txt(f.name));
  if (Sng(f.size) > 0) font.setPointSizeF(Sng(f.size));
  font.setBold(Int(f.bold) == 1);
  font.setItalic(Int(f.italic) == 1);
  return font;
}

QString SampleText(int i) {
  const FontSettings& f = kFonts[i];
  // Seven significant digits suit a single: 8.3 widened to double is about 8.3000002, and 'g' with
  // 7 shows it as 8.3.
  return Txt(f.name) + QLatin1Char(' ') + QLocale().toString(static_cast<double>(Sng(f.size)), 'g', 7);
}

void RestoreDefaults() {
  for (const FontSettings& f : kFonts) {
    SetValueFromText(Table::Text, f.name, DefaultText(Table::Text, f.name));
    SetValueFromText(Table::Single, f.size, DefaultText(Table::Single, f.size));
    SetValueFromText(Table::Integer, f.bold, DefaultText(Table::Integer, f.bold));
    SetValueFromText(Table::Integer, f.italic, DefaultText(Table::Integer, f.italic));
  }
}

}  // namespace MapFonts

namespace {
constexpr int kMapFontsHelpContext = 80;
// The fourth caption is 5250, out of sequence, so the captions cannot be computed as a base number
// plus the row.
constexpr int kButtonMessages[MapFonts::kFontCount] = {5242, 5243, 5244, 5250, 5245, 5246, 5247};
}  // namespace

fmMapFonts::fmMapFonts(QWidget* parent) : KivraDialog(parent, kMapFontsHelpContext) {
  setObjectName("fmMapFonts");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setModal(true);
  for (int i = 0; i < MapFonts::kFontCount; ++i) {
    // Rows are 480 twips apart: row 0 starts at 120 and row 6 at 3000, so its line at 3405 stays
    // above the buttons at 3600.
    const int top = 120 + i * 480;
    cmdFont[i] = new QPushButton(Messages::Text(kButtonMessages[i]), this);
    cmdFont[i]->setObjectName(QStringLiteral("cmdFont%1").arg(i));
    Twips::Place(cmdFont[i], 120, top, 2415, 375);
    connect(cmdFont[i], &QPushButton::clicked, this, [this, i] { cmdFontClick(i); });
    lblFont[i] = new QLabel(this);
    lblFont[i]->setObjectName(QStringLiteral("lblFont%1").arg(i));
    Twips::Place(lblFont[i], 2640, top + 30, 4215, 345);
    linFont[i] = new QFrame(this);
    linFont[i]->setObjectName(QStringLiteral("linFont%1").arg(i));
    linFont[i]->setFrameShape(QFrame::HLine);
    linFont[i]->setFrameShadow(QFrame::Sunken);
    Twips::Place(linFont[i], 2640, top + 405, 4200, 30);
  }
  cmdDefault = new QPushButton(Messages::Text(5248), this);
  cmdDefault->setObjectName("cmdDefault");
  Twips::Place(cmdDefault, 120, 3600, 1575, 375);
  cmdClose = new QPushButton(Messages::Text(5249), this);
  cmdClose->setObjectName("cmdClose");
  Twips::Place(cmdClose, 5280, 3600, 1575, 375);
  connect(cmdDefault, &QPushButton::clicked, this, &fmMapFonts::cmdDefaultClick);
  connect(cmdClose, &QPushButton::clicked, this, &fmMapFonts::cmdCloseClick);
  setFixedSize(Twips::ToPixelsX(7035), Twips::ToPixelsY(4110));
  setWindowTitle(Messages::Text(5251));
  NoAutoDefault();
}

fmMapFonts& fmMapFonts::Instance() {
  QPointer<fmMapFonts>& p = WindowRegistry::Slot<fmMapFonts>();
  // The QPointer turns null when the dialog is destroyed, so the next call makes a new one instead
  // of using a dead pointer.
  if (!p) p = new fmMapFonts(CommonDialogs::MainWindowWidget());
  return *p;
}

void fmMapFonts::Activate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  if (tips) {
    for (int i = 0; i < MapFonts::kFontCount; ++i) cmdFont[i]->setToolTip(Messages::Text(1575 + i));
    cmdDefault->setToolTip(Messages::Text(1582));
    cmdClose->setToolTip(Messages::Text(1583));
  } else {
    for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
  }
  for (int i = 0; i < MapFonts::kFontCount; ++i) {
    lblFont[i]->setFont(MapFonts::StoredFont(i));
    lblFont[i]->setText(MapFonts::SampleText(i));
  }
}

void fmMapFonts::cmdFontClick(int index) {
  const MapFonts::FontSettings& f = MapFonts::kFonts[index];
  CommonDialogs::FontChoice choice;
  choice.name = Param::Txt(f.name);
  choice.size = Param::Sng(f.size);
  choice.bold = Param::Int(f.bold) == 1;
  choice.italic = Param::Int(f.italic) == 1;
  // A refused choice returns before the first write, so all four settings keep their values.
  if (!CommonDialogs::ChooseFont(choice)) return;
  Param::Txt(f.name) = choice.name;
  Param::Sng(f.size) = choice.size;
  Param::Int(f.bold) = choice.bold ? 1 : 0;
  Param::Int(f.italic) = choice.italic ? 1 : 0;
  Activate();
}

void fmMapFonts::cmdDefaultClick() {
  MapFonts::RestoreDefaults();
  Activate();
}

/*
 * Turns comma-joined number tables into box texts and back, and runs the dialog that edits one
 * such table. Showing the dialog passes the stored text through the subclass's TableTexts into the
 * boxes, and OK checks the boxes and joins them into the same setting. The default button changes
 * only the boxes, so nothing is stored before OK.
 */
#include "options/AutoMagnitude.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"
#include "settings/Util.h"

namespace AutoMagnitude {

double LeadingNumber(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  const int start = i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  while (i < text.size() && text[i].isDigit()) ++i;
  if (i < text.size() && text[i] == u'.') ++i;
  while (i < text.size() && text[i].isDigit()) ++i;
  bool ok = false;
  const double v = text.mid(start, i - start).toDouble(&ok);
  return ok ? v : 0.0;
}

QString PointForm(double value) {
  // Seven significant digits, as a single shows them: 29.7 + 0.5 is 30.2.
  return QString::number(static_cast<double>(static_cast<float>(value)), 'g', 7);
}

// Needs at least one digit, so an empty box fails; "5." and ".5" pass, "1e3" and "5,5" do not.
bool IsPlainNumber(const QString& text) {
  static const QRegularExpression plain(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
  return plain.match(text).hasMatch();
}

QStringList BoxTexts(const QString& table, int count) {
  QStringList pieces;
  if (Util::SplitString(pieces, table, QStringLiteral(","), 0) != count) return {};
  QStringList texts;
  // The pieces are read from index 1 to count; index 0 is not used.
  for (int k = 1; k <= count; ++k) texts << PointForm(LeadingNumber(pieces[k]));
  return texts;
}

QString Stepped(const QString& text, double step) {
  if (!IsPlainNumber(text)) return text;
  const double v = text.trimmed().toDouble() + step;
  // Compared as the single the box stands for: 29.7 + 0.5 must not pass as 30.
  const float f = static_cast<float>(v);
  // Both limits are included: 29.5 + 0.5 gives "30", while 29.7 + 0.5 leaves "29.7". A typed 35
  // stepped by -1 also stays, since 34 is still outside.
  return f >= -1.0f && f <= 30.0f ? PointForm(v) : text;
}

int FirstBadBox(const QStringList& texts) {
  for (int i = 0; i < texts.size(); ++i) {
    if (!IsPlainNumber(texts[i])) return i;
  }
  return -1;
}

}  // namespace AutoMagnitude

// The boxes stay empty here because TableTexts is pure virtual and cannot be called from this
// constructor; Activate fills them. The dialog owns the widgets as their parent, and the vectors
// only point to them.
AutoMagnitudeDialog::AutoMagnitudeDialog(QWidget* parent, Param::TextSetting setting, int boxCount)
    : KivraDialog(parent, 0), setting_(setting) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setModal(true);
  Twips::UseDesignFont(this);
  for (int i = 0; i < boxCount; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtAutoMag%1").arg(i));
    txtAutoMag.push_back(box);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblLegende%1").arg(i));
    lblLegende.push_back(label);
  }
  const auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    return b;
  };
  cmdDefaultValues = button("cmdDefaultValues", Messages::Text(432));
  cmdOk = button("cmdOk", QStringLiteral("OK"));
  cmdCancel = button("cmdCancel", Messages::Text(297));
  connect(cmdDefaultValues, &QPushButton::clicked, this, &AutoMagnitudeDialog::cmdDefaultValuesClick);
  connect(cmdOk, &QPushButton::clicked, this, &AutoMagnitudeDialog::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &AutoMagnitudeDialog::cmdCancelClick);
}

QStringList AutoMagnitudeDialog::BoxTextsShown() const {
  QStringList texts;
  for (const QLineEdit* b : txtAutoMag) texts << b->text();
  return texts;
}

void AutoMagnitudeDialog::FillBoxes(const QStringList& texts) {
  // An empty list from TableTexts ends here too, leaving the boxes as they were.
  if (texts.size() != static_cast<qsizetype>(txtAutoMag.size())) return;
  for (size_t i = 0; i < txtAutoMag.size(); ++i) txtAutoMag[i]->setText(texts[static_cast<qsizetype>(i)]);
}

void AutoMagnitudeDialog::Activate() {
  SetToolTips(Param::Int(Param::Display_tooltips_help) == 1);
  FillBoxes(TableTexts(Param::Txt(setting_), false));
}

void AutoMagnitudeDialog::cmdDefaultValuesClick() {
  FillBoxes(TableTexts(Param::DefaultText(Param::Table::Text, setting_), true));
}

void AutoMagnitudeDialog::cmdOkClick() {
  const QStringList texts = BoxTextsShown();
  hide();
  // A decimal comma must be caught before the join: "6,5" in one of 14 boxes would make 15 pieces,
  // which BoxTexts refuses. On a bad box the setting and the flag stay untouched, though the
  // dialog is already hidden.
  if (AutoMagnitude::FirstBadBox(texts) >= 0) {
    System::ShowMessage(430, 0);
    return;
  }
  // Stored as typed: the chart reads each piece's leading number.
  Param::Txt(setting_) = texts.join(QLatin1Char(','));
  // Set even when the texts are unchanged; the pointer is null until SetRecomputeFlag supplies
  // one.
  if (recomputeNeeded_) *recomputeNeeded_ = -1;
}

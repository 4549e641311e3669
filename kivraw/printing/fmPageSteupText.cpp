/*
 * Edits the two text lines and the position that go with a printed page. FormActivate reads the
 * stored values into the controls, and showEvent runs it whenever the program shows the dialog, so
 * a caller only needs exec(). cmdOkClick alone writes them back; Clear empties the boxes and
 * Cancel leaves the settings as they are. An event filter on the two boxes selects their text when
 * they gain the focus.
 */
#include "printing/fmPageSteupText.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "chart/ChartTables.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/Twips.h"

namespace {
using Messages::Text;
// The longest line the boxes accept, in characters; a longer stored line is cut to it when
// FormActivate loads it.
constexpr int kLineLength = 60;
}  // namespace

fmPageSteupText::fmPageSteupText(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmPageSteupText"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 6);
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  // Without this a plain frame would not paint the red set in its palette.
  Shape1->setAutoFillBackground(true);
  QPalette red = Shape1->palette();
  red.setColor(QPalette::Window, QColor(255, 0, 0));
  Shape1->setPalette(red);
  auto* lines = new QVBoxLayout(Shape1);
  for (int k = 0; k < 2; ++k) {
    auto* box = new QLineEdit(Shape1);
    box->setObjectName(QStringLiteral("txtText(%1)").arg(k));
    box->setMaxLength(kLineLength);
    box->installEventFilter(this);
    lines->addWidget(box);
    txtText[static_cast<size_t>(k)] = box;
  }
  root->addWidget(Shape1);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(6, 0, 6, 0);
  // The three buttons share the dialog as parent, so Qt lets only one be checked at a time.
  for (int k = 0; k < 3; ++k) {
    auto* opt = new QRadioButton(this);
    opt->setObjectName(QStringLiteral("optTextPos(%1)").arg(k));
    row->addWidget(opt);
    optTextPos[static_cast<size_t>(k)] = opt;
  }
  root->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 0, 6, 0);
  buttons->addStretch();
  cmdClear = new QPushButton(this);
  cmdClear->setObjectName(QStringLiteral("cmdClear"));
  cmdOK = new QPushButton(this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel = new QPushButton(this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // Enter in a text line must not press a button, which an auto-default one would allow.
  for (QPushButton* b : {cmdClear, cmdOK, cmdCancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  root->addLayout(buttons);

  // Load: caption, options and buttons from the string table.
  setWindowTitle(Text(5266));
  optTextPos[0]->setText(Text(5267));
  optTextPos[1]->setText(Text(5268));
  optTextPos[2]->setText(Text(5269));
  cmdClear->setText(Text(5271));
  cmdOK->setText(QStringLiteral("OK"));
  cmdCancel->setText(Text(5270));
  connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClearClick(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOkClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
  const QSize hint = sizeHint();
  setFixedSize(std::max(Twips::ToPixelsX(4815), hint.width()), std::max(Twips::ToPixelsY(1650), hint.height()));
}

void fmPageSteupText::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show is the window coming back from being minimised: what
  // the user typed stays.
  if (!event->spontaneous()) FormActivate();
}

void fmPageSteupText::FormActivate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  auto tip = [tips](QWidget* w, int n) { w->setToolTip(tips ? Text(n) : QString()); };
  tip(txtText[0], 1597);
  tip(txtText[1], 1597);
  tip(optTextPos[0], 1594);
  tip(optTextPos[1], 1595);
  tip(optTextPos[2], 1596);
  tip(cmdClear, 1598);
  tip(cmdOK, 1599);
  tip(cmdCancel, 1593);
  const int16_t pos = Param::Int(Param::Page_setup_text_pos);
  // A stored position outside 0 to 2 would index past the three buttons, so it falls back to the
  // first: 5 checks button 0.
  optTextPos[pos >= 0 && pos <= 2 ? static_cast<size_t>(pos) : 0]->setChecked(true);
  txtText[0]->setText(Param::Txt(Param::Page_setup_text0));
  txtText[1]->setText(Param::Txt(Param::Page_setup_text1));
}

// Empties only the boxes; the stored lines change when OK is pressed.
void fmPageSteupText::cmdClearClick() {
  txtText[0]->clear();
  txtText[1]->clear();
}

void fmPageSteupText::cmdOkClick() {
  Param::Txt(Param::Page_setup_text0) = txtText[0]->text();
  Param::Txt(Param::Page_setup_text1) = txtText[1]->text();
  // One button is checked from FormActivate on, so if it is neither of the first two it is the
  // third, stored as 2.
  Param::Int(Param::Page_setup_text_pos) = optTextPos[0]->isChecked() ? 0 : optTextPos[1]->isChecked() ? 1 : 2;
  hide();
  done(QDialog::Accepted);
}

void fmPageSteupText::cmdCancelClick() {
  hide();
  done(QDialog::Rejected);
}

void fmPageSteupText::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cmdCancelClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool fmPageSteupText::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // Selecting is put off to the next turn of the event loop: when a mouse click brings the
    // focus, handling the press would otherwise place the cursor and drop the selection.
    if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, &QLineEdit::selectAll);
  }
  return QDialog::eventFilter(watched, event);
}

/*
 * Arranges fourteen magnitude boxes in three frames and lets a pair of buttons per frame shift all
 * limits of that frame by half a magnitude. The boxes, labels and main buttons come from
 * AutoMagnitudeDialog, and the constructor moves the boxes and labels into the frames. The step
 * buttons change only the box texts through StepBoxes. When a table yields no texts, TableTexts
 * falls back to built-in ones.
 */
#include "options/fmOptionsStarMag.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "settings/CommonDialogs.h"
#include "settings/StringTable.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"

namespace {
constexpr int kBoxes = 14;
// The label message of each box.
constexpr int kLabelMessages[kBoxes] = {433, 434, 435, 436, 437, 438, 439, 440, 441, 442, 443, 444, 759, 760};
}  // namespace

fmOptionsStarMag::fmOptionsStarMag(QWidget* parent) : AutoMagnitudeDialog(parent, Param::Automag_star, kBoxes) {
  setObjectName("fmOptionsStarMag");
  const auto frame = [&](const char* name, int message, int left, int top, int width, int height) {
    auto* f = new QGroupBox(Messages::Text(message), this);
    f->setObjectName(name);
    QFont bold = f->font();
    bold.setBold(true);
    f->setFont(bold);
    Twips::Place(f, left, top, width, height);
    return f;
  };
  fraSao = frame("fraSao", 445, 120, 120, 2775, 3735);
  fraGscUsnoDatabases = frame("fraGscUsnoDatabases", 446, 3000, 120, 2775, 2175);
  fraTycho2Databases = frame("fraTycho2Databases", 758, 3000, 2400, 2775, 1455);
  const auto row = [&](int box, QGroupBox* f, int line) {
    lblLegende[box]->setParent(f);
    lblLegende[box]->setText(Messages::Text(kLabelMessages[box]));
    Twips::Place(lblLegende[box], 120, 300 + line * 360, 1920, 285);
    txtAutoMag[box]->setParent(f);
    Twips::Place(txtAutoMag[box], 2070, 285 + line * 360, 585, 300);
    // Lets eventFilter see the box gaining focus.
    txtAutoMag[box]->installEventFilter(this);
  };
  for (int i = 0; i < 8; ++i) row(i, fraSao, i);
  for (int i = 8; i < 12; ++i) row(i, fraGscUsnoDatabases, i - 8);
  for (int i = 12; i < 14; ++i) row(i, fraTycho2Databases, i - 12);
  struct Step {
    const char* name;
    const char* caption;
    QGroupBox* frame;
    int first, last, rows;
    double step;
  };
  // The first and last box numbers are inclusive and must match the three loops above. The rows
  // value is the number of lines in the frame and only sets the height of the buttons.
  const Step steps[] = {{"cmdSp", "+", fraSao, 0, 7, 8, 0.5},          {"cmdSm", "-", fraSao, 0, 7, 8, -0.5},
                        {"Command5", "+", fraGscUsnoDatabases, 8, 11, 4, 0.5},
                        {"cmdGUm", "-", fraGscUsnoDatabases, 8, 11, 4, -0.5},
                        {"cmdTp", "+", fraTycho2Databases, 12, 13, 2, 0.5},
                        {"cmdTm", "-", fraTycho2Databases, 12, 13, 2, -0.5}};
  for (const Step& s : steps) {
    auto* b = new QPushButton(QLatin1String(s.caption), s.frame);
    b->setObjectName(s.name);
    QFont plain = b->font();
    plain.setBold(false);
    b->setFont(plain);
    // The buttons sit one line below the last box: with 8 rows at 300 + 8 * 360 = 3180, inside the
    // frame's height of 3735. Plus is on the left, minus on the right.
    Twips::Place(b, s.step > 0 ? 2070 : 2370, 300 + s.rows * 360, 285, 285);
    // Copied into locals so that the lambda holds its own values, since the steps array is gone
    // once the constructor returns.
    const int first = s.first, last = s.last;
    const double step = s.step;
    connect(b, &QPushButton::clicked, this, [this, first, last, step] { StepBoxes(first, last, step); });
  }
  // Children inherit the frame's bold font, so it is taken back from each of them and only the
  // frame titles stay bold.
  for (QGroupBox* f : {fraSao, fraGscUsnoDatabases, fraTycho2Databases}) {
    for (QWidget* w : f->findChildren<QWidget*>()) {
      QFont plain = w->font();
      plain.setBold(false);
      w->setFont(plain);
    }
  }
  Twips::Place(cmdDefaultValues, 120, 3960, 1500, 375);
  Twips::Place(cmdOk, 3480, 3960, 1095, 375);
  Twips::Place(cmdCancel, 4680, 3960, 1095, 375);
  setFixedSize(Twips::ToPixelsX(5895), Twips::ToPixelsY(4455));
  setWindowTitle(Messages::Text(431));
  NoAutoDefault();
}

fmOptionsStarMag& fmOptionsStarMag::Instance() {
  QPointer<fmOptionsStarMag>& p = WindowRegistry::Slot<fmOptionsStarMag>();
  if (!p) p = new fmOptionsStarMag(CommonDialogs::MainWindowWidget());
  return *p;
}

QStringList fmOptionsStarMag::TableTexts(const QString& table, bool defaults) const {
  const QStringList texts = AutoMagnitude::BoxTexts(table, kBoxes);
  // A table that cannot be split into boxes is replaced as a whole, by one built-in table for the
  // defaults and by another for the stored setting.
  if (!texts.isEmpty()) return texts;
  return AutoMagnitude::BoxTexts(defaults ? AutoMagnitude::kStarLiteralDefault : AutoMagnitude::kStarFallback, kBoxes);
}

void fmOptionsStarMag::SetToolTips(bool on) {
  for (QLineEdit* b : txtAutoMag) b->setToolTip(on ? Messages::Text(1196) : QString());
  cmdDefaultValues->setToolTip(on ? Messages::Text(1197) : QString());
  cmdOk->setToolTip(on ? Messages::Text(1198) : QString());
  cmdCancel->setToolTip(on ? Messages::Text(1199) : QString());
  if (on) return;
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
}

// Both ends are included. Only the texts change here, so the setting is not touched by a step.
void fmOptionsStarMag::StepBoxes(int first, int last, double step) {
  for (int i = first; i <= last; ++i) txtAutoMag[i]->setText(AutoMagnitude::Stepped(txtAutoMag[i]->text(), step));
}

bool fmOptionsStarMag::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (QLineEdit* b : txtAutoMag) {
      // The selection is queued because the mouse press that gave the focus is still being handled
      // and would place the cursor, undoing a selection made at once.
      if (b == watched) QMetaObject::invokeMethod(b, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
  }
  // The event is passed on, so the box still handles its focus normally.
  return AutoMagnitudeDialog::eventFilter(watched, event);
}

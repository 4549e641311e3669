/*
 * Edits the criteria that filter the tool window's list: name, number, eccentricity and magnitude,
 * each with a tick box and its inputs. Activate copies the settings of the shown kind into the
 * controls and Ok copies them back, both choosing the asteroid or the comet set by AcShownKind,
 * while Cancel just hides. In between, eventFilter watches the bound boxes: a text is remembered
 * when its box gets the focus and checked when the focus moves to another control of the dialog.
 * FocusText is shared by the bound boxes, so each box also carries its last accepted text in the
 * property kivraAccepted, which Ok falls back on.
 */
#include "asteroids/fmToolACfilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "asteroids/AcList.h"
#include "asteroids/ToolAC.h"
#include "asteroids/ToolACHost.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"

namespace {

constexpr int kFilterHelpContext = 18;

// A 32-bit asteroid number bound.
bool ReadNumberBound(const QString& text, int32_t* value) {
  // The text is read as 64 bits first, so a number too large for the setting is noticed instead of
  // wrapped: 3000000000 lies above 2147483647 and gives false. On failure `value` stays untouched.
  if (Util::IsIntegerText(text) == 0) return false;
  bool ok = false;
  const qlonglong v = text.toLongLong(&ok);
  if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

void Shade(QWidget* w, bool on) {
  w->setEnabled(on);
  if (auto* box = qobject_cast<QLineEdit*>(w)) {
    // The colour comes from the application's palette, not from the box's own, which may still
    // hold the grey of an earlier call.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    box->setPalette(p);
  }
}

}  // namespace

fmToolACfilter::fmToolACfilter(QWidget* parent) : KivraDialog(parent, kFilterHelpContext) {
  setObjectName(QStringLiteral("fmToolACfilter"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  setWindowTitle(Messages::Text(563));
  auto* column = new QVBoxLayout(this);
  const int captions[4] = {564, 645, 565, 646};
  const char* between[3] = {"<=  n  <=", "<=  e  <=", "<=  M  <="};
  QFont bold = font();
  bold.setBold(true);
  // Frame i holds criterion i, the index FilterClick takes. Only criteria 1 to 3 have a pair of
  // bounds, so their names and labels are read at i - 1: for i = 2 the boxes are txtE, named
  // txtE_0 and txtE_1, and the label is lblBetween[1].
  for (int i = 0; i < 4; ++i) {
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    // A reference to the array's slot, so the assignment below fills the member itself.
    auto*& check = chkFilter[static_cast<size_t>(i)];
    check = new QCheckBox(Messages::Text(captions[i]), frame);
    check->setObjectName(QStringLiteral("chkFilter_%1").arg(i));
    check->setFont(bold);
    grid->addWidget(check, 0, 0, 1, 3);
    // setChecked does not emit clicked, which is why Activate calls FilterClick itself after
    // setting the ticks.
    connect(check, &QCheckBox::clicked, this, [this, i] { FilterClick(i); });
    if (i == 0) {
      txtName = new QLineEdit(frame);
      txtName->setObjectName(QStringLiteral("txtName"));
      chkCase = new QCheckBox(Messages::Text(568), frame);
      chkCase->setObjectName(QStringLiteral("chkCase"));
      grid->addWidget(txtName, 1, 0, 1, 2);
      grid->addWidget(chkCase, 1, 2);
      txtName->installEventFilter(this);
    } else {
      auto& boxes = i == 1 ? txtNum : i == 2 ? txtE : txtMag;
      const char* names[3] = {"txtNum_%1", "txtE_%1", "txtMag_%1"};
      for (int b = 0; b < 2; ++b) {
        boxes[static_cast<size_t>(b)] = new QLineEdit(frame);
        boxes[static_cast<size_t>(b)]->setObjectName(QString::fromLatin1(names[i - 1]).arg(b));
        boxes[static_cast<size_t>(b)]->installEventFilter(this);
      }
      auto*& label = lblBetween[static_cast<size_t>(i - 1)];
      label = new QLabel(QString::fromLatin1(between[i - 1]), frame);
      label->setFont(bold);
      QPalette p = label->palette();
      p.setColor(QPalette::WindowText, QColor(128, 0, 0));
      label->setPalette(p);
      grid->addWidget(boxes[0], 1, 0);
      grid->addWidget(label, 1, 1, Qt::AlignCenter);
      grid->addWidget(boxes[1], 1, 2);
      if (i == 3) {
        chkAbsMag = new QCheckBox(Messages::Text(647), frame);
        chkAbsMag->setObjectName(QStringLiteral("chkAbsMag"));
        grid->addWidget(chkAbsMag, 2, 0, 1, 3);
      }
    }
    column->addWidget(frame);
  }
  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(Messages::Text(566), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  column->addLayout(buttons);
  connect(cmdOk, &QPushButton::clicked, this, &fmToolACfilter::Ok);
  connect(cmdCancel, &QPushButton::clicked, this, &fmToolACfilter::Cancel);
  NoAutoDefault();
  setFixedWidth(360);
}

void fmToolACfilter::Activate() {
  using namespace Param;
  // Whatever is not 1 counts as comets. Ok repeats this test, so the values go back to the set
  // they came from as long as AcShownKind stays the same.
  const bool asteroids = ToolAC::State().AcShownKind == 1;
  const auto on = [](int16_t v) { return Util::IsNonZero(v) == 1; };
  if (asteroids) {
    chkFilter[0]->setChecked(on(Int(Ac_filter_a_on_name)));
    txtName->setText(Txt(Ac_filter_a_name));
    chkCase->setChecked(on(Int(Ac_filter_a_name_case)));
    chkFilter[1]->setEnabled(true);
    lblBetween[0]->setEnabled(true);
    chkFilter[1]->setChecked(on(Int(Ac_filter_a_on_num)));
    txtNum[0]->setText(QString::number(Lng(Ac_filter_a_num1)));
    txtNum[1]->setText(QString::number(Lng(Ac_filter_a_num2)));
    chkFilter[2]->setChecked(on(Int(Ac_filter_a_on_exc)));
    txtE[0]->setText(ToolAC::DoubleText(Dbl(Ac_filter_a_exc1)));
    txtE[1]->setText(ToolAC::DoubleText(Dbl(Ac_filter_a_exc2)));
    chkFilter[3]->setChecked(on(Int(Ac_filter_a_on_mag)));
    txtMag[0]->setText(ToolAC::SingleText(Sng(Ac_filter_a_mag1)));
    txtMag[1]->setText(ToolAC::SingleText(Sng(Ac_filter_a_mag2)));
    chkAbsMag->setChecked(on(Int(Ac_filter_a_mag_abs)));
  } else {
    chkFilter[0]->setChecked(on(Int(Ac_filter_c_on_name)));
    txtName->setText(Txt(Ac_filter_c_name));
    chkCase->setChecked(on(Int(Ac_filter_c_name_case)));
    chkFilter[2]->setChecked(on(Int(Ac_filter_c_on_exc)));
    txtE[0]->setText(ToolAC::DoubleText(Dbl(Ac_filter_c_exc1)));
    txtE[1]->setText(ToolAC::DoubleText(Dbl(Ac_filter_c_exc2)));
    chkFilter[3]->setChecked(on(Int(Ac_filter_c_on_mag)));
    txtMag[0]->setText(ToolAC::SingleText(Sng(Ac_filter_c_mag1)));
    txtMag[1]->setText(ToolAC::SingleText(Sng(Ac_filter_c_mag2)));
    chkAbsMag->setChecked(on(Int(Ac_filter_c_mag_abs)));
  }
  for (int i = 0; i < 4; ++i) FilterClick(i);
  // This has to follow the loop above: chkFilter[1] may still be ticked from an asteroid showing,
  // and FilterClick(1) would then enable the number boxes again.
  if (!asteroids) {
    // Comets have no number criterion.
    chkFilter[1]->setChecked(false);
    chkFilter[1]->setEnabled(false);
    lblBetween[0]->setEnabled(false);
    for (QLineEdit* b : txtNum) {
      b->clear();
      Shade(b, false);
    }
  }
  // The loaded texts count as accepted. They are taken after the comet branch has emptied the
  // number boxes, so no text of an earlier showing stays behind in the property.
  for (const auto* boxes : {&txtNum, &txtE, &txtMag}) {
    for (QLineEdit* b : *boxes) b->setProperty("kivraAccepted", b->text());
  }
}

void fmToolACfilter::FilterClick(int index) {
  const bool on = chkFilter[static_cast<size_t>(index)]->isChecked();
  switch (index) {
    case 0:
      Shade(txtName, on);
      Shade(chkCase, on);
      break;
    case 1:
    case 2:
    case 3: {
      const auto& boxes = index == 1 ? txtNum : index == 2 ? txtE : txtMag;
      for (QLineEdit* b : boxes) Shade(b, on);
      Shade(lblBetween[static_cast<size_t>(index - 1)], on);
      if (index == 3) Shade(chkAbsMag, on);
      break;
    }
    default: break;
  }
}

// Every box that is neither a number nor an eccentricity box is reported as a magnitude, so
// txtName must not be passed in; eventFilter and Ok keep it out.
fmToolACfilter::Bound fmToolACfilter::KindOf(const QLineEdit* box) const {
  if (box == txtNum[0] || box == txtNum[1]) return Bound::Number;
  if (box == txtE[0] || box == txtE[1]) return Bound::Eccentricity;
  return Bound::Magnitude;
}

// Each bound is tested against the type of its setting: 32-bit integer, double or single. An empty
// number box does not fit, which is why Ok leaves these boxes out for comets, where Activate has
// cleared them.
bool fmToolACfilter::Fits(const QLineEdit* box) const {
  const QString text = box->text();
  switch (KindOf(box)) {
    case Bound::Number: {
      int32_t v = 0;
      return ReadNumberBound(text, &v);
    }
    case Bound::Eccentricity: return Util::IsDoubleText(text) != 0;
    case Bound::Magnitude: return Util::IsSingleText(text) != 0;
  }
  return false;
}

void fmToolACfilter::BoundGotFocus(QLineEdit* box) {
  FocusText = box->text();
  // Deferred to the next turn of the event loop: when a mouse click brings the focus, the press is
  // handled after the focus event and would drop a selection made here. With `box` as context the
  // call is dropped if the box is destroyed first.
  QTimer::singleShot(0, box, &QLineEdit::selectAll);
}

bool fmToolACfilter::ValidateBound(QLineEdit* box) {
  if (Fits(box)) return true;
  const Bound kind = KindOf(box);
  System::MessageBox message;
  message.title = Messages::Text(514);
  message.text = Messages::Text(kind == Bound::Number ? 648 : kind == Bound::Eccentricity ? 567 : 649);
  message.icon = System::Icon::Warning;
  System::Show(message);
  // FocusText must belong to this box by now: BoundGotFocus sets it on entry, and Ok sets it
  // before calling for a box that does not have the focus.
  box->setText(FocusText);
  return false;
}

void fmToolACfilter::Ok() {
  using namespace Param;
  const bool asteroids = ToolAC::State().AcShownKind == 1;
  // Enter confirms without leaving the box: every bound is checked here too.
  std::vector<QLineEdit*> bounds = {txtE[0], txtE[1], txtMag[0], txtMag[1]};
  if (asteroids) bounds.insert(bounds.begin(), {txtNum[0], txtNum[1]});
  // The bounds are checked before the first setting is written, so a refused one leaves the stored
  // filter as it was. Those of an unticked criterion are checked as well, because they are stored
  // too. Only the first misfit is reported; the rest wait for the next OK.
  for (QLineEdit* box : bounds) {
    if (Fits(box)) continue;
    // FocusText holds the text of the box entered last, so for another box the text to put back
    // comes from its own property.
    if (QApplication::focusWidget() != box) FocusText = box->property("kivraAccepted").toString();
    ValidateBound(box);
    box->setFocus();
    return;
  }
  const auto tick = [](const QCheckBox* c) -> int16_t { return c->isChecked() ? 1 : 0; };
  int32_t n1 = 0, n2 = 0;
  if (asteroids) {
    // The results need no test: Fits has already read both texts with this same function.
    ReadNumberBound(txtNum[0]->text(), &n1);
    ReadNumberBound(txtNum[1]->text(), &n2);
    Int(Ac_filter_a_on_name) = tick(chkFilter[0]);
    Txt(Ac_filter_a_name) = txtName->text();
    Int(Ac_filter_a_name_case) = tick(chkCase);
    Int(Ac_filter_a_on_num) = tick(chkFilter[1]);
    Lng(Ac_filter_a_num1) = n1;
    Lng(Ac_filter_a_num2) = n2;
    Int(Ac_filter_a_on_exc) = tick(chkFilter[2]);
    Dbl(Ac_filter_a_exc1) = Util::TextToDouble(txtE[0]->text());
    Dbl(Ac_filter_a_exc2) = Util::TextToDouble(txtE[1]->text());
    Int(Ac_filter_a_on_mag) = tick(chkFilter[3]);
    Sng(Ac_filter_a_mag1) = Util::TextToSingle(txtMag[0]->text());
    Sng(Ac_filter_a_mag2) = Util::TextToSingle(txtMag[1]->text());
    Int(Ac_filter_a_mag_abs) = tick(chkAbsMag);
  } else {
    // The comet set has no number settings, so the asteroids' stored number bounds are left alone
    // here.
    Int(Ac_filter_c_on_name) = tick(chkFilter[0]);
    Txt(Ac_filter_c_name) = txtName->text();
    Int(Ac_filter_c_name_case) = tick(chkCase);
    Int(Ac_filter_c_on_exc) = tick(chkFilter[2]);
    Dbl(Ac_filter_c_exc1) = Util::TextToDouble(txtE[0]->text());
    Dbl(Ac_filter_c_exc2) = Util::TextToDouble(txtE[1]->text());
    Int(Ac_filter_c_on_mag) = tick(chkFilter[3]);
    Sng(Ac_filter_c_mag1) = Util::TextToSingle(txtMag[0]->text());
    Sng(Ac_filter_c_mag2) = Util::TextToSingle(txtMag[1]->text());
    Int(Ac_filter_c_mag_abs) = tick(chkAbsMag);
  }
  hide();
}

void fmToolACfilter::Cancel() { hide(); }

void fmToolACfilter::keyPressEvent(QKeyEvent* event) {
  // A line edit passes Return on to its parent after handling it, so the key arrives here while
  // the focus is still in a box and its focus-out check has not run.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Ok();
    return;
  }
  KivraDialog::keyPressEvent(event);
}

bool fmToolACfilter::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && box != txtName) {
    if (event->type() == QEvent::FocusIn) {
      BoundGotFocus(box);
    } else if (event->type() == QEvent::FocusOut) {
      // Only when the focus goes to another control of this dialog.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Qt has already moved the focus when it delivers FocusOut, so this is the control that
      // receives it, or null when no widget of the program does.
      QWidget* next = QApplication::focusWidget();
      // A context menu or a switch to another window takes the focus only for a while; checking
      // then would interrupt an unfinished entry with a message.
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && next && next != box &&
          next->window() == this && isVisible()) {
        if (ValidateBound(box)) box->setProperty("kivraAccepted", box->text());
      }
    }
  } else if (box == txtName && event->type() == QEvent::FocusIn) {
    QTimer::singleShot(0, box, &QLineEdit::selectAll);
  }
  return KivraDialog::eventFilter(watched, event);
}

namespace ToolAC {
void ShowFilterDialog(QWidget* owner) {
  QPointer<fmToolACfilter>& dialog = WindowRegistry::Slot<fmToolACfilter>();
  // One dialog is kept and reused. The QPointer turns null when the dialog is destroyed, for
  // instance with its owner, and a new one is made then; `owner` matters only at that moment.
  if (!dialog) dialog = new fmToolACfilter(owner);
  CurrentToolHost().RunModal(*dialog);
}
}  // namespace ToolAC

/*
 * Edits the centre of the view and the size of its field, each as three whole numbers, in a window
 * that stays open beside the chart. Activate copies the settings into the boxes; Apply checks the
 * boxes, writes the settings, has the view accept them and recomputes the chart. A snapshot of the
 * thirteen settings of the last accepted view is kept apart from the window, and the Close button
 * puts it back, so values that were typed and refused do not stay in the settings. Closing by the
 * title bar instead records the window's place and that it was open.
 */
#include "mainwindow/fmField.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "chart/ChartCompute.h"
#include "chart/ChartHost.h"
#include "chart/ChartTables.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "mainwindow/DialogLogic.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Help.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"

namespace {

// The position in this table ties each setting to its slot in the snapshot, so taking and
// restoring must both use it. Four rows of three numbers make twelve; the thirteenth is
// De_negzero, which keeps the minus sign of a declination whose degrees are 0, as an integer zero
// has no sign.
constexpr Param::IntegerSetting kViewSettings[13] = {
    Param::Ra_h,      Param::Ra_m,      Param::Ra_s,      Param::De_d,      Param::De_m,
    Param::De_s,      Param::De_negzero, Param::Field_x_d, Param::Field_x_m, Param::Field_x_s,
    Param::Field_y_d, Param::Field_y_m, Param::Field_y_s};

// Instance and Exists share this slot, so both see the same window, and both see null once it has
// been destroyed.
QPointer<fmField>& InstancePointer() { return WindowRegistry::Slot<fmField>(); }

// Window colours of enabled and disabled boxes.
void SetBoxEnabled(QLineEdit* box, bool on) {
  box->setEnabled(on);
  QPalette p = box->palette();
  // The colour comes from the application's palette because the box's own Base has been
  // overwritten by an earlier call and would no longer give the normal colour back.
  p.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
  box->setPalette(p);
}

}  // namespace

namespace FieldDialog {

// Call it when the settings describe a view that was accepted: whatever they hold now is what
// RestoreAppliedFieldDefinition brings back later.
void TakeAppliedFieldDefinition() {
  for (size_t i = 0; i < 13; ++i) AppliedFieldDefinition()[i] = Param::Int(kViewSettings[i]);
  AppliedFieldDefinitionTaken() = true;
}

void RestoreAppliedFieldDefinition() {
  if (!AppliedFieldDefinitionTaken()) {
    // No view accepted yet: the one the chart shows.
    const auto& v = Global::ViewState();
    View::StoreCenterSettings(v.CentreRA, v.CentreDec);
    View::StoreFieldSettings(v.FieldWidth, v.FieldHeight);
    return;
  }
  for (size_t i = 0; i < 13; ++i) Param::Int(kViewSettings[i]) = AppliedFieldDefinition()[i];
}

void ShowFieldDialog(bool onTop) {
  fmField& f = fmField::Instance();
  // Shown at exit, it records its place and that it opens at the next start.
  Global::ToolWindowLoaded(Global::ToolWindow::Field, &f);
  // Changing a window flag makes Qt hide a visible window, so the call that shows it has to come
  // afterwards.
  f.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  System::ShowInFront(&f);
}

}  // namespace FieldDialog

fmField::fmField(QWidget* parent) : KivraDialog(parent, Help::kFieldDialog) {
  setObjectName("fmField");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(false);
  auto* grid = new QGridLayout(this);
  const auto box = [&](const char* name, int maxLength) {
    auto* b = new QLineEdit(this);
    b->setObjectName(name);
    // A maxLength of 0 means no limit of its own: the coordinate boxes pass 0, while the field
    // size boxes take 3 digits for degrees and 2 for minutes and seconds.
    if (maxLength > 0) b->setMaxLength(maxLength);
    b->setFixedWidth(44);
    SelectAllOnFocus(b);
    // The filter gives Enter its meaning in the boxes, see eventFilter.
    b->installEventFilter(this);
    return b;
  };
  const auto label = [&](const char* name, const QString& text, bool bold) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    if (bold) {
      QFont f = l->font();
      f.setBold(true);
      l->setFont(f);
    }
    return l;
  };
  lblRA = label("lblRA", QString(), true);
  lblDE = label("lblDE", QString(), true);
  LblFieldX = label("LblFieldX", QString(), true);
  LblFieldY = label("LblFieldY", QString(), true);
  txtRAh = box("txtRAh", 0);
  txtRAm = box("txtRAm", 0);
  txtRAs = box("txtRAs", 0);
  txtDEd = box("txtDEd", 0);
  txtDEm = box("txtDEm", 0);
  txtDEs = box("txtDEs", 0);
  txtFieldValueXd = box("txtFieldValueXd", 3);
  txtFieldValueXm = box("txtFieldValueXm", 2);
  txtFieldValueXs = box("txtFieldValueXs", 2);
  txtFieldValueYd = box("txtFieldValueYd", 3);
  txtFieldValueYm = box("txtFieldValueYm", 2);
  txtFieldValueYs = box("txtFieldValueYs", 2);
  // The unit labels of the Y row are members, unlike those of the other rows, because Activate
  // greys them together with that row when the field is square.
  lblFieldYd = label("lblFieldYd", QStringLiteral("°"), false);
  lblFieldYm = label("lblFieldYm", QStringLiteral("m"), false);
  lblFieldYs = label("lblFieldYs", QStringLiteral("s"), false);
  cmdFieldDefApply = new QPushButton(this);
  cmdFieldDefApply->setObjectName("cmdFieldDefApply");
  cmdFieldDefClose = new QPushButton(this);
  cmdFieldDefClose->setObjectName("cmdFieldDefClose");

  // Rows: unit labels above each row's boxes.
  QLabel* units[3][3];
  const char* unitText[4][3] = {{"h", "m", "s"}, {"°", "m", "s"}, {"°", "m", "s"}};
  QLineEdit* rows[4][3] = {{txtRAh, txtRAm, txtRAs},
                           {txtDEd, txtDEm, txtDEs},
                           {txtFieldValueXd, txtFieldValueXm, txtFieldValueXs},
                           {txtFieldValueYd, txtFieldValueYm, txtFieldValueYs}};
  QLabel* captions[4] = {lblRA, lblDE, LblFieldX, LblFieldY};
  // Each row of boxes takes two grid rows, the units in 2 * r and the caption with its boxes in 2
  // * r + 1: the X size (r = 2) has its units in row 4 and its boxes in row 5.
  for (int r = 0; r < 4; ++r) {
    grid->addWidget(captions[r], 2 * r + 1, 0);
    for (int c = 0; c < 3; ++c) {
      QLabel* u = r == 3 ? (c == 0 ? lblFieldYd : c == 1 ? lblFieldYm : lblFieldYs)
                         : new QLabel(QString::fromUtf8(unitText[r][c]), this);
      if (r < 3) units[r][c] = u;
      grid->addWidget(u, 2 * r, c + 1, Qt::AlignHCenter | Qt::AlignBottom);
      grid->addWidget(rows[r][c], 2 * r + 1, c + 1);
    }
  }
  (void)units;
  grid->addWidget(cmdFieldDefApply, 1, 4, 2, 1);
  grid->addWidget(cmdFieldDefClose, 5, 4, 2, 1);
  connect(cmdFieldDefApply, &QPushButton::clicked, this, &fmField::cmdFieldDefApplyClick);
  connect(cmdFieldDefClose, &QPushButton::clicked, this, &fmField::cmdFieldDefCloseClick);
  NoAutoDefault();
  // Comes last because it sets the texts of labels and buttons that must exist by then.
  Load();
}

fmField& fmField::Instance() {
  QPointer<fmField>& p = InstancePointer();
  if (!p) p = new fmField(Dialogs::MainWindowWidget());
  return *p;
}

// Asks without creating the window, which Instance would do.
bool fmField::Exists() { return !InstancePointer().isNull(); }

void fmField::Load() {
  // -1 means loaded; QueryUnload sets 0, and the next Activate then runs this again.
  loaded_ = -1;
  // The place is stored in twips and converted to pixels here; QueryUnload does the reverse.
  move(Twips::ToPixelsX(Param::Sng(Param::Field_left)),
       Twips::ToPixelsY(Param::Sng(Param::Field_top)));
  cmdFieldDefClose->setText(Messages::Text(119));
  cmdFieldDefApply->setText(Messages::Text(312));
  lblRA->setText(Messages::Text(120));
  lblDE->setText(Messages::Text(121));
  LblFieldX->setText(Messages::Text(122));
  LblFieldY->setText(Messages::Text(123));
  setWindowTitle(Messages::Text(124));
}

// The order is relied on elsewhere: the tool tips are messages 1019 + i, from 1019 for txtRAh to
// 1030 for txtFieldValueYs, and Enter finds the end of a row from i % 3.
std::array<QLineEdit*, 12> fmField::Boxes() const {
  return {txtRAh, txtRAm, txtRAs, txtDEd, txtDEm, txtDEs, txtFieldValueXd, txtFieldValueXm, txtFieldValueXs,
          txtFieldValueYd, txtFieldValueYm, txtFieldValueYs};
}

void fmField::Activate() {
  // After a title bar close the window returns to its recorded place with its texts read anew.
  if (loaded_ == 0) Load();
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  const auto boxes = Boxes();
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setToolTip(tips ? Messages::Text(1019 + static_cast<int>(i)) : QString());
  cmdFieldDefApply->setToolTip(tips ? Messages::Text(1043) : QString());
  cmdFieldDefClose->setToolTip(tips ? Messages::Text(1044) : QString());
  using namespace Param;
  txtRAh->setText(QString::number(Int(Ra_h)));
  txtRAm->setText(QString::number(Int(Ra_m)));
  txtRAs->setText(QString::number(Int(Ra_s)));
  // The minus is added by hand when the flag is set: degrees of 0 with the flag at 1 show as "-0",
  // which keeps the sign visible and lets Apply read it back.
  txtDEd->setText((Int(De_negzero) == 1 ? QStringLiteral("-") : QString()) + QString::number(Int(De_d)));
  txtDEm->setText(QString::number(Int(De_m)));
  txtDEs->setText(QString::number(Int(De_s)));
  txtFieldValueXd->setText(QString::number(Int(Field_x_d)));
  txtFieldValueXm->setText(QString::number(Int(Field_x_m)));
  txtFieldValueXs->setText(QString::number(Int(Field_x_s)));
  // For a square field the Y size follows the X size, so its boxes are emptied and disabled, and
  // Apply fills the Y settings from the X boxes.
  const bool square = Int(Field_square) != 0;
  for (QLineEdit* b : {txtFieldValueYd, txtFieldValueYm, txtFieldValueYs}) SetBoxEnabled(b, !square);
  if (square) {
    for (QLineEdit* b : {txtFieldValueYd, txtFieldValueYm, txtFieldValueYs}) b->clear();
  } else {
    txtFieldValueYd->setText(QString::number(Int(Field_y_d)));
    txtFieldValueYm->setText(QString::number(Int(Field_y_m)));
    txtFieldValueYs->setText(QString::number(Int(Field_y_s)));
  }
  for (QLabel* l : {LblFieldY, lblFieldYd, lblFieldYm, lblFieldYs}) l->setEnabled(!square);
  // A request of -1 puts the cursor into the first box of the X size. It is cleared at once below,
  // so it works for one activation.
  if (FieldDialog::FieldDialogRefresh() == -1) txtFieldValueXd->setFocus(Qt::OtherFocusReason);
  FieldDialog::FieldDialogRefresh() = 0;
}

void fmField::cmdFieldDefApplyClick() {
  using namespace Param;
  using DialogLogic::ReadFieldBox;
  const bool square = Int(Field_square) != 0;
  // A box that holds no number gets its range message, as a value out of range does.
  const std::pair<QLineEdit*, int16_t> boxes[] = {
      {txtRAh, 7},           {txtRAm, 8},           {txtRAs, 9},           {txtDEd, 10},
      {txtDEm, 11},          {txtDEs, 12},          {txtFieldValueXd, 13}, {txtFieldValueXm, 14},
      {txtFieldValueXs, 15}, {txtFieldValueYd, 13}, {txtFieldValueYm, 14}, {txtFieldValueYs, 15}};
  // All boxes are checked before the first setting is written, so a box that does not read leaves
  // the settings as they were. The Y boxes use the messages of the X boxes, 13 to 15.
  for (const auto& [box, message] : boxes) {
    // The Y boxes are empty and not used when the field is square, so they must not stop the
    // check.
    if (square && (box == txtFieldValueYd || box == txtFieldValueYm || box == txtFieldValueYs)) continue;
    if (!DialogLogic::FieldBoxReads(box->text())) {
      System::ShowMessage(message, 0);
      box->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // From here on the settings change. If the view is refused further down they keep the refused
  // values while the window stays open for a correction, and the Close button restores the last
  // accepted ones.
  Int(Ra_h) = ReadFieldBox(txtRAh->text());
  Int(Ra_m) = ReadFieldBox(txtRAm->text());
  Int(Ra_s) = ReadFieldBox(txtRAs->text());
  Int(De_d) = ReadFieldBox(txtDEd->text());
  Int(De_m) = ReadFieldBox(txtDEm->text());
  Int(De_s) = ReadFieldBox(txtDEs->text());
  // Has to follow the three declination settings, which it takes as input. The text is passed as
  // well because the sign is lost in the number: "-0" with 30 minutes is stored as 0 and 30, and
  // just the text still tells it from +0.
  Int(De_negzero) = DialogLogic::NegativeZeroFlag(txtDEd->text(), Int(De_d), Int(De_m), Int(De_s));
  Int(Field_x_d) = ReadFieldBox(txtFieldValueXd->text());
  Int(Field_x_m) = ReadFieldBox(txtFieldValueXm->text());
  Int(Field_x_s) = ReadFieldBox(txtFieldValueXs->text());
  // A square field of 2, 30, 0 in the X boxes is stored as 2, 30, 0 for Y too, so the Y settings
  // always hold a full size.
  Int(Field_y_d) = ReadFieldBox((square ? txtFieldValueXd : txtFieldValueYd)->text());
  Int(Field_y_m) = ReadFieldBox((square ? txtFieldValueXm : txtFieldValueYm)->text());
  Int(Field_y_s) = ReadFieldBox((square ? txtFieldValueXs : txtFieldValueYs)->text());
  // The view check takes the snapshot of an accepted view itself.
  if (View::ApplyViewSettings() == 0) return;
  // Reached when the view was accepted; a refused one has returned above without touching the
  // chart or the snapshot here.
  Global::RecomputeChart(0);
  FieldDialog::TakeAppliedFieldDefinition();
}

void fmField::cmdFieldDefCloseClick() {
  // Hiding does not send a close event, so QueryUnload does not run and the launch setting cleared
  // below stays 0.
  hide();
  Param::Int(Param::Field_displayed_at_launch) = 0;
  FieldDialog::RestoreAppliedFieldDefinition();
}

// Records the window as open for the next start, the opposite of the Close button, and leaves the
// view settings alone. Marking it as not loaded makes the next Activate run Load.
void fmField::QueryUnload() {
  loaded_ = 0;
  Param::Sng(Param::Field_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Field_left) = Twips::FromPixelsX(x());
  Param::Int(Param::Field_displayed_at_launch) = 1;
}

void fmField::closeEvent(QCloseEvent* event) {
  // The title-bar close unloads the window (it stays recorded as open).
  QueryUnload();
  event->accept();
  hide();
}

void fmField::keyPressEvent(QKeyEvent* event) {
  // FunctionKeyCommand gives the object name of a main window action, or null for a key that has
  // none. The key is accepted even if no such action is found, so it goes no further; a disabled
  // action ignores the trigger.
  if (const char* command = FunctionKeyCommand(event->key())) {
    event->accept();
    if (QWidget* main = Dialogs::MainWindowWidget()) {
      if (auto* a = main->findChild<QAction*>(QLatin1String(command))) a->trigger();
    }
    return;
  }
  KivraDialog::keyPressEvent(event);
}

bool fmField::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      const auto boxes = Boxes();
      for (size_t i = 0; i < boxes.size(); ++i) {
        // Example: Enter in txtRAm (i = 1) goes to box 2, Enter in txtDEs (i = 5, the last of its
        // row) goes to Apply. The last box of all, i = 11, also ends a row, so i + 1 never runs
        // past the array.
        if (boxes[i] != watched) continue;
        // Enter moves along the row, then to Apply; it never applies.
        QWidget* next = i % 3 == 2 ? static_cast<QWidget*>(cmdFieldDefApply) : boxes[i + 1];
        next->setFocus(Qt::TabFocusReason);
        // Stops the key here, so the dialog does not handle Enter as well.
        return true;
      }
    }
  }
  return KivraDialog::eventFilter(watched, event);
}

namespace FieldDialog {
namespace {

// The module's state, in one place for the whole run (fmField.h says what
// each part holds).
struct FieldDialogState {
  // All zeros at first, which is no accepted view; the values count once the flag below is true.
  std::array<int16_t, 13> appliedFieldDefinition{};
  bool appliedFieldDefinitionTaken = false;
};

FieldDialogState& FieldDialogModule() {
  // Created on first use, so the accessors below work whichever part of the program calls them
  // first.
  static FieldDialogState state;
  return state;
}

}  // namespace

// Both accessors return references into the one state, so an assignment through them changes what
// the Close button restores.
std::array<int16_t, 13>& AppliedFieldDefinition() { return FieldDialogModule().appliedFieldDefinition; }
bool& AppliedFieldDefinitionTaken() { return FieldDialogModule().appliedFieldDefinitionTaken; }

}  // namespace FieldDialog

/*
 * Runs the modal dialog that names a new asteroid or comet or renames an existing one, and
 * exchanges its data with the caller through the shared tool state. The caller sets the mode, and
 * for a rename the old name and number, before ShowAddDialog, which reuses one window, loads its
 * controls with Prepare and then runs it. Ok and Cancel write the outcome into that state and hide
 * the window, so the caller reads it once the modal run has returned.
 */
#include "asteroids/fmToolACadd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "asteroids/AcList.h"
#include "asteroids/ToolAC.h"
#include "asteroids/ToolACHost.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/WindowRegistry.h"

fmToolACadd::fmToolACadd(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmToolACadd"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  auto* grid = new QGridLayout(this);
  auto* kinds = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    optAorC[static_cast<size_t>(i)] = new QRadioButton(Messages::Text(516 + i), this);
    optAorC[static_cast<size_t>(i)]->setObjectName(QStringLiteral("optAorC_%1").arg(i));
    kinds->addWidget(optAorC[static_cast<size_t>(i)]);
    // toggled also fires when Prepare checks an option by code, which clicked would not. It fires
    // for the option going off as well, hence the test of `on`.
    connect(optAorC[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) KindClick(i);
    });
  }
  grid->addLayout(kinds, 0, 0, 1, 2);
  lblName = new QLabel(Messages::Text(518), this);
  lblName->setObjectName(QStringLiteral("lblName"));
  txtName = new QLineEdit(this);
  txtName->setObjectName(QStringLiteral("txtName"));
  txtName->setMaxLength(47);
  lblNumber = new QLabel(Messages::Text(638), this);
  lblNumber->setObjectName(QStringLiteral("lblNumber"));
  txtNumber = new QLineEdit(this);
  txtNumber->setObjectName(QStringLiteral("txtNumber"));
  grid->addWidget(lblName, 1, 0);
  grid->addWidget(txtName, 1, 1);
  grid->addWidget(lblNumber, 2, 0);
  grid->addWidget(txtNumber, 2, 1);
  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(Messages::Text(519), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // A button with autoDefault would take Enter for itself while it has the focus. Without it the
  // key reaches keyPressEvent.
  for (QPushButton* b : {cmdOk, cmdCancel}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  grid->addLayout(buttons, 3, 0, 1, 2);
  connect(cmdOk, &QPushButton::clicked, this, &fmToolACadd::Ok);
  connect(cmdCancel, &QPushButton::clicked, this, &fmToolACadd::Cancel);
  for (QLineEdit* b : {txtName, txtNumber}) b->installEventFilter(this);
  setFixedWidth(320);
}

void fmToolACadd::Prepare() {
  const auto& state = ToolAC::State();
  // A negative mode adds and leaves the two text boxes alone. Otherwise the object is renamed:
  // mode 0 is an asteroid, any other a comet, and the kind is locked.
  if (state.AcAddDialogMode < 0) {
    setWindowTitle(Messages::Text(515));
    for (QRadioButton* o : optAorC) o->setEnabled(true);
    optAorC[Param::Int(Param::Ac_mem_add_asteroid) == 1 ? 0 : 1]->setChecked(true);
  } else {
    optAorC[state.AcAddDialogMode != 0 ? 1 : 0]->setChecked(true);
    for (QRadioButton* o : optAorC) o->setEnabled(false);
    setWindowTitle(Messages::Text(542));
    txtName->setText(state.AcAddDialogOldName);
    txtNumber->setText(state.AcAddDialogOldNumber > 0 ? QString::number(state.AcAddDialogOldNumber) : QString());
  }
  // Called explicitly because toggled stays silent when the wanted option was already checked from
  // the last showing. It comes after the texts are set, so a comet ends with an empty number box.
  KindClick(optAorC[0]->isChecked() ? 0 : 1);
  txtName->setFocus();
  txtName->selectAll();
}

void fmToolACadd::KindClick(int index) {
  const bool asteroid = index == 0;
  txtNumber->setEnabled(asteroid);
  lblNumber->setEnabled(asteroid);
  if (!asteroid) txtNumber->clear();
}

void fmToolACadd::Ok() {
  auto& state = ToolAC::State();
  if (txtName->text().isEmpty()) {
    System::MessageBox box;
    box.title = Messages::Text(514);
    box.text = Messages::Text(520);
    box.icon = System::Icon::Warning;
    System::Show(box);
    state.AcAddDialogResult = 0;
    hide();
    return;
  }
  const bool asteroid = optAorC[0]->isChecked();
  // Callers test for exactly -1, as fmToolAC::Add does; 0 means nothing is to be done.
  state.AcAddDialogResult = -1;
  state.AcAddDialogAsteroid = asteroid ? -1 : 0;
  state.AcAddDialogName = txtName->text();
  state.AcAddDialogNumber = ToolAC::AddDialogNumber(txtNumber->text(), asteroid);
  Param::Int(Param::Ac_mem_add_asteroid) = asteroid ? 1 : 0;
  hide();
}

void fmToolACadd::Cancel() {
  ToolAC::State().AcAddDialogResult = 0;
  hide();
}

void fmToolACadd::keyPressEvent(QKeyEvent* event) {
  // Handled here because QDialog would answer Escape with its own reject, and Cancel would not run
  // to set the result.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Ok();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool fmToolACadd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // Delayed until the event loop runs again, since the mouse press that gave the focus would
    // otherwise drop the selection.
    if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, &QLineEdit::selectAll);
  }
  return QDialog::eventFilter(watched, event);
}

namespace ToolAC {

fmToolACadd& AddDialog(QWidget* parent) {
  // The QPointer turns null when the window is destroyed, so the next call builds a new one.
  // `parent` matters only then.
  QPointer<fmToolACadd>& dialog = WindowRegistry::Slot<fmToolACadd>();
  if (!dialog) dialog = new fmToolACadd(parent);
  return *dialog;
}

void ShowAddDialog(QWidget* parent) {
  fmToolACadd& dialog = AddDialog(parent);
  dialog.Prepare();
  CurrentToolHost().RunModal(dialog);
}

}  // namespace ToolAC

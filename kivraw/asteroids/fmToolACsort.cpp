/*
 * Lets the user pick one of six sort keys for the list of asteroids or comets. ShowSortDialog runs
 * a single reused dialog modally; Activate checks the button of the stored key, and Ok writes the
 * choice back. Both read AcShownKind to choose between the two settings, so it must not change
 * while the dialog is open. Ok and Cancel hide the window and leave their outcome in
 * AcSortDialogResult.
 */
#include "asteroids/fmToolACsort.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "asteroids/AcList.h"
#include "asteroids/ToolAC.h"
#include "asteroids/ToolACHost.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/WindowRegistry.h"

namespace {
constexpr int kSortHelpContext = 18;
}

fmToolACsort::fmToolACsort(QWidget* parent) : KivraDialog(parent, kSortHelpContext) {
  setObjectName(QStringLiteral("fmToolACsort"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  setWindowTitle(Messages::Text(651));
  fraSort = new QGroupBox(Messages::Text(652), this);
  auto* options = new QVBoxLayout(fraSort);
  // A button's index is the key stored in the settings, so reordering the buttons would change
  // what saved keys mean. The captions are the consecutive messages 653 to 658.
  for (int i = 0; i < 6; ++i) {
    optACsort[static_cast<size_t>(i)] = new QRadioButton(Messages::Text(653 + i), fraSort);
    optACsort[static_cast<size_t>(i)]->setObjectName(QStringLiteral("optACsort_%1").arg(i));
    options->addWidget(optACsort[static_cast<size_t>(i)]);
  }
  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(Messages::Text(659), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* column = new QVBoxLayout(this);
  column->addWidget(fraSort);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  column->addLayout(buttons);
  connect(cmdOk, &QPushButton::clicked, this, &fmToolACsort::Ok);
  connect(cmdCancel, &QPushButton::clicked, this, &fmToolACsort::Cancel);
  NoAutoDefault();
}

void fmToolACsort::Activate() {
  const bool asteroids = ToolAC::State().AcShownKind == 1;
  // Set on every activation, because the same dialog serves both kinds.
  optACsort[ToolAC::kSortNumber]->setEnabled(asteroids);
  const int16_t key = asteroids ? Param::Int(Param::AC_a_sort) : Param::Int(Param::Ac_c_sort);
  // A stored key of 7, say, falls back to kSortNone, which keeps the array index in range.
  int shown = key >= 0 && key <= 5 ? static_cast<int>(key) : static_cast<int>(ToolAC::kSortNone);
  // Otherwise a comet setting holding kSortNumber would check a disabled button.
  if (!asteroids && shown == ToolAC::kSortNumber) shown = ToolAC::kSortNone;
  optACsort[static_cast<size_t>(shown)]->setChecked(true);
}

void fmToolACsort::Ok() {
  int16_t key = ToolAC::kSortNone;
  for (int i = 0; i < 6; ++i) {
    if (optACsort[static_cast<size_t>(i)]->isChecked()) {
      key = static_cast<int16_t>(i);
      break;
    }
  }
  if (ToolAC::State().AcShownKind == 1) Param::Int(Param::AC_a_sort) = key;
  else Param::Int(Param::Ac_c_sort) = key;
  hide();
  ToolAC::State().AcSortDialogResult = -1;
}

void fmToolACsort::Cancel() {
  hide();
  ToolAC::State().AcSortDialogResult = 0;
}

void fmToolACsort::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Ok();
    return;
  }
  KivraDialog::keyPressEvent(event);
}

namespace ToolAC {
void ShowSortDialog(QWidget* owner) {
  QPointer<fmToolACsort>& dialog = WindowRegistry::Slot<fmToolACsort>();
  // The QPointer turns null when the dialog is destroyed, for instance along with its parent, and
  // a new one is then made. While it lives, a different owner passed here is ignored.
  if (!dialog) dialog = new fmToolACsort(owner);
  CurrentToolHost().RunModal(*dialog);
}
}  // namespace ToolAC

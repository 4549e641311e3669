/*
 * Asks one question with four answers on behalf of four commands, the mode in the shared state
 * selecting the wording and the setting that remembers the answer. The mode must be set before
 * ShowScopeDialog runs the window, since Activate reads it to fill the labels and Ok reads it
 * again to pick the setting to write. Cancel changes only the result.
 */
#include "asteroids/fmToolACselect.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "asteroids/ToolAC.h"
#include "asteroids/ToolACHost.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/WindowRegistry.h"

namespace {

constexpr int kSelectHelpContext = 18;

// Message numbers of the window title and the question, and the setting that keeps the last answer
// for one mode.
struct ScopeMode {
  int caption, question;
  Param::IntegerSetting setting;
};
// Modes 1 Clear, 2 Position All, 3 Position None, 4 Trajectory None.
const ScopeMode kModes[] = {
    {585, 595, Param::Ac_clear_index},
    {602, 603, Param::Ac_display_all_index},
    {604, 605, Param::Ac_display_none_index},
    {850, 851, Param::Ac_trajectory_none_index},
};

// Maps the 1-based mode to its row: mode 3 gives kModes[2], with caption 604 and question 605. Any
// other mode, such as 0 or 5, gives null, which callers must test.
const ScopeMode* ModeOf(int16_t mode) { return mode >= 1 && mode <= 4 ? &kModes[mode - 1] : nullptr; }

}  // namespace

fmToolACselect::fmToolACselect(QWidget* parent) : KivraDialog(parent, kSelectHelpContext) {
  setObjectName(QStringLiteral("fmToolACselect"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  auto* column = new QVBoxLayout(this);
  lblClear = new QLabel(this);
  lblClear->setObjectName(QStringLiteral("lblClear"));
  column->addWidget(lblClear);
  for (int i = 0; i < 4; ++i) {
    // The index is both the offset from message 591 and the number saved as the choice, so
    // reordering the buttons would change the meaning of saved settings.
    optClear[static_cast<size_t>(i)] = new QRadioButton(Messages::Text(591 + i), this);
    optClear[static_cast<size_t>(i)]->setObjectName(QStringLiteral("optClear_%1").arg(i));
    column->addWidget(optClear[static_cast<size_t>(i)]);
  }
  cmdSelectOk = new QPushButton(QStringLiteral("OK"), this);
  cmdSelectOk->setObjectName(QStringLiteral("cmdSelectOk"));
  cmdSelectCancel = new QPushButton(Messages::Text(596), this);
  cmdSelectCancel->setObjectName(QStringLiteral("cmdSelectCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSelectOk);
  buttons->addWidget(cmdSelectCancel);
  column->addLayout(buttons);
  connect(cmdSelectOk, &QPushButton::clicked, this, &fmToolACselect::Ok);
  connect(cmdSelectCancel, &QPushButton::clicked, this, &fmToolACselect::Cancel);
  NoAutoDefault();
}

void fmToolACselect::Activate() {
  if (const ScopeMode* m = ModeOf(ToolAC::State().AcScopeDialogMode)) {
    setWindowTitle(Messages::Text(m->caption));
    lblClear->setText(Messages::Text(m->question));
    const int16_t choice = Param::Int(m->setting);
    // A stored value outside 0 to 3 leaves the buttons as they were. Checking one clears the
    // others, as radio buttons of one parent exclude each other.
    if (choice >= 0 && choice <= 3) optClear[static_cast<size_t>(choice)]->setChecked(true);
  }
  cmdSelectOk->setFocus();
}

void fmToolACselect::Ok() {
  auto& state = ToolAC::State();
  if (const ScopeMode* m = ModeOf(state.AcScopeDialogMode)) {
    // Stays 0, the first option, when no button is checked.
    int16_t choice = 0;
    for (int i = 0; i < 4; ++i) {
      if (optClear[static_cast<size_t>(i)]->isChecked()) {
        choice = static_cast<int16_t>(i);
        break;
      }
    }
    Param::Int(m->setting) = choice;
    state.AcScopeChoice = choice;
  }
  // Set even when the mode is unknown; in that case neither the setting nor AcScopeChoice is
  // written.
  state.AcScopeDialogResult = -1;
  hide();
}

void fmToolACselect::Cancel() {
  ToolAC::State().AcScopeDialogResult = 0;
  hide();
}

namespace ToolAC {
void ShowScopeDialog(QWidget* owner) {
  QPointer<fmToolACselect>& dialog = WindowRegistry::Slot<fmToolACselect>();
  if (!dialog) dialog = new fmToolACselect(owner);
  // Closed by its title bar the dialog answers nothing: the previous OK must
  // not stand for this one.
  State().AcScopeDialogResult = 0;
  CurrentToolHost().RunModal(*dialog);
}
}  // namespace ToolAC

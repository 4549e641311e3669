/*
 * Edits a search text and its case switch, both held in the settings. ShowSearchDialog builds the
 * window on first use and runs it modally. Activate loads the settings into the controls, Ok
 * writes them back and sets the result to -1, and Cancel sets it to 0 and leaves the settings
 * alone. Because the window is only hidden, that reload is what drops text typed before a Cancel.
 */
#include "asteroids/fmToolACsearch.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "asteroids/ToolAC.h"
#include "asteroids/ToolACHost.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/WindowRegistry.h"

namespace {
constexpr int kSearchHelpContext = 18;
}

fmToolACsearch::fmToolACsearch(QWidget* parent) : KivraDialog(parent, kSearchHelpContext) {
  setObjectName(QStringLiteral("fmToolACsearch"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  setWindowTitle(Messages::Text(569));
  txtName = new QLineEdit(this);
  txtName->setObjectName(QStringLiteral("txtName"));
  chkCase = new QCheckBox(Messages::Text(568), this);
  chkCase->setObjectName(QStringLiteral("chkCase"));
  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(Messages::Text(566), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(txtName, 0, 0, 1, 3);
  grid->addWidget(chkCase, 1, 0);
  grid->addWidget(cmdOk, 1, 1);
  grid->addWidget(cmdCancel, 1, 2);
  connect(cmdOk, &QPushButton::clicked, this, &fmToolACsearch::Ok);
  connect(cmdCancel, &QPushButton::clicked, this, &fmToolACsearch::Cancel);
  SelectAllOnFocus(txtName);
  NoAutoDefault();
  // Wide enough for the check box's caption at any text scale.
  setFixedWidth(std::max(300, sizeHint().width()));
}

// Only a stored 1 ticks the box; a stored 2, for example, shows it clear, and Ok would then save
// 0.
void fmToolACsearch::Activate() {
  chkCase->setChecked(Param::Int(Param::Ac_search_case) == 1);
  txtName->setText(Param::Txt(Param::Ac_search_str));
  txtName->setFocus();
  txtName->selectAll();
}

void fmToolACsearch::Ok() {
  Param::Int(Param::Ac_search_case) = chkCase->isChecked() ? 1 : 0;
  Param::Txt(Param::Ac_search_str) = txtName->text();
  ToolAC::State().AcSearchDialogResult = -1;
  hide();
}

void fmToolACsearch::Cancel() {
  ToolAC::State().AcSearchDialogResult = 0;
  hide();
}

// Either Enter key accepts the dialog, and returning here keeps the base class from handling the
// same key again.
void fmToolACsearch::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Ok();
    return;
  }
  KivraDialog::keyPressEvent(event);
}

namespace ToolAC {
void ShowSearchDialog(QWidget* owner) {
  // The QPointer turns null when the window is destroyed, for instance along with its owner, so
  // the next call builds a new one. An owner passed while the window exists is not used.
  QPointer<fmToolACsearch>& dialog = WindowRegistry::Slot<fmToolACsearch>();
  if (!dialog) dialog = new fmToolACsearch(owner);
  CurrentToolHost().RunModal(*dialog);
}
}  // namespace ToolAC

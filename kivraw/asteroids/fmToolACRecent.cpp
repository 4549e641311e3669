/*
 * Offers the remembered import sources of one category in a modal list and hands the choice back
 * through the shared state RecentPicker(). AcRecentCategory must be set before ShowRecentPicker
 * runs, since Activate reads it to title and fill the list. Ok and Cancel just hide the dialog, so
 * the caller reads the outcome from AcRecentText and AcRecentFormat, where an empty text with
 * format -1 means nothing was chosen. The dialog object is kept in a WindowRegistry slot and
 * reused, so its list is rebuilt at each activation.
 */
#include "asteroids/fmToolACRecent.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "asteroids/RecentSources.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/WindowRegistry.h"

namespace {

// The help context of the import dialog and its pickers.
constexpr int kRecentHelpContext = 0;
// The format positions of the default addresses: TheSky for asteroids, MPC
// for comets.
constexpr int16_t kAsteroidDefaultFormat = 3;
constexpr int16_t kCometDefaultFormat = 1;

}  // namespace

fmToolACRecent::fmToolACRecent(QWidget* parent) : KivraDialog(parent, kRecentHelpContext) {
  setObjectName(QStringLiteral("fmToolACRecent"));
  lstRecent = new QListWidget(this);
  lstRecent->setObjectName(QStringLiteral("lstRecent"));
  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(Messages::Text(519), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdReset = new QPushButton(QStringLiteral("Reset"), this);
  cmdReset->setObjectName(QStringLiteral("cmdReset"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdReset);
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lstRecent);
  layout->addLayout(buttons);
  resize(520, 280);
  NoAutoDefault();
  connect(cmdOk, &QPushButton::clicked, this, &fmToolACRecent::Ok);
  connect(cmdCancel, &QPushButton::clicked, this, &fmToolACRecent::Cancel);
  connect(cmdReset, &QPushButton::clicked, this, &fmToolACRecent::Reset);
  connect(lstRecent, &QListWidget::itemDoubleClicked, this, &fmToolACRecent::Ok);
}

void fmToolACRecent::Activate() {
  const int category = ToolAC::RecentPicker().AcRecentCategory;
  // Category 1 takes message 688. A category out of range keeps the previous title, and FillList
  // then leaves the list empty.
  if (category >= 1 && category <= ToolAC::kRecentCategories) setWindowTitle(Messages::Text(687 + category));
  FillList();
}

// RecentFormats runs parallel to the rows: Ok looks up the format by row number, so both are
// cleared together and an entry skipped in one must be skipped in the other.
void fmToolACRecent::FillList() {
  lstRecent->clear();
  RecentFormats.clear();
  const int category = ToolAC::RecentPicker().AcRecentCategory;
  if (category < 1 || category > ToolAC::kRecentCategories) return;
  const ToolAC::RecentLists lists = ToolAC::ReadRecentSources(ToolAC::RecentSourcesPath());
  for (const ToolAC::RecentEntry& e : lists[static_cast<size_t>(category - 1)]) {
    if (e.text.isEmpty()) continue;
    lstRecent->addItem(e.text);
    RecentFormats.push_back(e.format);
  }
  // An address category never stays empty: the default address of its kind
  // is offered and recorded. (The program has no Web site of its own whose
  // address could be offered beside it.)
  const char* code = ToolAC::kRecentCodes[static_cast<size_t>(category - 1)];
  // Both flags stay false for the other categories, whose list may remain empty.
  const bool asteroidUrls = qstrcmp(code, "AURL") == 0, cometUrls = qstrcmp(code, "CURL") == 0;
  if (lstRecent->count() == 0 && (asteroidUrls || cometUrls)) {
    const QString address = ToolAC::DefaultAddress(asteroidUrls ? 1 : 0);
    const int16_t format = asteroidUrls ? kAsteroidDefaultFormat : kCometDefaultFormat;
    if (!address.isEmpty()) {
      lstRecent->addItem(address);
      RecentFormats.push_back(format);
      ToolAC::AddRecentSource(QString::fromLatin1(code), address, format);
    }
  }
  if (lstRecent->count() > 0) {
    lstRecent->setFocus();
    lstRecent->setCurrentRow(0);
  }
}

void fmToolACRecent::Ok() {
  ToolAC::RecentPickerState& s = ToolAC::RecentPicker();
  const int row = lstRecent->currentRow();
  // A current row can be deselected with Ctrl+click, so being current is not enough; without a
  // selection the result is the same as after Cancel.
  if (row >= 0 && lstRecent->currentItem() && lstRecent->currentItem()->isSelected()) {
    s.AcRecentText = lstRecent->item(row)->text();
    s.AcRecentFormat = RecentFormats[static_cast<size_t>(row)];
  } else {
    s.AcRecentText.clear();
    s.AcRecentFormat = -1;
  }
  hide();
}

void fmToolACRecent::Cancel() {
  ToolAC::RecentPicker().AcRecentText.clear();
  ToolAC::RecentPicker().AcRecentFormat = -1;
  hide();
}

void fmToolACRecent::Reset() {
  System::MessageBox box;
  box.title = Messages::Text(894);
  box.text = Messages::Text(893);
  box.buttons = System::Buttons::YesNo;
  if (System::Show(box) != System::Answer::Yes) return;
  // With an error code, remove reports a failure instead of throwing. The refill shows whatever
  // remains, and an emptied address category gets its default back at once.
  std::error_code ignored;
  std::filesystem::remove(ToolAC::RecentSourcesPath(), ignored);
  FillList();
}

namespace ToolAC {

// The reference lets a caller assign another runner, which then serves all later calls.
std::function<void(QDialog&)>& ModalRunner() {
  static std::function<void(QDialog&)> runner = [](QDialog& dialog) { dialog.exec(); };
  return runner;
}

fmToolACRecent& RecentDialog(QWidget* parent) {
  // The QPointer turns null when the dialog is destroyed, for instance with its parent, and the
  // next call creates a new one. While a dialog exists, `parent` is ignored.
  QPointer<fmToolACRecent>& dialog = WindowRegistry::Slot<fmToolACRecent>();
  if (!dialog) dialog = new fmToolACRecent(parent);
  return *dialog;
}

void ShowRecentPicker(QWidget* parent) {
  fmToolACRecent& dialog = RecentDialog(parent);
  dialog.setModal(true);
  ModalRunner()(dialog);
}

QString DefaultAddress(int16_t asteroids) {
  return Param::DefaultText(Param::Table::Text, asteroids ? Param::Ac_imp_a_url : Param::Ac_imp_c_url);
}

}  // namespace ToolAC

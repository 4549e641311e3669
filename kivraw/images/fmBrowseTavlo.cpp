// fmBrowseTavlo: the atlas image browser.
#include "images/fmBrowseTavlo.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "chart/ChartHost.h"
#include "helvo/helvo_catalogs.h"
#include "helvo/helvo_chart.h"
#include "images/TavloPicture.h"
#include "objectinfo/Find.h"
#include "objectinfo/FindSearch.h"
#include "objectinfo/InfoText.h"
#include "platform/text/cp1252.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"

namespace {

QPointer<fmBrowseTavlo>& BrowseTavloWindow() { return WindowRegistry::Slot<fmBrowseTavlo>(); }

// The catalogue library takes plain char strings, so window text is converted to code page 1252
// before it is passed on.
std::string BrowseAnsi(const QString& text) { return platform::Utf8ToCp1252(text.toStdString()); }

// Twips of the form's layout to pixels at 96 dpi.

}  // namespace

fmBrowseTavlo& fmBrowseTavlo::Instance() {
  // The slot is filled only after the constructor returns, so IsLoaded is still false while the
  // lists are being filled for the first time.
  if (!BrowseTavloWindow()) BrowseTavloWindow() = new fmBrowseTavlo();
  return *BrowseTavloWindow();
}

bool fmBrowseTavlo::IsLoaded() { return BrowseTavloWindow() != nullptr; }

fmBrowseTavlo::fmBrowseTavlo(QWidget* parent) : KivraDialog(parent, 75) {
  setObjectName(QStringLiteral("fmBrowseTavlo"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setWindowTitle(Messages::Text(5045));
  setFixedSize(Twips::ToPixelsX(4785), Twips::ToPixelsY(4035));
  lstTavloName_ = new QListWidget(this);
  lstTavloName_->setObjectName(QStringLiteral("lstTavloName"));
  Twips::Place(lstTavloName_, 120, 120, 3135, 3375);
  txtTavloNumber_ = new QLineEdit(this);
  txtTavloNumber_->setObjectName(QStringLiteral("txtTavloNumber"));
  txtTavloNumber_->setGeometry(Twips::ToPixelsX(3360), Twips::ToPixelsY(120), Twips::ToPixelsX(1335),
                               Twips::ToPixelsY(285) + 2);
  lstTavlopredef_ = new QListWidget(this);
  lstTavlopredef_->setObjectName(QStringLiteral("lstTavlopredef"));
  Twips::Place(lstTavlopredef_, 3360, 480, 1335, 2985);
  // Lets eventFilter see Return before the list handles it.
  lstTavlopredef_->installEventFilter(this);
  cmdDisplayTavloatlasImage_ = new QPushButton(Messages::Text(5047), this);
  cmdDisplayTavloatlasImage_->setObjectName(QStringLiteral("cmdDisplayTavloatlasImage"));
  Twips::Place(cmdDisplayTavloatlasImage_, 2760, 3600, 915, 375);
  cmdClose_ = new QPushButton(Messages::Text(5046), this);
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  Twips::Place(cmdClose_, 3720, 3600, 975, 375);

  const QStringList& names = Find::AtlasCatalogueNames();
  lstTavloName_->addItems(names.mid(1));  // the first entry is the free designation of the find window
  connect(lstTavloName_, &QListWidget::currentRowChanged, this, [this] { lstTavloNameClick(); });
  connect(txtTavloNumber_, &QLineEdit::textChanged, this, [this] { txtTavloNumberChange(); });
  connect(lstTavlopredef_, &QListWidget::itemDoubleClicked, this, [this] { cmdDisplayTavloatlasImageClick(); });
  connect(cmdDisplayTavloatlasImage_, &QPushButton::clicked, this, [this] { cmdDisplayTavloatlasImageClick(); });
  connect(cmdClose_, &QPushButton::clicked, this, [this] { hide(); });
  // The connections above must exist by now: this change of row runs lstTavloNameClick, which
  // fills the designation list for the first catalogue.
  lstTavloName_->setCurrentRow(0);
  if (lstTavlopredef_->count() > 0) lstTavlopredef_->setCurrentRow(0);
}

fmBrowseTavlo::~fmBrowseTavlo() {
  // After closeEvent the slot may already hold a newer window, which the comparison leaves in
  // place.
  if (BrowseTavloWindow() == this) BrowseTavloWindow() = nullptr;
}

// The library writes its answer into one shared buffer and reports the number of entries in count;
// SplitDesignations then cuts the buffer into texts. An empty prefix is what lstTavloNameClick
// passes for a whole catalogue.
bool fmBrowseTavlo::FillDesignations(const QString& catalogue, const QString& prefix) {
  int16_t count = 0;
  // The converted texts are held in named strings so that the pointers given to the query stay
  // valid throughout the call.
  const std::string name = BrowseAnsi(catalogue);
  const std::string filter = BrowseAnsi(prefix);
  // A negative result leaves before the list widget is touched.
  if (QueryTavloObjectList(name.c_str(), Find::LanguageIsEnglish(), &count, Find::AtlasDesignationList().data(),
                           Find::kAtlasDesignationCapacity, filter.c_str()) < 0) {
    return false;
  }
  const QStringList designations =
      Find::SplitDesignations(Find::AtlasDesignationList().data(), Find::kAtlasDesignationCapacity, count);
  lstTavlopredef_->clear();
  lstTavlopredef_->addItems(designations);
  if (!designations.isEmpty()) lstTavlopredef_->setCurrentRow(0);
  return true;
}

// Switches between two ways of choosing. For the NGC catalogue the user types a number and the
// list waits for it; for the others the number box is locked and the list is filled at once.
void fmBrowseTavlo::lstTavloNameClick() {
  // Paints now, because the query below holds up the event loop until it is done.
  repaint();
  const QListWidgetItem* item = lstTavloName_->currentItem();
  if (!item || item->text() == Find::kAtlasNgc) {
    lstTavlopredef_->clear();
    lstTavlopredef_->setEnabled(false);
    txtTavloNumber_->setEnabled(true);
    txtTavloNumber_->setFocus(Qt::OtherFocusReason);
    return;
  }
  setCursor(Qt::WaitCursor);
  System::ShowStatus(6);
  lstTavlopredef_->setEnabled(true);
  {
    // Empties the box without running txtTavloNumberChange.
    const QSignalBlocker quiet(txtTavloNumber_);
    txtTavloNumber_->clear();
  }
  txtTavloNumber_->setEnabled(false);
  if (!FillDesignations(item->text(), QString())) return;
  unsetCursor();
  System::ShowStatus(1);
}

// Runs at each edit and uses the typed text as the filter of a new query, so the list follows the
// typing.
void fmBrowseTavlo::txtTavloNumberChange() {
  const QListWidgetItem* item = lstTavloName_->currentItem();
  if (!item || item->text() != Find::kAtlasNgc) return;
  // An empty filter is not sent to the library; the list returns to the empty, disabled state that
  // lstTavloNameClick leaves for this catalogue.
  if (txtTavloNumber_->text().isEmpty()) {
    lstTavlopredef_->clear();
    lstTavlopredef_->setEnabled(false);
    return;
  }
  setCursor(Qt::WaitCursor);
  System::ShowStatus(6);
  lstTavlopredef_->setEnabled(true);
  if (!FillDesignations(Find::kAtlasNgc, txtTavloNumber_->text())) return;
  // With no match the list is disabled, which cmdDisplayTavloatlasImageClick reads as nothing
  // chosen.
  if (lstTavlopredef_->count() < 1) lstTavlopredef_->setEnabled(false);
  unsetCursor();
  System::ShowStatus(1);
}

// Works in three stages: the choice becomes a search text, the search gives a position, and the
// catalogue entry at that position gives the image name. Each stage that fails reports it and
// returns, so the picture is opened only when all three succeed.
void fmBrowseTavlo::cmdDisplayTavloatlasImageClick() {
  const QListWidgetItem* catalogueItem = lstTavloName_->currentItem();
  const QListWidgetItem* designationItem = lstTavlopredef_->currentItem();
  // A disabled list counts as no choice, even if it still has a current row.
  const QString designation = designationItem && lstTavlopredef_->isEnabled() ? designationItem->text() : QString();
  const auto focusList = [this] {
    if (lstTavlopredef_->isEnabled()) lstTavlopredef_->setFocus(Qt::OtherFocusReason);
  };
  std::string freeText, catalogue, listed;
  if (catalogueItem && catalogueItem->text() == Find::kAtlasNgc) {
    if (designation.isEmpty()) {
      // Message 89 means nothing was typed; 90 means a number was typed but no designation is
      // chosen for it.
      System::ShowMessage(txtTavloNumber_->text().isEmpty() ? 89 : 90, 0);
      if (lstTavlopredef_->isEnabled()) {
        lstTavlopredef_->setFocus(Qt::OtherFocusReason);
      } else {
        txtTavloNumber_->setFocus(Qt::OtherFocusReason);
      }
      return;
    }
    System::ShowStatus(10);
    catalogue = BrowseAnsi(Find::kAtlasNgc);
    listed = BrowseAnsi(designation);
  } else if (catalogueItem) {
    if (designation.isEmpty()) {
      System::ShowMessage(91, 0);
      focusList();
      return;
    }
    catalogue = BrowseAnsi(catalogueItem->text());
    listed = BrowseAnsi(designation);
  } else {
    if (txtTavloNumber_->text().isEmpty()) {
      System::ShowMessage(91, 0);
      focusList();
      return;
    }
    // Without a catalogue the typed text is searched by itself, and catalogue and listed stay
    // empty.
    freeText = BrowseAnsi(txtTavloNumber_->text());
  }
  setCursor(Qt::WaitCursor);
  double ra = 0, dec = 0;
  int16_t message = 0;
  const int16_t found = SearchTavloobject(freeText.c_str(), catalogue.c_str(), listed.c_str(),
                                          Find::LanguageIsEnglish(), &ra, &dec, &message);
  System::ShowStatus(1);
  unsetCursor();
  if (found < 0) {
    System::ShowMessage(92, 0);
    focusList();
    return;
  }
  // The sizes must agree with the lengths given to BytesToText below. The buffers start zeroed, so
  // an unfilled one reads as an empty text.
  char d1[9] = {}, d2[10] = {}, d3[14] = {}, image[9] = {};
  int16_t messier = 0;
  // Cleared because the search above was given the same variable.
  message = 0;
  if (InfoTavloinCatalog(static_cast<float>(ra), static_cast<float>(dec), d1, d2, d3, image, &messier, &message) ==
      -1) {
    System::ShowTwoMessages(162, message, -1);
    System::ShowStatus(1);
    Global::Host().SetBusyPointer(false);
    return;
  }
  auto& request = Info::AtlasImageRequest();
  const QString texts[3] = {Util::CutAtNul(Util::BytesToText(d1, 9)), Util::CutAtNul(Util::BytesToText(d2, 10)),
                            Util::CutAtNul(Util::BytesToText(d3, 14))};
  // The first name that is not empty wins: with d1 empty and d2 filled, the request carries d2.
  for (const QString& t : texts) {
    if (!t.isEmpty()) {
      request.objectName = t;
      break;
    }
  }
  const QString imageName = Util::CutAtNul(Util::BytesToText(image, 9));
  // The object was found but has no image name, so there is nothing to open.
  if (imageName.isEmpty()) {
    System::ShowStatus(9);
    Global::Host().SetBusyPointer(false);
    return;
  }
  System::ShowStatus(14);
  Global::Host().SetBusyPointer(true);
  // Only the hour part of the split right ascension goes into the request.
  RaDetailsLp r{};
  r.ra = static_cast<float>(ra);
  ComputeRADetailsLp(&r);
  request.imageName = imageName;
  request.raHour = r.hours;
  // Takes no arguments, so the shared request has to be complete before this call.
  TavloPicture::OpenAtlasImage();
  System::ShowStatus(1);
  Global::Host().SetBusyPointer(false);
}

void fmBrowseTavlo::closeEvent(QCloseEvent* event) {
  // Closed by its title bar, the browser is unloaded: the next opening fills it again.
  KivraDialog::closeEvent(event);
  // deleteLater acts only once control is back in the event loop. Emptying the slot now keeps
  // Instance from handing out the closing window in the meantime.
  if (BrowseTavloWindow() == this) BrowseTavloWindow() = nullptr;
  deleteLater();
}

void fmBrowseTavlo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape only hides, so the lists and the selection are still there at the next opening,
    // unlike after a close by the title bar.
    hide();
    return;
  }
  KivraDialog::keyPressEvent(event);
}

// Return or Enter in the designation list moves the focus to the display button without pressing
// it. Returning true keeps the key from the list itself.
bool fmBrowseTavlo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstTavlopredef_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      cmdDisplayTavloatlasImage_->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return KivraDialog::eventFilter(watched, event);
}

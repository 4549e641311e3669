/*
 * Finds help pages among the compiled-in resources and shows them in one shared window. A context
 * number is looked up in a table, its address goes to the window's ShowPage, and an unknown number
 * ends at the index. During static initialisation the context function is also handed to the
 * dialog base class as its help handler, so dialogs reach the same path. The resources are
 * registered on the first request for the index page.
 */
#include "mainwindow/Help.h"

#include <QApplication>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "settings/DialogBase.h"
#include "settings/StringTable.h"
#include "settings/SystemServices.h"
#include "settings/WindowOwner.h"
#include "settings/WindowRegistry.h"

// Q_INIT_RESOURCE must stand outside any namespace, hence this function at file level.
static void InitHelpResource() { Q_INIT_RESOURCE(help); }

namespace Help {

namespace {
struct ContextPage {
  int context;
  const char* page;
};
const ContextPage kPages[] = {
    {kMainScreen, "mainscreen.html"}, {kFieldDialog, "field.html"},     {kMouseKeyboard, "mousekeyboard.html"},
    {kFieldMarkers, "fieldmarkers.html"}, {kSymbols, "symbols.html"}, {kObjectInformation, "objectinfo.html"},
    {kOptions, "options.html"},
    {kFindDialog, "find.html"}, {kColorSetup, "colors.html"}, {kMapFonts, "mapfonts.html"},
    {kUserCatalogues, "usercatalogues.html"}, {kPlanner, "planner.html"},
    {kMoonPhases, "moonphases.html"}, {kPlanetPositions, "planetpositions.html"},
    {kPlanetPositionsOptions, "planetpositionsoptions.html"}, {kTrajectories, "trajectories.html"},
    {kToolAC, "asteroids.html"}, {kAtlasWindow, "atlas.html"}, {kAtlasBrowser, "atlas.html"},
    {kSkySurvey, "skysurvey.html"}, {kImageInformation, "imageinfo.html"}, {kDeepSkyFilter, "deepskyfilter.html"},
    {kPageSetup, "pagesetup.html"}, {kEphemeris, "ephemeris.html"}, {kVisibility, "visibility.html"},
    {kSyntheticSky, "syntheticsky.html"}, {kPictureWindow, "picture.html"},
    {kBackgroundImages, "backgroundimages.html"}, {kTelescopeOptions, "telescopeoptions.html"},
    {kHandController, "handcontroller.html"}, {kTrackingDrift, "trackingdrift.html"},
};
}  // namespace

QUrl IndexPage() {
  // A static initialiser runs once, so repeated calls do not register the resource again.
  static const bool loaded = (InitHelpResource(), true);
  (void)loaded;
  return QUrl(QStringLiteral("qrc:/help/index.html")); }

QUrl UpgradesPage() {
  IndexPage();  // loads the pages
  return QUrl(QStringLiteral("qrc:/help/upgrades.html"));
}

QUrl PageOfContext(int context) {
  for (const ContextPage& p : kPages) {
    if (p.context == context) return QUrl(QStringLiteral("qrc:/help/") + QLatin1String(p.page));
  }
  return IndexPage();
}

// The owner argument is ignored here and in ShowContext: ShowPage chooses the owner from the modal
// window that is active.
void ShowIndex(QWidget*) { fmHelp::Instance().ShowPage(IndexPage()); }
void ShowContext(int context, QWidget*) { fmHelp::Instance().ShowPage(PageOfContext(context)); }
void ShowUpgrades() { fmHelp::Instance().ShowPage(UpgradesPage()); }

namespace {
// F1 of every dialog opens its page here.
const bool kHelpHandlerInstalled = (KivraDialog::SetHelpHandler(&ShowContext), true);
}  // namespace

}  // namespace Help

fmHelp::fmHelp(QWidget* parent) : QDialog(parent) {
  setObjectName("fmHelp");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  txtHelp = new QTextBrowser(this);
  txtHelp->setObjectName("txtHelp");
  txtHelp->setOpenLinks(true);
  // Links between pages open inside the browser, while links to outside addresses are not passed
  // on to the desktop.
  txtHelp->setOpenExternalLinks(false);
  layout->addWidget(txtHelp);
  auto* home = new QPushButton(QStringLiteral("Contents"), this);
  home->setObjectName("cmdHelpIndex");
  // Otherwise the dialog could make this its default button, and Enter would jump to the contents.
  home->setAutoDefault(false);
  connect(home, &QPushButton::clicked, this, [this] { ShowPage(Help::IndexPage()); });
  layout->addWidget(home, 0, Qt::AlignLeft);
  resize(640, 520);
  WindowOwner::Install(this);
}

fmHelp& fmHelp::Instance() {
  QPointer<fmHelp>& help = WindowRegistry::Slot<fmHelp>();
  // The window can be deleted together with a modal window that owned it for a time; the pointer
  // is then null and a new one is made.
  if (!help) {
    help = new fmHelp(nullptr);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, help.data(), &QObject::deleteLater);
  }
  return *help;
}

void fmHelp::ShowPage(const QUrl& page) {
  txtHelp->setSource(page);
  // The title belongs to the page just loaded, so it is read after setSource; a page without one
  // gets the text from the message table.
  setWindowTitle(txtHelp->documentTitle().isEmpty() ? Messages::Text(216) : txtHelp->documentTitle());
  // Asked for while a modal window is open (F1 in Options), the help would
  // come up under that window and take no click until it closes: it is that
  // window's own meanwhile, above it and free to use.
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* owner = modal && modal != this ? modal : nullptr;
  // setParent hides the window and by default drops its window flags, so it is called only when
  // the owner changes and is given the current flags. ShowInFront must follow it.
  if (parentWidget() != owner) setParent(owner, windowFlags());
  System::ShowInFront(this);
}

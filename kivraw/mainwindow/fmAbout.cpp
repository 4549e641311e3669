/*
 * Builds the modal about box and the text of its system information message. The constructor
 * creates the widgets, their fonts and the grid, and sets the link text; Activate fills in the
 * other texts and the title. The window is a single shared one, made by the first call of
 * Instance. The System Info button gathers the system texts through AboutBox and shows them in a
 * message box, while a click on the link label arrives through the event filter and opens the help
 * index.
 */
#include "mainwindow/fmAbout.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "mainwindow/DialogLogic.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Help.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/WindowRegistry.h"

namespace AboutBox {

// Order matters to the callers: SystemInfoText pairs entry i with message 5726 + i, so name,
// version, build and service pack must stay in this sequence. The texts count as unread while name
// and version are both empty; the other two are not looked at.
QStringList SystemVersionTexts() {
  // The start-up reads them once; a box shown before that reads them now.
  if (System::WindowsVersionText().name.isEmpty() && System::WindowsVersionText().version.isEmpty()) {
    System::GetWindowsVersion();
  }
  const System::WindowsVersionTexts& t = System::WindowsVersionText();
  return {t.name, t.version, t.build, t.servicePack};
}

QString SystemInfoText(const QStringList& texts) {
  QStringList lines;
  // The loop always makes four lines, whatever the length of the list: a list of two texts leaves
  // messages 5728 and 5729 with nothing behind them, and a fifth text would be ignored.
  for (int i = 0; i < 4; ++i) lines << Messages::Text(5726 + i) + (i < texts.size() ? texts[i] : QString());
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace AboutBox

namespace {
// The program's picture: a dark sky with a few stars.
QPixmap ProgramPicture() {
  QPixmap pic(64, 64);
  pic.fill(QColor(0, 0, 64));
  QPainter p(&pic);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // Each triple is centre x, centre y and radius in pixels: {30, 30, 4} is a disc 8 pixels wide at
  // the point that the yellow ring of radius 14, drawn below, goes around.
  const int stars[][3] = {{12, 14, 3}, {40, 10, 2}, {30, 30, 4}, {52, 40, 2}, {18, 48, 3}, {44, 54, 2}};
  for (const auto& s : stars) p.drawEllipse(QPoint(s[0], s[1]), s[2], s[2]);
  p.setPen(QPen(QColor(255, 255, 0), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPoint(30, 30), 14, 14);
  return pic;
}
}  // namespace

fmAbout::fmAbout(QWidget* parent) : KivraDialog(parent, 0) {
  setObjectName("fmAbout");
  // CustomizeWindowHint switches off the default title bar buttons, so the title and the close
  // button asked for here are what remains.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  auto* grid = new QGridLayout(this);
  const auto label = [&](const char* name) {
    // The label starts empty and is owned by the dialog, so Qt deletes it with the window.
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
  };
  imgAbout = label("imgAbout");
  NightVision::ShowLabelPicture(imgAbout, ProgramPicture());
  imgAbout->setAlignment(Qt::AlignTop);
  lblAboutProductName = label("lblAboutProductName");
  QFont bold = lblAboutProductName->font();
  bold.setBold(true);
  lblAboutProductName->setFont(bold);
  lblAboutReleaseID = label("lblAboutReleaseID");
  lblAboutProductDate = label("lblAboutProductDate");
  // One-line texts: a wrapped label in a grid gets the height of one line and
  // its second line is cut off.
  for (QLabel* l : {lblAboutProductName, lblAboutReleaseID, lblAboutProductDate}) l->setWordWrap(false);
  lblAboutCopyright1 = label("lblAboutCopyright1");
  // Room for four lines in the dialog's font, because the text is wrapped and the grid would
  // otherwise give it too little height.
  lblAboutCopyright1->setMinimumHeight(4 * fontMetrics().height());
  lblAboutCopyright1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblSupport = label("lblSupport");
  lblSupport->setMinimumHeight(4 * fontMetrics().height());
  lblSupport->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblWebSite = label("lblWebSite");
  QFont link = lblWebSite->font();
  link.setUnderline(true);
  lblWebSite->setFont(link);
  QPalette lp = lblWebSite->palette();
  lp.setColor(QPalette::WindowText, Qt::blue);
  lblWebSite->setPalette(lp);
  lblWebSite->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so its mouse events are taken in eventFilter.
  lblWebSite->installEventFilter(this);
  cmdAboutOk = new QPushButton(QStringLiteral("OK"), this);
  cmdAboutOk->setObjectName("cmdAboutOk");
  cmdSystemInfo = new QPushButton(this);
  cmdSystemInfo->setObjectName("cmdSystemInfo");
  grid->addWidget(imgAbout, 0, 0, 6, 1);
  grid->addWidget(lblAboutProductName, 0, 1, 1, 2);
  grid->addWidget(lblAboutReleaseID, 1, 1, 1, 2);
  grid->addWidget(lblAboutProductDate, 2, 1, 1, 2);
  grid->addWidget(lblAboutCopyright1, 3, 1, 1, 2);
  grid->addWidget(lblSupport, 4, 1, 1, 2);
  grid->addWidget(lblWebSite, 5, 1, 1, 2);
  grid->addWidget(cmdAboutOk, 6, 1);
  grid->addWidget(cmdSystemInfo, 6, 2);
  connect(cmdAboutOk, &QPushButton::clicked, this, &fmAbout::cmdAboutOkClick);
  connect(cmdSystemInfo, &QPushButton::clicked, this, &fmAbout::cmdSystemInfoClick);
  // Load.
  lblWebSite->setText(Messages::Text(913));
  setMinimumWidth(500);
  NoAutoDefault();
}

fmAbout& fmAbout::Instance() {
  // The reference is to the registry's own slot, so the assignment below stores the new window
  // there. The QPointer turns null when the window is destroyed, and the next call then builds
  // another.
  QPointer<fmAbout>& p = WindowRegistry::Slot<fmAbout>();
  if (!p) p = new fmAbout(Dialogs::MainWindowWidget());
  return *p;
}

void fmAbout::Activate() {
  const QString version = DialogLogic::VersionText(Tables::kProgramVersion);
  // The product name carries the first three characters of the version, the release line all of
  // it: "3.0.1" would show as "3.0" here and in full below.
  lblAboutProductName->setText(Messages::Text(2) + version.left(3));
  lblAboutProductDate->setText(QStringLiteral("December 2, 2006"));
  lblAboutReleaseID->setText(Messages::Text(155) + version + QStringLiteral(" (Production Release)"));
  lblAboutCopyright1->setText(Messages::Text(117));
  lblSupport->setText(Messages::Text(981));
  cmdSystemInfo->setText(Messages::Text(5725));
  setWindowTitle(Messages::Text(118));
}

void fmAbout::cmdSystemInfoClick() {
  System::MessageBox box;
  box.title = Messages::Text(5725);
  box.text = AboutBox::SystemInfoText(AboutBox::SystemVersionTexts());
  box.icon = System::Icon::None;
  box.buttons = System::Buttons::Ok;
  System::Show(box);
}

void fmAbout::lblWebSiteClick() {
  // The link names the documentation that comes with the program.
  Help::ShowIndex();
}

bool fmAbout::eventFilter(QObject* watched, QEvent* event) {
  // The release of any mouse button counts as a click. Returning true keeps the event from the
  // label; everything else goes on to the base class.
  if (watched == lblWebSite && event->type() == QEvent::MouseButtonRelease) {
    lblWebSiteClick();
    return true;
  }
  return KivraDialog::eventFilter(watched, event);
}

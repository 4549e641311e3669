/*
 * Builds four small windows in code, with texts taken from the message table by number and fixed
 * sizes given in twips. The splash and the welcome window are complete once constructed. The wait
 * window and the popup start with an empty label and are filled through ShowText and SetInfo,
 * which can be called again for each new text. Child widgets are owned by their window and go with
 * it.
 */
#include "mainwindow/SmallWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"

namespace {}  // namespace

fmLoading::fmLoading(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("fmLoading");
  setFixedSize(Twips::ToPixelsX(3855), Twips::ToPixelsY(2580));
  imgLoading = new QLabel(this);
  imgLoading->setObjectName("imgLoading");
  // rect() is already the final size, because setFixedSize ran above; the picture is then scaled
  // to fill it.
  imgLoading->setGeometry(rect());
  imgLoading->setScaledContents(true);
  // Made after the picture label, so it is stacked above it and the caption stays visible.
  lblLoading = new QLabel(Messages::Text(202), this);
  lblLoading->setObjectName("lblLoading");
  lblLoading->setAlignment(Qt::AlignCenter);
  lblLoading->setStyleSheet("color: rgb(255,255,0); background: black;");
  Twips::Place(lblLoading, 120, 2280, 3615, 255);
  QPixmap picture;
  if (picture.load(programFolder + QStringLiteral("/Kivraw_eng.bmp"))) {
    NightVision::ShowLabelPicture(imgLoading, picture);
  } else {
    // A missing picture is only reported: the splash remains usable with its caption alone.
    System::ShowMessage(290, -1);
  }
}

fmWelcome::fmWelcome(QWidget* parent) : QDialog(parent) {
  setObjectName("fmWelcome");
  setWindowTitle(Messages::Text(224));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(Twips::ToPixelsX(4950), Twips::ToPixelsY(5925));
  auto* layout = new QVBoxLayout(this);
  // Each call adds its label at the bottom of the layout, so the order of the calls is the order
  // on the window.
  const auto label = [&](const char* name, int message) {
    auto* l = new QLabel(Messages::Text(message), this);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    layout->addWidget(l);
    return l;
  };
  auto* sub = label("lblWelcomeSubTitle", 114);
  QFont bold = sub->font();
  bold.setBold(true);
  sub->setFont(bold);
  auto* title = label("lblWelcomeTitle", 3);
  // Copied from the bold font, so the title is both bold and 18 points.
  QFont big = bold;
  big.setPointSize(18);
  title->setFont(big);
  title->setStyleSheet("color: rgb(128,0,0);");
  label("lblWelcomeText", 113);
  auto* trick = label("lblTrickText", 313);
  trick->setFrameShape(QFrame::Box);
  trick->setStyleSheet("background: rgb(224,224,224);");
  label("lblSupport", 117);
  lblWebSite = label("lblWebSite", 913);
  lblWebSite->setStyleSheet("color: rgb(0,0,255); text-decoration: underline;");
  lblWebSite->setCursor(Qt::PointingHandCursor);
  lblWebSite->setTextInteractionFlags(Qt::NoTextInteraction);
  connect(lblWebSite, &QLabel::linkActivated, this, [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
  cmdWelcomeContinue = new QPushButton(Messages::Text(116), this);
  cmdWelcomeContinue->setObjectName("cmdWelcomeContinue");
  layout->addWidget(cmdWelcomeContinue);
  connect(cmdWelcomeContinue, &QPushButton::clicked, this, &QDialog::accept);
  chkWelcomeDisplay = new QCheckBox(Messages::Text(115), this);
  chkWelcomeDisplay->setObjectName("chkWelcomeDisplay");
  layout->addWidget(chkWelcomeDisplay);
  // A click (by the user) toggles the setting; filling the box never does.
  connect(chkWelcomeDisplay, &QCheckBox::clicked, this, [this] { chkWelcomeDisplayClick(); });
}

void fmWelcome::chkWelcomeDisplayClick() {
  // Flips the stored setting without looking at the box. The box must therefore show the setting
  // before the user can click it, or the two would run opposite to each other.
  int16_t& shown = Param::Int(Param::Display_welcome_window);
  shown = shown == 1 ? 0 : 1;
}

// Escape counts as Continue: QDialog itself would reject, while this gives the same accepted
// result as the button.
void fmWelcome::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

fmMessage::fmMessage(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("fmMessage");
  setWindowTitle(Messages::Text(3));
  setFixedSize(Twips::ToPixelsX(3330), Twips::ToPixelsY(465));
  lblMsg = new QLabel(this);
  lblMsg->setObjectName("lblMsg");
  lblMsg->setAlignment(Qt::AlignCenter);
  Twips::Place(lblMsg, 120, 120, 3135, 255);
}

void fmMessage::ShowText(const QString& text) {
  lblMsg->setText(text);
  // Centres the window on its parent. With the parent's centre at (500, 400) and a window of 222
  // by 31 pixels, whose own centre is (110, 15), it moves to (390, 385).
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  show();
  // Paints now instead of waiting for the event loop, so the text can be seen while the caller
  // goes on with work that blocks it.
  repaint();
}

fmPopup::fmPopup(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName("fmPopup");
  // Showing the tip must not take the keyboard focus from the window in use.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette p = palette();
  // The automatic background fill uses the Window role, so the tooltip colour is put there.
  p.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
  setPalette(p);
  lblInfo = new QLabel(this);
  lblInfo->setObjectName("lblInfo");
  lblInfo->move(1, 0);
}

void fmPopup::SetInfo(const QString& text, const QColor& colour) {
  lblInfo->setText(text);
  QPalette p = lblInfo->palette();
  p.setColor(QPalette::WindowText, colour);
  lblInfo->setPalette(p);
  // The label has to take its new size first, as the window is measured from it. A label of 100 by
  // 16 gives a window of 104 by 18, with 1 pixel free at the left and 3 at the right.
  lblInfo->adjustSize();
  resize(lblInfo->width() + 4, lblInfo->height() + 2);
}

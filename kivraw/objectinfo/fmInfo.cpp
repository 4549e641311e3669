/*
 * Shows an identified object's data in a two-tab tool window, keeps its azimuth, altitude and hour
 * angle current, and runs a count-down to a target time. ShowObjectInfo fills or clears the boxes
 * and shows the window; painting it starts a one-second timer, whose ticks refresh the live values
 * and the count-down until the window is hidden. The identified object, the chart's date and site
 * and the stored settings are shared with the rest of the program and read afresh when needed.
 * Flags follow the convention that -1 is true and 0 is false. Closing by the user hides the window
 * but keeps it loaded, while an unload also stores its place and tab.
 */
#include "objectinfo/fmInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "chart/ChartHost.h"
#include "chart/ChartTables.h"
#include "chart/Markers.h"
#include "chart/NightVisionToggle.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "objectinfo/Actions.h"
#include "objectinfo/AtlasImage.h"
#include "objectinfo/Countdown.h"
#include "objectinfo/Identify.h"
#include "objectinfo/Info.h"
#include "objectinfo/TextBuffer.h"
#include "settings/Commands.h"
#include "settings/Entries.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"

namespace Info {

// The sign of each coordinate picks the side, and zero counts as positive. With a main window of
// 15000 by 12000 twips at (0, 0), a window of 4440 by 4500 and an object at x = -5, y = 3, left is
// 15000 - 4440 - 200 = 10360 and top is 12000 - 975 - 4500 = 6525: the lower right corner.
QPointF AutoPlace(const QRectF& main, const QSizeF& window, float x, float y) {
  const double left = x >= 0 ? main.left() + 200 : main.left() + main.width() - window.width() - 200;
  const double top = y >= 0 ? main.top() + main.height() - 975 - window.height() : main.top() + 975;
  return {left, top};
}

// The reference is to a function-local static, so assigning to it replaces the sound for every
// later caller. It is built at the first call.
std::function<void(int16_t)>& AlertSound() {
  static std::function<void(int16_t)> sound = [](int16_t flag) { Util::PlayAlertSound(flag); };
  return sound;
}

}  // namespace Info

namespace {

// A text colour of the window as night vision shows it: its night form, and
// black, which the night's black boxes would swallow, the night's text red.
QColor AtNight(const QColor& day) {
  // NightVisionOn is compared with -1, its value for on, so any other value leaves the day colour
  // as it is.
  if (NightVision::NightVisionOn() != -1) return day;
  if (day.rgb() == qRgb(0, 0, 0)) return NightVision::NightPalette().color(QPalette::WindowText);
  return QColor::fromRgb(NightVision::NightColour(day.rgb()));
}

// The count-down's colour: yellow while it runs and red once the target is
// reached. At night both would turn the same red, so the running one takes
// the night's brightest red, light red, and the finished one the night's text
// red: still told apart, and both read on the black box.
QColor CountdownColour(bool reached) {
  if (NightVision::NightVisionOn() != -1) return reached ? QColor(Qt::red) : QColor(Qt::yellow);
  const QPalette night = NightVision::NightPalette();
  return night.color(reached ? QPalette::WindowText : QPalette::HighlightedText);
}

// QPointer turns null by itself when the window is destroyed, for instance along with its parent,
// so Instance and Exists do not see a dangling pointer.
QPointer<fmInfo>& InfoInstance() { return WindowRegistry::Slot<fmInfo>(); }

// The main window: the chart's host is the main window when one is registered.
QWidget* MainWindow() { return dynamic_cast<QWidget*>(&Global::Host()); }

// The height of the tab headers, which the places inside a tab include.
constexpr int kTabHeaderTwips = 360;

// The window's own hourglass, restored on every path out.
class InfoBusyPointer {
 public:
  explicit InfoBusyPointer(QWidget* w) : w_(w) { w_->setCursor(Qt::WaitCursor); }
  ~InfoBusyPointer() { w_->unsetCursor(); }
  // A copy would restore the pointer when it went out of scope, while the original was still at
  // work.
  InfoBusyPointer(const InfoBusyPointer&) = delete;
  InfoBusyPointer& operator=(const InfoBusyPointer&) = delete;

 private:
  QWidget* w_;
};

// 24-point bold, made smaller where the screen's resolution would let the
// widest text of the box run past its edge.
QFont LargeFont(const QFont& base, int widthPx, const QString& widest) {
  // The size goes down one point at a time from 24 until the widest text fits with 6 pixels to
  // spare. It stops at 8 points even if the text is still too wide, so that the box stays readable
  // and the loop ends.
  QFont f = base;
  f.setPointSize(24);
  f.setBold(true);
  while (f.pointSize() > 8 && QFontMetrics(f).horizontalAdvance(widest) > widthPx - 6) f.setPointSize(f.pointSize() - 1);
  return f;
}

}  // namespace

// The order matters: the event filter goes on the children that exist at that moment, and Load
// writes captions into widgets that must already be there. A control added after the filter loop
// would not pass its keys or clicks to eventFilter.
fmInfo::fmInfo(QWidget* parent) : KivraDialog(parent, 9) {
  setObjectName("fmInfo");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(false);
  // The client area holds the tabs and the button row under them.
  setFixedSize(Twips::ToPixelsX(kWidthTwips), Twips::ToPixelsY(kClientHeightTwips));

  SSTabInfo = new QTabWidget(this);
  SSTabInfo->setObjectName("SSTabInfo");
  Twips::Place(SSTabInfo, 60, 60, 4365, 3525);
  auto* details = new QWidget;
  auto* circles = new QWidget;
  SSTabInfo->addTab(details, QString());
  SSTabInfo->addTab(circles, QString());
  BuildDetailsTab(details);
  BuildCirclesTab(circles);
  // Qt reports -1 for a click beside the tabs, which must not be stored. This signal comes from
  // clicks, so the setCurrentIndex in Activate does not write the setting back.
  connect(SSTabInfo, &QTabWidget::tabBarClicked, this, [](int index) {
    if (index >= 0) Param::Int(Param::Info_tab) = static_cast<int16_t>(index);
  });

  const auto button = [this](const char* name, int left) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    Twips::Place(b, left, 3660, 975, 375);
    return b;
  };
  cmdInfoCenter = button("cmdInfoCenter", 120);
  cmdInfoImage = button("cmdInfoImage", 1200);
  // Disabled until ShowContent learns whether the object has an image.
  cmdInfoImage->setEnabled(false);
  cmdInfoVisibility = button("cmdInfoVisibility", 2280);
  cmdInfoClose = button("cmdInfoClose", 3360);
  connect(cmdInfoCenter, &QPushButton::clicked, this, &fmInfo::cmdInfoCenterClick);
  connect(cmdInfoImage, &QPushButton::clicked, this, &fmInfo::cmdInfoImageClick);
  connect(cmdInfoVisibility, &QPushButton::clicked, this, &fmInfo::cmdInfoVisibilityClick);
  connect(cmdInfoClose, &QPushButton::clicked, this, &fmInfo::cmdInfoCloseClick);

  // The timer is left stopped here. paintEvent starts it once the window is on the screen.
  tmrInfo = new QTimer(this);
  tmrInfo->setObjectName("tmrInfo");
  tmrInfo->setInterval(1000);
  connect(tmrInfo, &QTimer::timeout, this, &fmInfo::TimerTick);

  // Key preview: every control passes its keys here first.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  NoAutoDefault();
  Load();
}

// Each row is a read-only box with its label to the left. The tops are measured from the upper
// edge of the tab widget, so the header height is taken off: 480 becomes 480 - 360 = 120 within
// the page. The colours are starting values, which Activate and UpdateHorizontalInfo replace to
// suit day or night.
void fmInfo::BuildDetailsTab(QWidget* page) {
  const auto row = [&](QLabel*& label, const char* labelName, QLineEdit*& box, const char* boxName, int left, int top,
                       int width, const QColor& colour) {
    box = new QLineEdit(page);
    box->setObjectName(boxName);
    box->setReadOnly(true);
    Twips::Place(box, left, top - kTabHeaderTwips, width, 285);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    if (colour.isValid()) p.setColor(QPalette::Text, colour);
    box->setPalette(p);
    label = new QLabel(page);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The column decides the label's width, and the label ends 60 twips before its box. For the
    // box at 780 the label starts at 780 - 660 - 60 = 60. A box in a new column falls to the width
    // 560 unless it gets a case here.
    const int labelWidth = left == 780 ? 660 : left == 1620 ? 440 : 560;
    Twips::Place(label, left - labelWidth - 60, top - kTabHeaderTwips, labelWidth, 285);
  };
  const QColor darkRed(128, 0, 0), darkGreen(0, 64, 0);
  row(lblInfoObject, "lblInfoObject", txtInfoObject, "txtInfoObject", 780, 480, 3495, darkRed);
  row(lblInfoName, "lblInfoName", txtInfoName, "txtInfoName", 780, 780, 3495, {});
  row(lblInfoRA, "lblInfoRA", txtInfoRA, "txtInfoRA", 780, 1080, 1455, {});
  row(lblInfoDE, "lblInfoDE", txtInfoDE, "txtInfoDE", 780, 1380, 1455, {});
  row(lblInfoSpectralType, "lblInfoSpectralType", txtInfoSpectralType, "txtInfoSpectralType", 780, 1680, 375, {});
  row(lblInfoMag, "lblInfoMag", txtInfoMag, "txtInfoMag", 1620, 1680, 615, {});
  row(lblInfoAz, "lblInfoAz", txtInfoAz, "txtInfoAz", 2820, 1080, 1455, darkGreen);
  row(lblInfoAlt, "lblInfoAlt", txtInfoAlt, "txtInfoAlt", 2820, 1380, 1455, darkGreen);
  row(lblInfoH, "lblInfoH", txtInfoH, "txtInfoH", 2820, 1680, 1455, darkRed);
  txtInfoMisc = new QPlainTextEdit(page);
  txtInfoMisc->setObjectName("txtInfoMisc");
  txtInfoMisc->setReadOnly(true);
  txtInfoMisc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtInfoMisc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Twips::Place(txtInfoMisc, 780, 1980 - kTabHeaderTwips, 3495, 1455);
  QPalette p = txtInfoMisc->palette();
  p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
  p.setColor(QPalette::Text, QColor(0, 64, 0));
  txtInfoMisc->setPalette(p);
  lblInfoMisc = new QLabel(page);
  lblInfoMisc->setObjectName("lblInfoMisc");
  lblInfoMisc->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Twips::Place(lblInfoMisc, 60, 1980 - kTabHeaderTwips, 660, 285);
  for (QLineEdit* b : {txtInfoObject, txtInfoName, txtInfoRA, txtInfoDE, txtInfoMag, txtInfoSpectralType, txtInfoAz,
                       txtInfoAlt})
    SelectAllOnFocus(b);
}

// Lays out the sidereal time and coordinates in large type, the target time with its interval
// helper, and the count-down with the clock. As on the other page, tops include the tab header and
// are reduced by it.
void fmInfo::BuildCirclesTab(QWidget* page) {
  const auto label = [page](const char* name, int left, int top, int width, int height) {
    auto* l = new QLabel(page);
    l->setObjectName(name);
    Twips::Place(l, left, top - kTabHeaderTwips, width, height);
    return l;
  };
  const auto large = [page](const char* name, int top, const QColor& colour) {
    auto* b = new QLineEdit(page);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setFrame(false);
    Twips::Place(b, 1080, top - kTabHeaderTwips, 3135, 555);
    // The font is fitted to the box's width, so the box must have its place before this line. The
    // sample text is a signed angle with two decimals.
    b->setFont(LargeFont(b->font(), b->width(), QStringLiteral("-00\u00B0 00' 00.00\"")));
    QPalette p = b->palette();
    p.setColor(QPalette::Text, colour);
    b->setPalette(p);
    return b;
  };
  lblInfoLSTLarge = label("lblInfoLSTLarge", 120, 600, 795, 435);
  lblInfoLSTLarge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtInfoLargeLST = large("txtInfoLargeLST", 480, QColor(0, 0, 192));
  // Dashes stand here until cmdGoClick writes the sidereal time of the target, or ClearObjectInfo
  // empties the box.
  txtInfoLargeLST->setText(QStringLiteral("-----------------"));
  lblInfoRALarge = label("lblInfoRALarge", 120, 1170, 795, 285);
  txtInfoRALarge = large("txtInfoRALarge", 1080, QColor(192, 0, 0));
  lblInfoDELarge = label("lblInfoDELarge", 120, 1770, 795, 285);
  txtInfoDELarge = large("txtInfoDELarge", 1680, QColor(0, 0, 0));
  lblInfoTTLarge = label("lblInfoTTLarge", 120, 2370, 795, 435);
  lblInfoTTLarge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblHours = label("lblHours", 1080, 2220, 495, 240);
  lblMinutes = label("lblMinutes", 1620, 2220, 495, 240);
  lblSeconds = label("lblSeconds", 2160, 2220, 495, 240);
  lblHours->setText(QStringLiteral("h"));
  lblMinutes->setText(QStringLiteral("m"));
  lblSeconds->setText(QStringLiteral("s"));
  for (QLabel* l : {lblHours, lblMinutes, lblSeconds}) l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  const auto timeBox = [this, page](const char* name, int left) {
    auto* b = new QLineEdit(page);
    b->setObjectName(name);
    // Limits the length but not the content: letters or 99 can still be typed, and cmdGoClick has
    // the texts checked before it uses them.
    b->setMaxLength(2);
    Twips::Place(b, left, 2460 - kTabHeaderTwips, 495, 285);
    SelectAllOnFocus(b);
    return b;
  };
  txtHours = timeBox("txtHours", 1080);
  txtMinutes = timeBox("txtMinutes", 1620);
  txtSeconds = timeBox("txtSeconds", 2160);
  cmdIn = new QPushButton(page);
  cmdIn->setObjectName("cmdIn");
  Twips::Place(cmdIn, 2700, 2460 - kTabHeaderTwips, 495, 315);
  connect(cmdIn, &QPushButton::clicked, this, &fmInfo::cmdInClick);
  cmbInterval = new QComboBox(page);
  cmbInterval->setObjectName("cmbInterval");
  Twips::Place(cmbInterval, 3240, 2460 - kTabHeaderTwips, 675, 315);
  // The rows must stay in step with Countdown::kIntervalMinutes, because cmdInClick uses the row
  // number as an index into it.
  cmbInterval->addItems(Countdown::IntervalTexts());
  // Qt sends activated for a choice by the user and not for setCurrentIndex, so restoring the row
  // in Activate does not store it again.
  connect(cmbInterval, &QComboBox::activated, this,
          [](int index) { Param::Int(Param::Info_interval_index) = static_cast<int16_t>(index); });
  Label2 = label("Label2", 3960, 2520, 300, 240);
  Label2->setText(QStringLiteral("mn"));
  lblInfoStartLarge = label("lblInfoStartLarge", 120, 3030, 795, 285);
  lblInfoStartLarge->setText(QStringLiteral("----->"));
  txtCountDown = new QLineEdit(page);
  txtCountDown->setObjectName("txtCountDown");
  txtCountDown->setReadOnly(true);
  txtCountDown->setFrame(false);
  txtCountDown->setAlignment(Qt::AlignCenter);
  Twips::Place(txtCountDown, 1080, 2880 - kTabHeaderTwips, 1095, 555);
  txtCountDown->setFont(LargeFont(txtCountDown->font(), txtCountDown->width(), QStringLiteral("999")));
  SetTextColor(txtCountDown, CountdownColour(false));
  // The palette is read after the text colour was set, so the copy carries that colour along with
  // the black ground.
  QPalette black = txtCountDown->palette();
  black.setColor(QPalette::Base, Qt::black);
  txtCountDown->setPalette(black);
  fraUT = new QGroupBox(page);
  fraUT->setObjectName("fraUT");
  Twips::Place(fraUT, 2280, 2880 - kTabHeaderTwips, 1095, 495);
  lblTime = new QLabel(fraUT);
  lblTime->setObjectName("lblTime");
  Twips::Place(lblTime, 120, 240, 900, 240);
  QFont timeFont = lblTime->font();
  timeFont.setPointSizeF(8.25);
  timeFont.setBold(true);
  lblTime->setFont(timeFont);
  QPalette grey = lblTime->palette();
  grey.setColor(QPalette::WindowText, QColor(64, 64, 64));
  lblTime->setPalette(grey);
  cmdGo = new QPushButton(page);
  cmdGo->setObjectName("cmdGo");
  Twips::Place(cmdGo, 3480, 3000 - kTabHeaderTwips, 735, 375);
  connect(cmdGo, &QPushButton::clicked, this, &fmInfo::cmdGoClick);
}

// The constructor loads a new window itself, so the check of loaded_ matters for one that was
// unloaded but not destroyed: it is registered, placed and captioned again.
fmInfo& fmInfo::Instance() {
  QPointer<fmInfo>& p = InfoInstance();
  if (!p) p = new fmInfo(MainWindow());
  if (p->loaded_ == 0) p->Load();
  return *p;
}

bool fmInfo::Exists() { return !InfoInstance().isNull(); }

bool fmInfo::TimerActive() const { return tmrInfo->isActive(); }

void fmInfo::Load() {
  loaded_ = -1;
  // Hands over the way to unload this window. close() delivers its close event before it returns,
  // so unloading_ is set just for that call and closeEvent can tell an unload from a close by the
  // user.
  Global::ToolWindowLoaded(Global::ToolWindow::Info, this, [this] {
    unloading_ = true;
    close();
    unloading_ = false;
  });
  // The stored place applies when automatic placing is off. With the setting at 1, ShowObjectInfo
  // works out the place after the window is shown.
  if (Param::Int(Param::Info_auto_place) == 0) {
    move(Twips::ToPixelsX(Param::Sng(Param::Info_left)),
         Twips::ToPixelsY(Param::Sng(Param::Info_top)));
  }
  using Messages::Text;
  setWindowTitle(Text(135));
  const std::pair<QWidget*, int> captions[] = {
      {lblInfoObject, 136}, {lblInfoName, 137},  {lblInfoRA, 138},         {lblInfoDE, 139},
      {lblInfoMag, 140},    {lblInfoSpectralType, 141}, {lblInfoMisc, 142}, {lblInfoAz, 719},
      {lblInfoAlt, 720},    {lblInfoH, 5460},    {cmdInfoCenter, 143},     {cmdInfoImage, 144},
      {cmdInfoClose, 145},  {cmdInfoVisibility, 895}, {lblInfoLSTLarge, 5373}, {lblInfoRALarge, 5374},
      {lblInfoDELarge, 5375}, {lblInfoTTLarge, 5376}, {cmdIn, 5379},        {cmdGo, 5381}};
  // The table mixes labels and buttons as plain widgets, and the cast picks the right setText. A
  // widget of another kind would be passed over without a message.
  for (const auto& [w, n] : captions) {
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Text(n));
    else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(Text(n));
  }
  fraUT->setTitle(Text(5380));
  SSTabInfo->setTabText(0, Text(5377));
  SSTabInfo->setTabText(1, Text(5378));
  // Goes with the caption just given to cmdGo, which is the one for a stopped count-down.
  countdownRunning_ = 0;
}

// Applies the settings that can change while the window exists: tool tips, day or night colours,
// the tab and the interval. Colours fixed when the window was built would otherwise outlive a
// switch of night vision.
void fmInfo::Activate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  const std::pair<QWidget*, int> tipTable[] = {
      {cmdInfoCenter, 1603}, {cmdInfoImage, 1604}, {cmdInfoVisibility, 1605}, {cmdInfoClose, 1606},
      {txtHours, 1607},      {txtMinutes, 1608},   {txtSeconds, 1609},        {cmdIn, 1610},
      {cmbInterval, 1611},   {cmdGo, 1612}};
  if (tips) {
    for (const auto& [w, n] : tipTable) w->setToolTip(Messages::Text(n));
  } else {
    // Clears the tips of all children, so that those set by an earlier activation do not linger
    // after the setting is turned off.
    for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
  }
  const bool night = NightVision::NightVisionOn() == -1;
  // The boxes stand on the button colour. Taken when the window was built,
  // it stayed the day's light grey at night; the night's own button colour,
  // dark red, lets neither black nor the night's reds be read. So at night
  // they stand on the night's black, and the object, black by day's rule,
  // takes the light red that sets it apart from the other boxes' red.
  const QPalette& shown = QApplication::palette();
  const QColor ground = night ? NightVision::NightPalette().color(QPalette::Base) : shown.color(QPalette::Button);
  for (QWidget* box : std::initializer_list<QWidget*>{txtInfoObject, txtInfoName, txtInfoRA, txtInfoDE,
                                                     txtInfoSpectralType, txtInfoMag, txtInfoAz, txtInfoAlt, txtInfoH,
                                                     txtInfoMisc}) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, ground);
    box->setPalette(p);
  }
  const QPalette nightColours = NightVision::NightPalette();
  SetTextColor(txtInfoObject, night ? nightColours.color(QPalette::HighlightedText) : QColor(128, 0, 0));
  SetTextColor(txtInfoMisc, night ? shown.color(QPalette::WindowText) : QColor(0, 128, 0));
  SetTextColor(txtInfoH, night ? nightColours.color(QPalette::WindowText) : QColor(128, 0, 0));
  // The style draws the tab pages in a red lighter than the night's buttons,
  // on which the labels' red cannot be read: at night the pages are black.
  for (int i = 0; i < SSTabInfo->count(); ++i) {
    QWidget* page = SSTabInfo->widget(i);
    QPalette black;
    if (night) black.setColor(QPalette::Window, nightColours.color(QPalette::Window));
    // An empty palette by day removes the page's own black, so it inherits its colours again.
    // Filling the background is switched with it, because without the fill the black would not be
    // painted.
    page->setPalette(night ? black : QPalette());
    page->setAutoFillBackground(night);
  }
  SetTextColor(txtInfoLargeLST, AtNight(QColor(0, 0, 192)));
  SetTextColor(txtInfoRALarge, AtNight(QColor(192, 0, 0)));
  SetTextColor(txtInfoDELarge, AtNight(QColor(0, 0, 0)));
  const int tab = Param::Int(Param::Info_tab);
  // A stored tab outside the range falls back to the first. With two tabs, 0 and 1 are kept, while
  // -1 or 2 gives 0. The interval below is treated in the same way.
  SSTabInfo->setCurrentIndex(tab >= 0 && tab < SSTabInfo->count() ? tab : 0);
  const int interval = Param::Int(Param::Info_interval_index);
  cmbInterval->setCurrentIndex(interval >= 0 && interval < cmbInterval->count() ? interval : 0);
}

// Changes the Text role on a copy of the box's own palette, so the ground set elsewhere is kept.
void fmInfo::SetTextColor(QWidget* box, const QColor& colour) {
  QPalette p = box->palette();
  p.setColor(QPalette::Text, colour);
  box->setPalette(p);
}

void fmInfo::ShowObjectInfo(int16_t clear) {
  if (isMinimized()) showNormal();
  // A count-down belongs to the object shown before. With the flag at -1, cmdGoClick takes its
  // stop branch, so this cannot start one.
  if (countdownRunning_ == -1) cmdGoClick();
  if (clear == -1) {
    ClearObjectInfo();
  } else {
    const Info::InfoContent content = Info::BuildObjectInfo(Info::CurrentInputs(), Info::Helvo());
    ShowContent(content);
    // The messages come after the boxes are filled and before the window is shown.
    for (const Info::InfoMessage& m : content.messages) System::ShowTwoMessages(m.first, m.second, -1);
  }
  show();
  // Placed once shown, when the window system has given it its frame.
  if (Param::Int(Param::Info_auto_place) == 1) {
    if (QWidget* main = MainWindow()) {
      // AutoPlace works in twips, so pixels are multiplied by the twips per pixel on the way in
      // and divided on the way out. At 15 twips per pixel, a result of 10360 becomes 690 pixels,
      // the fraction being dropped.
      const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
      const QRect g = main->frameGeometry();
      const QRectF mainTwips(g.left() * tx, g.top() * ty, g.width() * tx, g.height() * ty);
      const QSizeF own(frameGeometry().width() * tx, frameGeometry().height() * ty);
      const QPointF at = Info::AutoPlace(mainTwips, own, Info::IdentifiedObject().object.x,
                                         Info::IdentifiedObject().object.y);
      move(static_cast<int>(at.x() / tx), static_cast<int>(at.y() / ty));
    }
  }
  System::SetWindowOnTop(this, Param::Int(Param::Info_on_top) == 1);
}

// Besides filling the boxes, this stores the image source that cmdInfoImageClick later acts on.
// The azimuth, altitude and hour angle do not come from the content: UpdateHorizontalInfo works
// them out from the identified object, which must therefore be the one the content describes.
void fmInfo::ShowContent(const Info::InfoContent& c) {
  Info::ObjectImageSource() = c.imageSource;
  // Content without a request leaves the previous one stored. It is opened just when the image
  // source is 1.
  if (c.atlasRequest) Info::AtlasImageRequest() = *c.atlasRequest;
  cmdInfoImage->setEnabled(c.imageEnabled);
  txtInfoObject->setText(c.object);
  txtInfoRA->setText(c.ra);
  txtInfoRALarge->setText(c.circlesRa);
  txtInfoDE->setText(c.dec);
  txtInfoDELarge->setText(c.circlesDec);
  lblInfoRA->setText(c.raCaption);
  lblInfoDE->setText(c.deCaption);
  lblInfoMag->setEnabled(c.magnitudeEnabled);
  txtInfoMag->setText(c.magnitude);
  lblInfoName->setEnabled(c.nameEnabled);
  txtInfoName->setText(c.name);
  txtInfoSpectralType->setVisible(c.spectralVisible);
  lblInfoSpectralType->setVisible(c.spectralVisible);
  txtInfoSpectralType->setText(c.spectralType);
  UpdateHorizontalInfo();
  txtInfoMisc->setPlainText(c.Details());
}

// The empty boxes also steer the timer: without an azimuth TimerTick skips the live values, and
// without the large right ascension it stops a running count-down. The two captions are put back
// because ShowContent may have changed them.
void fmInfo::ClearObjectInfo() {
  for (QLineEdit* b : {txtInfoObject, txtInfoName, txtInfoRA, txtInfoDE, txtInfoMag, txtInfoSpectralType, txtInfoAz,
                       txtInfoAlt, txtInfoH, txtInfoLargeLST, txtInfoRALarge, txtInfoDELarge})
    b->clear();
  txtInfoMisc->clear();
  lblInfoRA->setText(Messages::Text(138));
  lblInfoDE->setText(Messages::Text(139));
}

// Works from the chart's date and sidereal time, not from the computer's clock. It runs at each
// fill and at each tick that finds an azimuth shown, so the values follow a change of date or site
// within about a second.
void fmInfo::UpdateHorizontalInfo() {
  const DrawnObject& o = Info::IdentifiedObject().object;
  const Info::HorizontalTexts t = Info::HorizontalInfo(o.ra, o.dec, Date2JulianDay(&SiteDate::Date()),
                                                       SiteDate::LocalSiderealTime(), SiteDate::Site());
  // Set again at each update, so these two boxes follow night vision without waiting for Activate.
  const QColor colour = NightVision::NightVisionOn() == -1 ? QColor(255, 0, 0) : QColor(0, 64, 0);
  SetTextColor(txtInfoAz, colour);
  SetTextColor(txtInfoAlt, colour);
  txtInfoAz->setText(t.azimuth);
  txtInfoAlt->setText(t.altitude);
  txtInfoH->setText(t.hourAngle);
}

// Hides the window without unloading it: loaded_ stays -1 and the boxes keep their texts. The
// setting is cleared here, whereas QueryUnload sets it to 1.
void fmInfo::cmdInfoCloseClick() {
  tmrInfo->stop();
  Global::Host().RefreshChart();
  hide();
  Param::Int(Param::Info_displayed_at_launch) = 0;
}

// Leaves the count-down's text alone, so the last value stays readable when the target is reached.
// cmdGoClick clears it for a stop by hand.
void fmInfo::StopCountdown() {
  countdownRunning_ = 0;
  cmdGo->setText(Messages::Text(5381));
}

// One button both starts and stops. A start first checks that there is an object and that the
// three time texts are valid; on a problem it shows the message and changes nothing. The flag is
// set after the target is stored, so a tick cannot count towards an old target.
void fmInfo::cmdGoClick() {
  if (countdownRunning_ == -1) {
    StopCountdown();
    txtCountDown->clear();
    return;
  }
  const int16_t problem = Countdown::ValidateTarget(!txtInfoRALarge->text().isEmpty(), txtHours->text(),
                                                    txtMinutes->text(), txtSeconds->text());
  if (problem != 0) {
    System::ShowMessage(problem, 0);
    return;
  }
  const ObservingSite& site = SiteDate::Site();
  const ChartDate now = Countdown::NowUt();
  countdownTarget_ = Countdown::TargetJulianDay(now, txtHours->text().toInt(), txtMinutes->text().toInt(),
                                                txtSeconds->text().toInt());
  // The sidereal time shown is that of the target moment, not of the present one.
  txtInfoLargeLST->setText(Countdown::SiderealTimeText(countdownTarget_, site));
  countdownRunning_ = -1;
  // The previous count-down may have left the box in its finished colour.
  SetTextColor(txtCountDown, CountdownColour(false));
  cmdGo->setText(QStringLiteral("Stop"));
}

// Fills in the target time from the chart's date and the chosen interval, but does not start the
// count-down. Fractions of a second are dropped, so 59.8 gives 59, and single digits get no
// leading zero.
void fmInfo::cmdInClick() {
  const int index = cmbInterval->currentIndex();
  // An empty choice gives the row -1, which must not reach the array as an index.
  if (index < 0 || index >= static_cast<int>(Countdown::kIntervalMinutes.size())) return;
  const ChartDate d = Countdown::TargetAfter(SiteDate::Date(), Countdown::kIntervalMinutes[static_cast<size_t>(index)]);
  txtHours->setText(QString::number(d.hour));
  txtMinutes->setText(QString::number(d.minute));
  txtSeconds->setText(QString::number(static_cast<int>(d.seconds)));
}

// Ticks do not add up time: the target is a fixed Julian day and the remainder is worked out anew,
// so a late or missed tick causes no drift. The live values are refreshed on either tab, the clock
// and the count-down with the second tab in front.
void fmInfo::TimerTick() {
  if (!isVisible()) {
    // A hidden window needs no ticks, and paintEvent starts the timer again when it reappears.
    tmrInfo->stop();
    return;
  }
  if (!txtInfoAz->text().isEmpty()) UpdateHorizontalInfo();
  if (SSTabInfo->currentIndex() != 1) return;
  // The object was cleared while the count-down ran. The flag is -1, so cmdGoClick stops it and
  // empties its box.
  if (txtInfoRALarge->text().isEmpty() && countdownRunning_ == -1) {
    cmdGoClick();
    return;
  }
  const ChartDate now = Countdown::NowUt();
  const QString clock = Countdown::ClockText(now);
  if (lblTime->text() != clock) lblTime->setText(clock);
  if (countdownRunning_ != -1) return;
  // Julian days count in days, so the difference times 86400 gives seconds: a target 0.00125 day
  // ahead is 108 seconds away.
  const Countdown::Display shown = Countdown::DisplayFor((countdownTarget_ - Date2JulianDay(&now)) * 86400.0);
  txtCountDown->setText(shown.text);
  if (shown.reached) {
    SetTextColor(txtCountDown, CountdownColour(true));
    // Stopped before the sound is played, so the next tick returns early and the alert is not
    // repeated.
    StopCountdown();
    Info::AlertSound()(1);
  }
}

// Moves the chart to the object and keeps the present field size. The arrow is drawn last, at the
// chart's centre, where the object now stands.
void fmInfo::cmdInfoCenterClick() {
  Global::Host().RefreshChart();
  const DrawnObject& o = Info::IdentifiedObject().object;
  View::SetView(o.ra, o.dec, Global::ViewState().FieldWidth, Global::ViewState().FieldHeight);
  Global::DrawArrowMarker(Global::ChartScale().CentreX, Global::ChartScale().CentreY);
}

void fmInfo::cmdInfoImageClick() {
  System::ShowStatus(14);
  {
    // The inner block ends the hourglass before the closing status text is set. An image source
    // other than 1 or 2 opens nothing.
    const InfoBusyPointer busy(this);
    if (Info::ObjectImageSource() == 1) Info::OpenRequestedAtlasImage();
    else if (Info::ObjectImageSource() == 2) Commands::Enter(Entries::ShowUserImages);
  }
  System::ShowStatus(1);
}

void fmInfo::cmdInfoVisibilityClick() {
  Commands::Enter(Entries::ShowVisibilityGraph);
}

// Stores what the next Load and Activate read back. x() and y() include the window frame, as
// move() does, so storing and restoring does not shift the window. Clearing loaded_ makes Instance
// load the window again if it is still there.
void fmInfo::QueryUnload() {
  loaded_ = 0;
  Global::ToolWindowUnloaded(Global::ToolWindow::Info);
  Param::Sng(Param::Info_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Info_left) = Twips::FromPixelsX(x());
  Param::Int(Param::Info_displayed_at_launch) = 1;
  Param::Int(Param::Info_tab) = static_cast<int16_t>(SSTabInfo->currentIndex());
}

void fmInfo::closeEvent(QCloseEvent* event) {
  event->accept();
  // The place and tab are stored while the window is still shown, before it is hidden.
  if (unloading_) {
    QueryUnload();
    tmrInfo->stop();
    hide();
  } else {
    // The title-bar close is the Close button: the window stays loaded.
    cmdInfoCloseClick();
  }
}

void fmInfo::paintEvent(QPaintEvent* event) {
  KivraDialog::paintEvent(event);
  // The check for a running timer is needed because start() on an active QTimer begins its
  // interval anew, and frequent repaints would keep putting off the tick.
  if (isVisible() && !tmrInfo->isActive()) tmrInfo->start();
}

// Returns true when the key was used up. Escape closes as the Close button does, and a function
// key with a command is passed to the program's dispatcher; other keys are left to the caller.
bool fmInfo::HandlePreviewKey(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    cmdInfoCloseClick();
    return true;
  }
  if (const char* command = FunctionKeyCommand(event->key())) {
    event->accept();
    Commands::Context c;
    c.item = QString::fromLatin1(command);
    Commands::Dispatch(c);
    return true;
  }
  return false;
}

// Serves keys that arrive at the window itself, since the event filter is installed on its
// children.
void fmInfo::keyPressEvent(QKeyEvent* event) {
  if (HandlePreviewKey(event)) return;
  KivraDialog::keyPressEvent(event);
}

// Appends the caption and value of a clicked details label to the text buffer. Labels that are not
// in the table, such as those of the second tab, do nothing.
void fmInfo::LabelClicked(QLabel* label) {
  const std::pair<QLabel*, QWidget*> pairs[] = {
      {lblInfoObject, txtInfoObject}, {lblInfoName, txtInfoName}, {lblInfoRA, txtInfoRA}, {lblInfoDE, txtInfoDE},
      {lblInfoMag, txtInfoMag},       {lblInfoSpectralType, txtInfoSpectralType}, {lblInfoMisc, txtInfoMisc},
      {lblInfoAz, txtInfoAz},         {lblInfoAlt, txtInfoAlt},   {lblInfoH, txtInfoH}};
  for (const auto& [l, box] : pairs) {
    if (l != label) continue;
    const QString separator = l == lblInfoAlt || l == lblInfoH ? QStringLiteral(":") : QStringLiteral(": ");
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(box)) text = line->text();
    else text = txtInfoMisc->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    Info::AppendToTextBuffer(l->text() + separator + text);
    return;
  }
}

// Qt sends ShortcutOverride ahead of the key press. Accepting it makes the key come back as an
// ordinary KeyPress, which is where the command runs, so one press acts once.
bool fmInfo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape || FunctionKeyCommand(key->key())) {
      if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key, so that no shortcut of another window takes it.
        event->accept();
        return true;
      }
      return HandlePreviewKey(key);
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    // The click is noted but not consumed: it goes on to the base class and to the label.
    if (auto* label = qobject_cast<QLabel*>(watched)) LabelClicked(label);
  }
  return KivraDialog::eventFilter(watched, event);
}

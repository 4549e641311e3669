// fmTavlopicture: the atlas image window.
#include "images/fmTavlopicture.h"

#include <QFile>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <optional>
#include <tuple>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QKeyEvent>

#include "chart/ChartTables.h"
#include "images/ImagePopup.h"
#include "images/Picture.h"
#include "images/PictureMath.h"
#include "images/TavloPicture.h"
#include "images/ThresholdInputs.h"
#include "images/UpDown.h"
#include "images/fmIminfo.h"
#include "objectinfo/InfoText.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"

namespace {

// Shows one image of an atlas series in a scrollable window with its hot spots drawn over it. The
// series, palette, image kind and hot spots sit in TavloPicture::State(), which the handlers
// change in place. For a PIC image the threshold texts go through ThresholdOf to
// Picture::RenderImage, which writes a file that LoadPicture reads into picture_, and PictureArea
// paints from there. The scroll bar values are the pixel offset shared by painting, hit testing
// and the readout. ApplyImageKind and LoadPicture have to run before FitToPicture, which measures
// with the picture area's top and the picture's size.
QPointer<fmTavlopicture>& TavlopictureWindow() { return WindowRegistry::Slot<fmTavlopicture>(); }

// The window's designed size and its picture area's place (twips).
constexpr float kDesignedWidth = 7560, kDesignedHeight = 5430;
constexpr float kPictureTop = 840;
constexpr float kScrollBarSize = 255;
// The picture buttons' size and the readout of the pixel value, whose right
// edge with a margin of 60 is the narrowest picture area (AtlasMinWidth).
constexpr float kButton = 375;
constexpr float kValueLeft = 6480, kValueWidth = 1040;
constexpr float kAtlasMinWidth = kValueLeft + kValueWidth + 60;
// The lowest height a user's resize leaves (twips).
constexpr float kMinimumHeight = 2000;

// A box whose caption is wider than its designed place keeps its place and
// grows to show the whole caption (the user's font may be larger).
void WidenToCaption(QWidget* w) { w->resize(std::max(w->width(), w->sizeHint().width()), w->height()); }

// A threshold text read as a number, rounded (halves to even) and held to 0..32767.
std::optional<int16_t> ThresholdOf(const QString& text) {
  // The user's locale is tried first and the C locale second, so a number written with a decimal
  // point can still be read where the user's locale refuses it.
  bool ok = false;
  double value = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok) value = QLocale::c().toDouble(text.trimmed(), &ok);
  // No value tells the callers to leave the present picture alone; an empty text ends here too.
  if (!ok) return std::nullopt;
  // The clamp comes before the cast so that the value fits int16_t: 40000 becomes 32767 and -5
  // becomes 0. A text of 12.5 rounds to 12, and 13.5 to 14.
  value = std::clamp(value, 0.0, 32767.0);
  return static_cast<int16_t>(std::nearbyint(value));
}

}  // namespace

// picTavloimage: the visible part of the picture with the hot spots over it.
class fmTavlopicture::PictureArea : public QWidget {
 public:
  explicit PictureArea(fmTavlopicture* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("picTavloimage"));
    // Without tracking, move events would come just while a button is held, and the pixel readout
    // could not follow the bare cursor.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
  }
  // Set while a scroll bar's slider is held; paintEvent then draws the picture without its hot
  // spots.
  bool dragging = false;  // AtlasScrollDragging

 protected:
  // Fills the area with black first, because the area can be larger than the picture. The picture
  // is drawn shifted by the scroll offset, and the widget clips what falls outside.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QPoint offset = owner_->Offset();
    p.drawImage(-offset, owner_->picture_);
    if (Param::Int(Param::Tavlo_hot_spots_display) != 1 || dragging) return;
    const auto& s = TavloPicture::State();
    p.setPen(fmTavlopicture::HotSpotColor(s.imageKind, s.palette, static_cast<int16_t>(owner_->updLowThresh_->value()),
                                          static_cast<int16_t>(owner_->updHighThresh_->value())));
    // Hot spots are stored in twips with y counted up from the picture's bottom edge, while the
    // painter counts pixels down from the top. With a picture 400 pixels high, 15 twips per pixel
    // and a vertical offset of 50, y1 = 1500 gives 400 - 100 - 50 = 250.
    const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
    const int height = owner_->picture_.height();
    for (const auto& spot : s.info.hotSpots) {
      const QPointF a(spot.x1 / tx - offset.x(), height - spot.y1 / ty - offset.y());
      const QPointF b(spot.x2 / tx - offset.x(), height - spot.y2 / ty - offset.y());
      p.drawRect(QRectF(a, b));
    }
  }
  // Shows the text for the clicked point until a button is released. TextAt also colours the popup
  // for the kind of text it returns, so it has to run before the popup is shown.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    QLabel* popup = owner_->popup_;
    popup->hide();
    const QString text = owner_->TextAt(event->position().toPoint());
    if (text.isEmpty()) return;
    popup->setText(text);
    // The popup takes its new size before the placing below, which measures its width and height.
    popup->adjustSize();
    QPoint at = mapToGlobal(event->position().toPoint()) + QPoint(5, 5);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      // Shifts the popup back when it would pass the screen's right or lower edge, leaving 32
      // pixels free at the bottom. On a screen 1920 wide right() is 1919, so a popup 200 wide at x
      // = 1800 moves to 1719.
      if (at.x() + popup->width() > area.right()) at.setX(area.right() - popup->width());
      if (at.y() + popup->height() > area.bottom() - 32) at.setY(area.bottom() - popup->height() - 32);
    }
    popup->move(at);
    popup->show();
    popup->raise();
  }
  void mouseReleaseEvent(QMouseEvent*) override { owner_->popup_->hide(); }
  void mouseMoveEvent(QMouseEvent* event) override { owner_->ReadOut(event->position().toPoint()); }

 private:
  fmTavlopicture* owner_;
};

// Creates the window when the slot is empty, which it is again after the window has been
// destroyed, so a reference kept from an earlier call must not outlive the window.
fmTavlopicture& fmTavlopicture::Instance() {
  if (!TavlopictureWindow()) TavlopictureWindow() = new fmTavlopicture();
  return *TavlopictureWindow();
}

bool fmTavlopicture::IsLoaded() { return TavlopictureWindow() != nullptr; }

// The controls have to exist before SetSeriesButtons touches them. The stored place is in twips
// and is turned into pixels here, the reverse of QueryUnload.
fmTavlopicture::fmTavlopicture(QWidget* parent) : KivraDialog(parent, 8) {
  setObjectName(QStringLiteral("fmTavlopicture"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  BuildControls();
  SetSeriesButtons();  // the series was listed before the window's first load
  Global::ToolWindowLoaded(Global::ToolWindow::TavloPicture, this,
                           [] { TavloPicture::UnloadWindow(); });
  // The picture window's place, shared by both windows.
  move(Twips::ToPixelsX(Param::Sng(Param::Picture_left)),
       Twips::ToPixelsY(Param::Sng(Param::Picture_top)));
}

fmTavlopicture::~fmTavlopicture() {
  // The place is stored first, while the window still has its position.
  QueryUnload();
  // The popup was made without a parent, so Qt does not delete it along with the window.
  delete popup_;
  // The slot is emptied before the unload is reported, so IsLoaded already answers false by then.
  // The comparison keeps a slot that holds another instance untouched.
  if (TavlopictureWindow() == this) TavlopictureWindow() = nullptr;
  Global::ToolWindowUnloaded(Global::ToolWindow::TavloPicture);
}

// Creates the controls, connects them and sets the designed size. The object names matter beyond
// debugging: SetToolTips finds the controls by them, so a renamed control loses its tip unless the
// table there changes too.
void fmTavlopicture::BuildControls() {
  picTavloimage_ = new PictureArea(this);
  hsbTavloPicture_ = new QScrollBar(Qt::Horizontal, this);
  hsbTavloPicture_->setObjectName(QStringLiteral("hsbTavloPicture"));
  vsbTavloPicture_ = new QScrollBar(Qt::Vertical, this);
  vsbTavloPicture_->setObjectName(QStringLiteral("vsbTavloPicture"));
  for (QScrollBar* bar : {hsbTavloPicture_, vsbTavloPicture_}) {
    // The bars stay hidden until ApplyLayout finds that the picture needs them.
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, picTavloimage_, qOverload<>(&QWidget::update));
    connect(bar, &QScrollBar::sliderPressed, this, [this] { picTavloimage_->dragging = true; });
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
      // Clearing the flag repaints nothing by itself; the update brings the hot spots back after
      // the drag.
      picTavloimage_->dragging = false;
      picTavloimage_->update();
    });
  }
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  cmdPicturePrevious_ = button("cmdPicturePrevious", QStringLiteral("<"));
  cmdPictureNext_ = button("cmdPictureNext", QStringLiteral(">"));
  cmdPictureClose_ = button("cmdPictureClose", QStringLiteral("X"));
  cmdPicturePrevious_->setEnabled(false);
  cmdPictureNext_->setEnabled(false);
  connect(cmdPicturePrevious_, &QPushButton::clicked, this, [this] { cmdPicturePreviousClick(); });
  connect(cmdPictureNext_, &QPushButton::clicked, this, [this] { cmdPictureNextClick(); });
  cmdPicturePrint_ = button("cmdPicturePrint", QStringLiteral("P"));
  connect(cmdPicturePrint_, &QPushButton::clicked, this, [this] { cmdPicturePrintClick(); });
  connect(cmdPictureClose_, &QPushButton::clicked, this, [this] { close(); });
  chkTavloHotSpots_ = new QCheckBox(Messages::Text(148), this);
  chkTavloHotSpots_->setObjectName(QStringLiteral("chkTavloHotSpots"));
  chkTavloHotSpots_->setChecked(Param::Int(Param::Tavlo_hot_spots_display) == 1);
  // The clicked signal comes from the user's action and not from setChecked, so setting the box
  // from the stored parameter above does not write the parameter back.
  connect(chkTavloHotSpots_, &QCheckBox::clicked, this, [this] { chkTavloHotSpotsClick(); });
  txtLowThresh_ = new QLineEdit(this);
  txtLowThresh_->setObjectName(QStringLiteral("txtLowThresh"));
  txtHighThresh_ = new QLineEdit(this);
  txtHighThresh_->setObjectName(QStringLiteral("txtHighThresh"));
  lblHighThresh_ = new QLabel(Messages::Text(147), this);
  lblHighThresh_->setObjectName(QStringLiteral("lblHighThresh"));
  lblLowThresh_ = new QLabel(Messages::Text(146), this);
  lblLowThresh_->setObjectName(QStringLiteral("lblLowThresh"));
  for (QLabel* l : {lblHighThresh_, lblLowThresh_}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  updHighThresh_ = new UpDown(this, txtHighThresh_);
  updHighThresh_->setObjectName(QStringLiteral("updHighThresh"));
  updLowThresh_ = new UpDown(this, txtLowThresh_);
  updLowThresh_->setObjectName(QStringLiteral("updLowThresh"));
  // The arrows' names are the tool tips' texts.
  updHighThresh_->SetName(Messages::Text(1015));
  updLowThresh_->SetName(Messages::Text(1014));
  sldHighThresh_ = new QSlider(Qt::Horizontal, this);
  sldHighThresh_->setObjectName(QStringLiteral("sldHighThresh"));
  sldLowThresh_ = new QSlider(Qt::Horizontal, this);
  sldLowThresh_->setObjectName(QStringLiteral("sldLowThresh"));
  // Joins each text box with its up-down and slider, so the controls have to be created before
  // this line. The low group is passed first.
  thresholds_ = new ThresholdInputs(this, {txtLowThresh_, updLowThresh_, sldLowThresh_},
                                    {txtHighThresh_, updHighThresh_, sldHighThresh_});
  // The hot-spot colour follows the thresholds.
  connect(thresholds_, &ThresholdInputs::moved, this, [this] { picTavloimage_->update(); });
  connect(thresholds_, &ThresholdInputs::released, this, [this] { SliderReleased(); });
  for (QLineEdit* box : {txtLowThresh_, txtHighThresh_}) {
    SelectAllOnFocus(box);
    // Lets eventFilter see Return and Enter before the text box handles them.
    box->installEventFilter(this);
  }
  cmdPictureView_ = button("cmdPictureView", QStringLiteral("R"));
  cmdPictureReset_ = button("cmdPictureReset", QStringLiteral("D"));
  cmdPictureSave_ = button("cmdPictureSave", QStringLiteral("S"));
  cmdTavloPictureInfo_ = button("cmdTavloPictureInfo", QStringLiteral("i"));
  connect(cmdTavloPictureInfo_, &QPushButton::clicked, this, [this] { cmdTavloPictureInfoClick(); });
  connect(cmdPictureSave_, &QPushButton::clicked, this, [this] { cmdPictureSaveClick(); });
  cmdPictureNegative_ = button("cmdPictureNegative", QStringLiteral("N"));
  cmdPictureGray_ = button("cmdPictureGray", QStringLiteral("G"));
  cmdPictureYellow_ = button("cmdPictureYellow", QStringLiteral("O"));
  cmdPictureColor_ = button("cmdPictureColor", QStringLiteral("C"));
  Picture::ShowButtonPictures(*this);
  connect(cmdPictureView_, &QPushButton::clicked, this, [this] { cmdPictureViewClick(); });
  connect(cmdPictureReset_, &QPushButton::clicked, this, [this] { cmdPictureResetClick(); });
  connect(cmdPictureNegative_, &QPushButton::clicked, this, [this] { cmdPictureNegativeClick(); });
  connect(cmdPictureGray_, &QPushButton::clicked, this, [this] { SetPalette(1); });
  connect(cmdPictureYellow_, &QPushButton::clicked, this, [this] { SetPalette(2); });
  connect(cmdPictureColor_, &QPushButton::clicked, this, [this] { SetPalette(3); });
  auto readout = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    return l;
  };
  lblPicX_ = readout("lblPicX");
  lblPicY_ = readout("lblPicY");
  lblPicValue_ = readout("lblPicValue");
  lblPicX_->setStyleSheet(QStringLiteral("color: rgb(0, 64, 0);"));
  lblPicY_->setStyleSheet(QStringLiteral("color: rgb(0, 64, 0);"));
  setWindowTitle(Messages::Text(149));
  // Runs after the controls are made, since it places, shows and hides them through their member
  // pointers.
  ApplyImageKind(TavloPicture::State().imageKind);
  // A parentless tool tip window can reach beyond this window's edges. It is shown without
  // activation, so a click on the picture does not take the focus away from this window.
  popup_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  popup_->setObjectName(QStringLiteral("lblInfo"));
  popup_->setAttribute(Qt::WA_ShowWithoutActivating);
  popup_->setMargin(2);
  resize(Twips::ToPixelsX(kDesignedWidth), Twips::ToPixelsY(kDesignedHeight));
}

// Reads into a local image first, so a file that cannot be read leaves the picture shown so far in
// place. The window is not resized here; a picture of another size needs FitToPicture afterwards.
bool fmTavlopicture::LoadPicture(const QString& path) {
  QImage image(path);
  if (image.isNull()) return false;
  picture_ = image;
  picTavloimage_->update();
  return true;
}

void fmTavlopicture::SetThresholds(int16_t low, int16_t high) { thresholds_->Set(low, high); }

// While a slider moves, just the hot spot colour follows; the picture is rendered anew at release,
// and then just with auto refresh on. Otherwise it waits for the View button.
void fmTavlopicture::SliderReleased() {
  if (Param::Int(Param::Display_auto_refresh) != 0) cmdPictureViewClick();
}

// Sets the value before the release step, because rendering reads the thresholds from the text
// boxes.
void fmTavlopicture::DragSlider(QSlider* slider, int value, bool release) {
  thresholds_->Drag(slider, value);
  if (release) SliderReleased();
}

bool fmTavlopicture::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == txtLowThresh_ || watched == txtHighThresh_) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Key_Return is the main key and Key_Enter the one on the keypad. Both are consumed even with
    // auto refresh off, so the key goes no further to the text box or the window.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (Param::Int(Param::Display_auto_refresh) == 1) {
        cmdPictureViewClick();
        static_cast<QLineEdit*>(watched)->setFocus();
      }
      return true;
    }
  }
  return KivraDialog::eventFilter(watched, event);
}

// Turning the tips off sets empty texts, which makes Qt show none. The table holds message numbers
// and not texts, so each call that turns them on looks the texts up again; a name without a
// matching control is skipped.
void fmTavlopicture::SetToolTips(bool on) {
  static const std::pair<const char*, int> kTips[] = {
      {"txtLowThresh", 1001},        {"txtHighThresh", 1002},     {"sldLowThresh", 1003},
      {"sldHighThresh", 1004},       {"updLowThresh", 1014},      {"updHighThresh", 1015},
      {"cmdPictureView", 1005},      {"cmdPictureNegative", 1006}, {"cmdPictureGray", 1007},
      {"cmdPictureColor", 1008},     {"cmdPictureYellow", 1009},  {"cmdPictureClose", 1010},
      {"cmdPicturePrint", 1094},     {"cmdPictureReset", 1011},   {"cmdPictureNext", 1012},
      {"cmdPicturePrevious", 1013},  {"cmdPictureSave", 1016},    {"cmdTavloPictureInfo", 1017},
      {"chkTavloHotSpots", 1018},    {"lblPicX", 1069},           {"lblPicY", 1070},
      {"lblPicValue", 1071}};
  for (const auto& [name, message] : kTips) {
    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) {
      w->setToolTip(on ? Messages::Text(message) : QString());
    }
  }
}

// Reads the tool tip setting at each activation, so a change made in the meantime takes effect
// when the user returns to this window.
void fmTavlopicture::Activate() {
  SetToolTips(Param::Int(Param::Display_tooltips_help) == 1);
  if (firstActivation_) {
    // The threshold boxes are hidden for a GIF image and could not take the focus, so it goes to
    // the Close button there.
    if (TavloPicture::State().imageKind == 1) {
      txtHighThresh_->setFocus();
    } else {
      cmdPictureClose_->setFocus();
    }
    firstActivation_ = false;
  }
}

// x() and y() include the window frame, as move() does, so storing and restoring does not shift
// the window by the height of its title bar.
void fmTavlopicture::QueryUnload() {
  Param::Sng(Param::Picture_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Picture_left) = Twips::FromPixelsX(x());
}

// Renders the image buffer into the render file and loads that file back as the shown picture.
// Other image kinds have no thresholds to apply and return before the status changes.
void fmTavlopicture::cmdPictureViewClick() {
  auto& s = TavloPicture::State();
  if (s.imageKind != 1) return;
  System::ShowStatus(7);
  const auto low = ThresholdOf(txtLowThresh_->text());
  const auto high = ThresholdOf(txtHighThresh_->text());
  // Both texts have to be readable numbers; otherwise the old picture stays. A low value above the
  // high one is allowed and gives the negative display.
  if (low && high) {
    // A negative result skips the load, so the message appears when the rendering succeeded but
    // its file could not be loaded.
    if (Picture::RenderImage(Picture::AtlasBuffer(), *low, *high, s.palette, s.renderPath) >= 0 &&
        !LoadPicture(s.renderPath)) {
      System::ShowMessage(101, -1);
    }
  }
  System::ShowStatus(1);
}

// The palette is stored for any image kind, but the rendering that follows does something for a
// PIC image alone. The repaint inside LoadPicture then also gives the hot spots their new colour.
void fmTavlopicture::SetPalette(int16_t palette) {
  TavloPicture::State().palette = palette;
  cmdPictureViewClick();
}

void fmTavlopicture::cmdPictureNegativeClick() {
  // Through the bindings the texts and the sliders are exchanged too.
  const int low = updLowThresh_->value(), high = updHighThresh_->value();
  updLowThresh_->setValue(high);
  updHighThresh_->setValue(low);
  cmdPictureViewClick();
}

// The thresholds are set first, because SetPalette renders at once from the threshold texts.
void fmTavlopicture::cmdPictureResetClick() {
  auto& s = TavloPicture::State();
  SetThresholds(s.defaultLow, s.defaultHigh);
  SetPalette(1);
}

// Renders again into the chosen file and does not copy the window's render file, so threshold
// texts edited since the last View are included in what is saved.
void fmTavlopicture::cmdPictureSaveClick() {
  auto& s = TavloPicture::State();
  if (s.imageKind != 1 || s.series.empty()) return;
  // seriesIndex counts from 1, so the first image is element 0. The check for an empty series
  // above has to stay in front of this access.
  const QString name = s.series[s.seriesIndex - 1].fileName;
  CommonDialogs::FileRequest request;
  request.save = true;
  request.filters = {QStringLiteral("BMP Files (*.bmp)"), QStringLiteral("All Files (*)")};
  // The proposal keeps what stands before the first dot: a name such as a.b.pic gives a.BMP. A
  // name without a dot proposes nothing.
  request.proposedName = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 0, 0) + ".BMP" : QString();
  request.confirmOverwrite = true;
  const QString file = CommonDialogs::ChooseFile(request);
  if (file.isEmpty()) return;
  const auto low = ThresholdOf(txtLowThresh_->text());
  const auto high = ThresholdOf(txtHighThresh_->text());
  if (!low || !high) return;
  System::ShowStatus(7);
  Picture::RenderImage(Picture::AtlasBuffer(), *low, *high, s.palette, file);
  System::ShowStatus(1);
}

// Prints at the size the picture has on the screen, expressed in twips: 800 pixels at 15 twips
// each are 12000. The hot spots are missing because paintEvent draws them on the widget and not
// into picture_.
void fmTavlopicture::cmdPicturePrintClick() {
  if (picture_.isNull()) return;
  Picture::PrintPicture(picture_, picture_.width() * Tables::TwipsPerPixel.x,
                        picture_.height() * Tables::TwipsPerPixel.y);
}

void fmTavlopicture::cmdTavloPictureInfoClick(bool modal) {
  const auto& s = TavloPicture::State();
  if (s.imageKind != 1 || s.series.empty()) return;
  // Made at the first use, then kept as a child of this window and refilled for each image.
  if (!iminfo_) iminfo_ = new fmIminfo(this);
  const auto& image = Picture::AtlasBuffer();
  iminfo_->FillFields(image, Info::AtlasImageRequest().objectName, s.series[s.seriesIndex - 1].fileName, image.width,
                      image.height, s.info.description, true);
  // The status is set before the window opens, because exec() does not return until the user
  // closes it.
  System::ShowStatus(1);
  if (modal) {
    iminfo_->exec();
  } else {
    iminfo_->show();
  }
}

// Adds the scroll offset to get from the visible area to the picture. Points outside the image,
// such as those on the black border, clear the readouts.
void fmTavlopicture::ReadOut(QPoint point) {
  const auto& s = TavloPicture::State();
  const int column = point.x() + Offset().x();
  const int row = point.y() + Offset().y();
  // Rows of a PIC image are counted from the bottom: with a height of 512 the top row reads 511
  // and the bottom row 0. Other kinds count from the top.
  const int y = s.imageKind == 1 ? s.imageHeight - 1 - row : row;
  const bool pic = s.imageKind == 1;
  if (column >= 0 && column < s.imageWidth && y >= 0 && y < s.imageHeight) {
    lblPicX_->setText(QString::number(column));
    lblPicY_->setText(QString::number(y));
    if (pic) {
      const auto& buffer = Picture::AtlasBuffer();
      // The buffer checks the position against its own size, apart from the sizes in the state; a
      // position it does not hold gives an empty readout.
      lblPicValue_->setText(buffer.Contains(column, y) ? QString::number(buffer.At(column, y)) : QString());
    }
  } else {
    lblPicX_->clear();
    lblPicY_->clear();
    if (pic) lblPicValue_->clear();
  }
}

void fmTavlopicture::ApplyImageKind(int16_t imageKind) {
  // The designed places (twips).
  const struct {
    QWidget* control;
    float left, top, width, height;
  } kPlaces[] = {
      {lblHighThresh_, 60, 150, 375, 255},       {txtHighThresh_, 480, 105, 615, 285},
      {updHighThresh_, 1080, 105, 240, 285},     {sldHighThresh_, 1770, 120, 2655, 285},
      {lblLowThresh_, 60, 510, 375, 255},        {txtLowThresh_, 480, 465, 615, 285},
      {updLowThresh_, 1080, 465, 240, 285},      {sldLowThresh_, 1770, 480, 2655, 285},
      {cmdPictureView_, 1380, 60, kButton, kButton},     {cmdPictureReset_, 1380, 420, kButton, kButton},
      {cmdPictureNegative_, 4440, 60, kButton, kButton}, {cmdPictureGray_, 4440, 420, kButton, kButton},
      {cmdPicturePrevious_, 4800, 60, kButton, kButton}, {cmdPictureYellow_, 4800, 420, kButton, kButton},
      {cmdPictureNext_, 5160, 60, kButton, kButton},     {cmdPictureColor_, 5160, 420, kButton, kButton},
      {cmdPictureSave_, 5580, 60, kButton, kButton},     {cmdPicturePrint_, 5580, 420, kButton, kButton},
      {cmdPictureClose_, 6000, 60, kButton, kButton},    {cmdTavloPictureInfo_, 6000, 420, kButton, kButton},
      {chkTavloHotSpots_, 6480, 30, 1095, 255},  {lblPicX_, 6480, 270, 495, 255},
      {lblPicY_, 7020, 270, 495, 255},           {lblPicValue_, kValueLeft, 540, kValueWidth, 255}};
  // The designed places are set for both kinds, so going back from a GIF image undoes the moves
  // made further down.
  for (const auto& p : kPlaces) Twips::Place(p.control, p.left, p.top, p.width, p.height);
  // Has to follow the placing, which sets the designed width and would cut a long caption again.
  WidenToCaption(chkTavloHotSpots_);
  // Frame() passes this value on as the top of the picture area, so a change of kind shows once
  // the window is fitted or laid out again.
  pictureTop_ = kPictureTop;
  const bool pic = imageKind == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{lblLowThresh_, lblHighThresh_, updLowThresh_, updHighThresh_,
                                                     sldLowThresh_, sldHighThresh_,
                                                     txtLowThresh_, txtHighThresh_, cmdPictureView_, cmdPictureReset_,
                                                     cmdPictureSave_, cmdTavloPictureInfo_,
                                                     cmdPictureNegative_, cmdPictureGray_, cmdPictureYellow_,
                                                     cmdPictureColor_, lblPicValue_}) {
    w->setVisible(pic);
  }
  if (pic) return;
  // A GIF image: what is left moves to the top left, the picture area up by
  // a button's height less 60.
  const float buttonTop = 60;
  // Each place builds on the one before, in twips: Previous ends at 435 and Next at 810, Close
  // starts at 1050, Print at 1425, the x readout at 2040 and the y readout at 2595.
  const float previousRight = 60 + kButton, nextRight = previousRight + kButton;
  const float closeLeft = nextRight + 240, printLeft = closeLeft + kButton;
  const float xLeft = printLeft + kButton + 240, yLeft = xLeft + 495 + 60;
  Twips::Place(cmdPicturePrevious_, 60, buttonTop, kButton, kButton);
  Twips::Place(cmdPictureNext_, previousRight, buttonTop, kButton, kButton);
  Twips::Place(cmdPictureClose_, closeLeft, buttonTop, kButton, kButton);
  Twips::Place(cmdPicturePrint_, printLeft, buttonTop, kButton, kButton);
  Twips::Place(lblPicX_, xLeft, buttonTop + 60, 495, 255);
  Twips::Place(lblPicY_, yLeft, buttonTop + 60, 495, 255);
  Twips::Place(chkTavloHotSpots_, yLeft + 495 + 240, 120, 1095, 255);
  WidenToCaption(chkTavloHotSpots_);
  // 840 - (375 - 60) puts the picture area at 525 twips.
  pictureTop_ = kPictureTop - (kButton - 60);
  // The tab order follows the new row from left to right.
  setTabOrder(cmdPicturePrevious_, cmdPictureNext_);
  setTabOrder(cmdPictureNext_, cmdPictureClose_);
  setTabOrder(cmdPictureClose_, cmdPicturePrint_);
  setTabOrder(cmdPicturePrint_, chkTavloHotSpots_);
}

// Fits the state in which the first image of the series is current; after a move within the series
// the click handlers keep the buttons right.
void fmTavlopicture::SetSeriesButtons() {
  cmdPicturePrevious_->setEnabled(false);
  cmdPictureNext_->setEnabled(TavloPicture::State().series.size() > 1);
}

QColor fmTavlopicture::HotSpotColor(int16_t imageKind, int16_t palette, int16_t low, int16_t high) {
  if (imageKind != 1) return QColor(255, 255, 0);
  // Equal thresholds count as positive. Palette 1 with 100 and 4000 gives yellow, with 4000 and
  // 100 dark blue.
  const bool negative = low > high;
  switch (palette) {
    case 1:
      return negative ? QColor(0, 0, 128) : QColor(255, 255, 0);
    case 2:
      return negative ? QColor(255, 255, 102) : QColor(0, 255, 0);
    default:
      return negative ? QColor(0, 0, 0) : QColor(255, 255, 255);
  }
}

// ApplyLayout sets both bars to 0, so a hidden bar adds no offset.
QPoint fmTavlopicture::Offset() const { return {hsbTavloPicture_->value(), vsbTavloPicture_->value()}; }

// Compares in twips and, besides finding the text, colours the popup as a target or as plain
// information. Whether the hot spots are displayed plays no part, so their labels can be clicked
// while the rectangles are hidden.
QString fmTavlopicture::TextAt(QPoint point) const {
  const auto& s = TavloPicture::State();
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  const float x = point.x() * tx, y = point.y() * ty;
  const float h = Offset().x() * tx, v = Offset().y() * ty;
  const float height = picture_.height() * ty;
  for (const auto& spot : s.info.hotSpots) {
    const float x1 = spot.x1 - h, x2 = spot.x2 - h;
    // Turning y over makes y1 the lower edge on the screen, hence the test from y2 to y1. With a
    // height of 6000, no scrolling, y1 = 1500 and y2 = 3000 the spot covers 3000 to 4500, edges
    // included.
    const float y1 = height - spot.y1 - v, y2 = height - spot.y2 - v;
    if (x1 <= x && x <= x2 && y2 <= y && y <= y1) {
      Picture::ColourPopup(popup_, Picture::kImageTargetText);
      return spot.label;
    }
  }
  Picture::ColourPopup(popup_, Picture::kImageInformationText);
  return s.info.description;
}

// The index is moved before ShowAtlasImage is called, which takes its image from the state. At the
// last image, where the index equals the series size, there is nothing to move to.
void fmTavlopicture::cmdPictureNextClick() {
  auto& s = TavloPicture::State();
  if (s.seriesIndex >= static_cast<int>(s.series.size())) return;
  ++s.seriesIndex;
  cmdPicturePrevious_->setEnabled(true);
  if (s.seriesIndex == static_cast<int>(s.series.size())) {
    cmdPictureNext_->setEnabled(false);
    // The button just clicked is now disabled and cannot hold the focus. Previous was enabled
    // above, so it can take it.
    cmdPicturePrevious_->setFocus();
  }
  TavloPicture::ShowAtlasImage();
}

void fmTavlopicture::cmdPicturePreviousClick() {
  auto& s = TavloPicture::State();
  if (s.seriesIndex <= 1) return;
  --s.seriesIndex;
  cmdPictureNext_->setEnabled(true);
  if (s.seriesIndex == 1) {
    cmdPicturePrevious_->setEnabled(false);
    cmdPictureNext_->setFocus();
  }
  TavloPicture::ShowAtlasImage();
}

void fmTavlopicture::chkTavloHotSpotsClick() {
  // Stored before the update, because paintEvent reads the parameter and not the check box.
  Param::Int(Param::Tavlo_hot_spots_display) = chkTavloHotSpots_->isChecked() ? 1 : 0;
  if (isVisible()) picTavloimage_->update();
}

// Gathers the window's fixed measures, in twips, for the fit and layout arithmetic. pictureTop_ is
// read at each call, so the result follows the image kind.
Picture::PictureFrame fmTavlopicture::Frame() const {
  Picture::PictureFrame f;
  f.picLeft = 0;
  f.picTop = pictureTop_;
  f.vsbWidth = kScrollBarSize;
  f.hsbHeight = kScrollBarSize;
  // The picture window's largest picture area serves both windows.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  // A stored maximum above 0 wins; otherwise 75 percent of the screen's width and 70 percent of
  // its height apply. At 1024 by 768 and 15 twips per pixel that is 11520 by 8064 twips.
  f.maxWidth =
      Tables::PictureWindowMaxWidth() > 0 ? Tables::PictureWindowMaxWidth() : 0.75f * size.width() * Twips::PerPixel.x;
  f.maxHeight =
      Tables::PictureWindowMaxHeight() > 0 ? Tables::PictureWindowMaxHeight() : 0.7f * size.height() * Twips::PerPixel.y;
  f.minWidth = kAtlasMinWidth;
  f.tx = Twips::PerPixel.x;
  f.ty = Twips::PerPixel.y;
  f.windowsXp = System::WindowsVersionText().name == QLatin1String("Windows XP");
  return f;
}

void fmTavlopicture::ApplyLayout(const Picture::PictureLayout& layout) {
  const Picture::PictureFrame f = Frame();
  Twips::Place(picTavloimage_, f.picLeft, f.picTop, layout.picWidth, layout.picHeight);
  for (auto [bar, range] : {std::pair{hsbTavloPicture_, layout.hRange}, std::pair{vsbTavloPicture_, layout.vRange}}) {
    // Keeps the bars from announcing half-set ranges and values; the single update at the end
    // repaints for both.
    const QSignalBlocker block(bar);
    bar->setRange(0, range.max);
    bar->setPageStep(range.largeChange);
    bar->setSingleStep(range.smallChange);
    // Each layout starts again at the picture's top left corner, also after a resize by the user.
    bar->setValue(0);
  }
  if (layout.hbar) Twips::Place(hsbTavloPicture_, f.picLeft, layout.hsbTop, layout.picWidth, f.hsbHeight);
  if (layout.vbar) Twips::Place(vsbTavloPicture_, layout.vsbLeft, f.picTop, f.vsbWidth, layout.picHeight);
  hsbTavloPicture_->setVisible(layout.hbar);
  vsbTavloPicture_->setVisible(layout.vbar);
  picTavloimage_->update();
}

void fmTavlopicture::FitToPicture() {
  const Picture::PictureLayout layout =
      Picture::FitImageWindow(Frame(), picture_.width() * Twips::PerPixel.x, picture_.height() * Twips::PerPixel.y);
  // Recorded before the resize, because resizeEvent compares with it. The flag stops an event sent
  // during resize(), and the comparison one that arrives later, when the flag is already cleared.
  fitSize_ = QSize(Twips::ToPixelsX(layout.windowWidth), Twips::ToPixelsY(layout.windowHeight));
  fitting_ = true;
  // A minimized or maximized window goes back to its normal state first, so that the fitted size
  // can apply.
  if (isMinimized() || isMaximized()) showNormal();
  resize(fitSize_);
  fitting_ = false;
  // Needed here because resizeEvent skips the fit's own resize.
  ApplyLayout(layout);
}

// Keeps the window's present size and works out the visible part of the picture for it, where
// FitToPicture goes from the picture to the window size.
void fmTavlopicture::LayoutPicture() {
  ApplyLayout(Picture::LayoutImageWindow(Frame(), width() * Twips::PerPixel.x, height() * Twips::PerPixel.y,
                                         picture_.width() * Twips::PerPixel.x, picture_.height() * Twips::PerPixel.y, 1,
                                         0, 0));
}

// 7580 + 120 = 7700 twips, about 513 pixels at 15 twips per pixel.
int fmTavlopicture::MinimumWidth() { return Twips::ToPixelsX((kAtlasMinWidth + 120)); }

// The picture shown lives in picture_, so it does not depend on these files. Removing a file that
// does not exist just returns false.
void fmTavlopicture::closeEvent(QCloseEvent* event) {
  KivraDialog::closeEvent(event);
  QFile::remove(TavloPicture::RenderFilePath());
  QFile::remove(TavloPicture::ExtractFilePath());
}

void fmTavlopicture::resizeEvent(QResizeEvent* event) {
  KivraDialog::resizeEvent(event);
  // The fit's own resize, and a minimized window, lay nothing out again.
  if (fitting_ || isMinimized() || size() == fitSize_) return;
  const int minimumHeight = Twips::ToPixelsY(kMinimumHeight);
  if (width() < MinimumWidth() || height() < minimumHeight) {
    // The flag makes the nested resize event return early, so the layout runs once, below, with
    // the corrected size.
    fitting_ = true;
    resize(std::max(width(), MinimumWidth()), std::max(height(), minimumHeight));
    fitting_ = false;
  }
  LayoutPicture();
}

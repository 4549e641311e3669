/*
 * Runs the picture window, which shows a picture, zooms and scrolls it, and renders 16-bit images
 * anew with other thresholds and palettes. Zoom, palette, image kind and window limits live in
 * Picture::State, which the information window reads too; the pixel values come from
 * Picture::PictureBuffer. A rendering command calls into Picture and, if that succeeds, loads the
 * file named by Image_path into picImageMem_, from which the picture area paints its visible part.
 * For a layout, Picture computes sizes and scroll ranges from Frame and the picture's size, and
 * ApplyLayout puts them on the controls. While State().layoutBusy is not zero, resize events start
 * no layout of their own.
 */
#include "images/fmPicture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "images/ImagePopup.h"
#include "images/ThresholdInputs.h"
#include "images/UpDown.h"
#include "images/UserImages.h"
#include "images/fmBackImages.h"
#include "images/fmIminfo.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "settings/BackImageList.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/SvgPictures.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"

using Picture::State;

// picImage: the visible picture area. It paints the visible part of the
// window's picture and reports the mouse to the window.
class fmPicture::PictureBox : public QWidget {
 public:
  explicit PictureBox(fmPicture* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("picImage"));
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    // This promises Qt that paintEvent covers the whole area, so Qt doesn't clear it first; the
    // fill in paintEvent keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Needed where the picture doesn't reach: next to a small picture, or everywhere when none is
    // loaded. Without it old pixels would stay on the screen.
    painter.fillRect(rect(), palette().window());
    fmPicture::PaintVisible(painter, owner_->picImageMem_, State().zoom, owner_->HPosition(),
                            owner_->VPosition(), width(), height());
  }
  void resizeEvent(QResizeEvent*) override {
    // ApplyLayout resizes this area in the middle of its work; painting waits until the scroll
    // bars fit the new size.
    if (State().layoutBusy == 0) owner_->PaintImage();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // The window's mouse methods expect twips, so pixels are converted here.
    owner_->PictureMouseMove(static_cast<float>(e->position().x()) * owner_->Tx(),
                             static_cast<float>(e->position().y()) * owner_->Ty());
  }
  void mousePressEvent(QMouseEvent* e) override {
    // The title popup lasts as long as the button is held: pressing shows it, releasing hides it.
    owner_->ShowTitlePopup(static_cast<float>(e->position().x()) * owner_->Tx(),
                           static_cast<float>(e->position().y()) * owner_->Ty());
  }
  void mouseReleaseEvent(QMouseEvent*) override { owner_->popup_->hide(); }

 private:
  fmPicture* owner_;
};

namespace {

// The slot is a QPointer, so it turns null by itself when the window is destroyed.
QPointer<fmPicture>& PictureWindow() { return WindowRegistry::Slot<fmPicture>(); }

// With -1, closing the window ends the program; with 0, Escape may close it.
int16_t PictureViewerMode() { return Picture::CurrentPictureHost().ImageViewerMode(); }

// The column of the zoom and the readouts, right of the buttons (twips):
// wide enough for the largest zoom the keys reach, "Zoom x 22.19".
constexpr float kReadoutLeft = 7920, kReadoutWidth = 1335;

}  // namespace

// Creates the window on first use. IsLoaded asks the same slot without creating anything, so use
// that when the window need not exist.
fmPicture& fmPicture::Instance() {
  if (!PictureWindow()) PictureWindow() = new fmPicture();
  return *PictureWindow();
}

bool fmPicture::IsLoaded() { return PictureWindow() != nullptr; }

fmPicture::fmPicture(QWidget* parent) : KivraDialog(parent, 72) {
  setObjectName(QStringLiteral("fmPicture"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // The controls must exist before the rest of the constructor runs, because SetControlStates
  // below dereferences them.
  BuildControls();
  // Form.Load
  Picture::LastImageOpen().neverOpened = -1;
  auto& s = State();
  // The readout column is the rightmost one: 7920 + 1335 + 60 = 9315 twips keep it inside the
  // window.
  s.minWidth = kReadoutLeft + kReadoutWidth + 60;
  // Limits already set in the shared state are kept. The tables fill the gaps, and if either limit
  // is still missing both come from the screen: with 1024 x 768 at 15 twips per pixel that is
  // 11520 x 8064 twips.
  if (s.maxWidth <= 0) s.maxWidth = Tables::PictureWindowMaxWidth();
  if (s.maxHeight <= 0) s.maxHeight = Tables::PictureWindowMaxHeight();
  if (s.maxWidth <= 0 || s.maxHeight <= 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    s.maxWidth = 0.75f * size.width() * Twips::PerPixel.x;
    s.maxHeight = 0.7f * size.height() * Twips::PerPixel.y;
  }
  s.currentKind = 0;
  s.zoom = 1;
  // Set before the resize below, so that resize starts no layout. ApplyLayout restores the state
  // it finds and therefore doesn't end this one.
  s.layoutBusy = -1;
  setWindowTitle(Messages::Text(5081));
  Twips::Resize(this, 9030, 5430);
  // The stored position is in twips, as QueryUnload writes it.
  move(Twips::ToPixelsX(Param::Sng(Param::Picture_left)),
       Twips::ToPixelsY(Param::Sng(Param::Picture_top)));
  SetControlStates(0, -1, false, PictureViewerMode() == -1);
  // Registers a window that was constructed directly. When Instance constructs it, Instance then
  // assigns the same pointer once more.
  if (PictureWindow() == nullptr) PictureWindow() = this;
}

fmPicture::~fmPicture() {
  delete popup_;  // a top-level window of its own
  // Clears the slot only if it holds this window, so destroying a second one leaves the first
  // registered.
  if (PictureWindow() == this) PictureWindow() = nullptr;
}

float fmPicture::Tx() const { return Twips::PerPixel.x; }
float fmPicture::Ty() const { return Twips::PerPixel.y; }

// Creates and places the controls, with positions in twips. Object names matter: tool tips, button
// pictures and ControlEnabled find the controls by them, so a renamed control silently loses its
// tip and picture.
void fmPicture::BuildControls() {
  auto label = [&](const char* name, float l, float t, float w, float h, Qt::Alignment align, bool border) {
    auto* lbl = new QLabel(this);
    lbl->setObjectName(QString::fromLatin1(name));
    lbl->setAlignment(align | Qt::AlignVCenter);
    if (border) lbl->setFrameStyle(QFrame::Box | QFrame::Plain);
    Twips::Place(lbl, l, t, w, h);
    return lbl;
  };
  auto button = [&](const char* name, float l, float t, const QString& text, auto handler) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    Twips::Place(b, l, t, 375, 375);
    connect(b, &QToolButton::clicked, this, handler);
    return b;
  };
  lblHighThresh_ = label("lblHighThresh", 60, 150, 375, 255, Qt::AlignRight, false);
  lblLowThresh_ = label("lblLowThresh", 60, 510, 375, 255, Qt::AlignRight, false);
  lblHighThresh_->setText(Messages::Text(147));
  lblLowThresh_->setText(Messages::Text(146));
  txtHighThresh_ = new QLineEdit(this);
  txtHighThresh_->setObjectName(QStringLiteral("txtHighThresh"));
  Twips::Place(txtHighThresh_, 480, 105, 615, 285);
  txtLowThresh_ = new QLineEdit(this);
  txtLowThresh_->setObjectName(QStringLiteral("txtLowThresh"));
  Twips::Place(txtLowThresh_, 480, 465, 615, 285);
  updHighThresh_ = new UpDown(this, txtHighThresh_);
  updHighThresh_->setObjectName(QStringLiteral("updHighThresh"));
  Twips::Place(updHighThresh_, 1080, 105, 240, 285);
  updLowThresh_ = new UpDown(this, txtLowThresh_);
  updLowThresh_->setObjectName(QStringLiteral("updLowThresh"));
  // The arrows' names are the tool tips' texts.
  updHighThresh_->SetName(Messages::Text(1015));
  updLowThresh_->SetName(Messages::Text(1014));
  Twips::Place(updLowThresh_, 1080, 465, 240, 285);
  sldHighThresh_ = new QSlider(Qt::Horizontal, this);
  sldHighThresh_->setObjectName(QStringLiteral("sldHighThresh"));
  Twips::Place(sldHighThresh_, 1770, 120, 2655, 285);
  sldLowThresh_ = new QSlider(Qt::Horizontal, this);
  sldLowThresh_->setObjectName(QStringLiteral("sldLowThresh"));
  Twips::Place(sldLowThresh_, 1770, 480, 2655, 285);
  // ThresholdInputs ties box, arrows and slider of each threshold together; the low group is
  // passed first, then the high one.
  thresholds_ = new ThresholdInputs(this, {txtLowThresh_, updLowThresh_, sldLowThresh_},
                                    {txtHighThresh_, updHighThresh_, sldHighThresh_});
  connect(thresholds_, &ThresholdInputs::released, this, [this] { SliderReleased(); });
  SelectAllOnFocus(txtHighThresh_);
  SelectAllOnFocus(txtLowThresh_);
  // The filter lets the window handle zoom keys and Enter before the boxes take them as input.
  txtHighThresh_->installEventFilter(this);
  txtLowThresh_->installEventFilter(this);

  cmdPictureView_ = button("cmdPictureView", 1380, 60, QStringLiteral("R"), [this] { cmdPictureViewClick(); });
  cmdPictureReset_ = button("cmdPictureReset", 1380, 420, QStringLiteral("D"), [this] { cmdPictureResetClick(); });
  cmdPictureNegative_ =
      button("cmdPictureNegative", 4440, 60, QStringLiteral("N"), [this] { cmdPictureNegativeClick(); });
  cmdAutoThresholds_ = button("cmdAutoThresholds", 4800, 60, QStringLiteral("A"), [this] { cmdAutoThresholdsClick(); });
  // A picture without a tool tip: its name for a screen reader.
  cmdAutoThresholds_->setAccessibleName(Messages::Text(6038));
  cmdPictureInfo_ = button("cmdPictureInfo", 5160, 60, QStringLiteral("i"), [this] { cmdPictureInfoClick(); });
  // The zoom buttons send the same key codes to ZoomKey as keyboard and wheel, so there is one
  // zoom path to maintain.
  cmdPictureZoomPlus_ =
      button("cmdPictureZoomPlus", 5580, 60, QStringLiteral("+"), [this] { ZoomKey(Picture::kKeyZoomIn); });
  cmdPictureZoomGlobal_ =
      button("cmdPictureZoomGlobal", 5940, 60, QStringLiteral("x1"), [this] { ZoomKey(Picture::kKeyZoomOne); });
  QFont bold = cmdPictureZoomGlobal_->font();
  bold.setBold(true);
  bold.setPointSizeF(8.25);
  cmdPictureZoomGlobal_->setFont(bold);
  cmdImageBack_ = button("cmdImageBack", 6360, 60, QStringLiteral("B"), [this] { cmdImageBackClick(); });
  cmdUpdateImageBack_ =
      button("cmdUpdateImageBack", 6720, 60, QStringLiteral("U"), [this] { cmdUpdateImageBackClick(); });
  cmdPictureLoad_ = button("cmdPictureLoad", 7140, 60, QStringLiteral("O"), [this] { cmdPictureLoadClick(); });
  cmdPictureClose_ = button("cmdPictureClose", 7500, 60, QStringLiteral("X"), [this] { cmdPictureCloseClick(); });
  cmdPictureGray_ = button("cmdPictureGray", 4440, 420, QStringLiteral("G"), [this] { cmdPaletteClick(1); });
  cmdPictureYellow_ = button("cmdPictureYellow", 4800, 420, QStringLiteral("O"), [this] { cmdPaletteClick(2); });
  cmdPictureColor_ = button("cmdPictureColor", 5160, 420, QStringLiteral("C"), [this] { cmdPaletteClick(3); });
  cmdPictureZoomMinus_ =
      button("cmdPictureZoomMinus", 5580, 420, QStringLiteral("-"), [this] { ZoomKey(Picture::kKeyZoomOut); });
  cmdPicturePrevious_ =
      button("cmdPicturePrevious", 6360, 420, QStringLiteral("<"), [this] { cmdPictureNextClick(-1); });
  cmdPictureNext_ = button("cmdPictureNext", 6720, 420, QStringLiteral(">"), [this] { cmdPictureNextClick(1); });
  cmdPictureSave_ = button("cmdPictureSave", 7140, 420, QStringLiteral("S"), [this] { cmdPictureSaveClick(); });
  cmdPicturePrint_ = button("cmdPicturePrint", 7500, 420, QStringLiteral("P"), [this] { cmdPicturePrintClick(); });
  // Looks the buttons up by object name, so it must follow their creation.
  Picture::ShowButtonPictures(*this);
  lblZoom_ = label("lblZoom", kReadoutLeft, 0, kReadoutWidth, 255, Qt::AlignHCenter, true);
  lblPicX_ = label("lblPicX", kReadoutLeft, 270, kReadoutWidth / 2 - 30, 255, Qt::AlignHCenter, true);
  lblPicY_ = label("lblPicY", kReadoutLeft + kReadoutWidth / 2 + 30, 270, kReadoutWidth / 2 - 30, 255,
                   Qt::AlignHCenter, true);
  lblPicValue_ = label("lblPicValue", kReadoutLeft, 540, kReadoutWidth, 255, Qt::AlignHCenter, true);
  QPalette green = lblPicX_->palette();
  green.setColor(QPalette::WindowText, QColor(0, 64, 0));
  lblPicX_->setPalette(green);
  lblPicY_->setPalette(green);
  picImage_ = new PictureBox(this);
  // The top of 840 and the bars' thickness of 255 are repeated in Frame; change them in both
  // places.
  Twips::Place(picImage_, 0, 840, 7215, 4335);
  hsbPicture_ = new QScrollBar(Qt::Horizontal, this);
  hsbPicture_->setObjectName(QStringLiteral("hsbPicture"));
  Twips::Place(hsbPicture_, 0, 5160, 7215, 255);
  vsbPicture_ = new QScrollBar(Qt::Vertical, this);
  vsbPicture_->setObjectName(QStringLiteral("vsbPicture"));
  Twips::Place(vsbPicture_, 7200, 840, 255, 4335);
  hsbPicture_->hide();
  vsbPicture_->hide();
  // Lets eventFilter pass the wheel over a scroll bar to the window's own wheel handling.
  hsbPicture_->installEventFilter(this);
  vsbPicture_->installEventFilter(this);
  // Scrolling needs no other trigger: a changed bar value repaints, and painting reads the bar
  // positions afresh.
  connect(hsbPicture_, &QScrollBar::valueChanged, this, [this] { PaintImage(); });
  connect(vsbPicture_, &QScrollBar::valueChanged, this, [this] { PaintImage(); });
  // Has no parent, since it must be able to reach outside the window; the destructor deletes it.
  popup_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  popup_->setObjectName(QStringLiteral("fmPopup"));
  // Showing the popup must not take the keyboard focus from the window.
  popup_->setAttribute(Qt::WA_ShowWithoutActivating);
  NoAutoDefault();
}

// ---- control states ---------------------------------------------------------------

void fmPicture::SetControlStates(int16_t kind, int16_t entryIndex, bool hasInformation, bool viewerMode) {
  using namespace Picture;
  // The kind sorts the controls into groups: thresholds, palettes, saving and the value readout
  // need 16-bit data, while printing and zooming also work for GIF, BMP and JPEG pictures.
  const bool is16 = Is16Bit(kind);
  const bool picture = kind == kKindGif || kind == kKindBmp || kind == kKindJpeg;
  for (QWidget* w : std::initializer_list<QWidget*>{
           lblLowThresh_, lblHighThresh_, txtLowThresh_, txtHighThresh_, updLowThresh_, updHighThresh_,
           sldLowThresh_, sldHighThresh_, cmdPictureView_, cmdPictureNegative_, cmdPictureGray_,
           cmdPictureYellow_, cmdPictureColor_, cmdPictureReset_, cmdAutoThresholds_, cmdPictureSave_,
           lblPicValue_}) {
    w->setEnabled(is16);
  }
  // An ordinary picture has an information window only if there is some text to show in it.
  cmdPictureInfo_->setEnabled(is16 || hasInformation);
  // For a 16-bit image the entry index chooses between two buttons: below zero this one may be
  // enabled, from zero on the update button is. The two are not enabled together, and viewer mode
  // blocks only this one.
  cmdImageBack_->setEnabled(is16 ? entryIndex < 0 && !viewerMode : picture && !viewerMode);
  cmdUpdateImageBack_->setEnabled(is16 && entryIndex >= 0);
  for (QWidget* w : {cmdPicturePrint_, cmdPictureZoomPlus_, cmdPictureZoomMinus_, cmdPictureZoomGlobal_}) {
    w->setEnabled(is16 || picture);
  }
  cmdPictureLoad_->setEnabled(true);
}

void fmPicture::SetUserImageButtons(bool previous, bool next) {
  cmdPicturePrevious_->setEnabled(previous);
  cmdPictureNext_->setEnabled(next);
}

// An unknown name counts as disabled. Qt also reports a control as disabled while its parent is.
bool fmPicture::ControlEnabled(const QString& name) const {
  const QWidget* w = findChild<QWidget*>(name);
  return w && w->isEnabled();
}

void fmPicture::SetToolTips(bool on) {
  static const std::pair<const char*, int> kTips[] = {
      {"txtLowThresh", 1001},       {"txtHighThresh", 1002},       {"sldLowThresh", 1003},
      {"sldHighThresh", 1004},      {"updLowThresh", 1014},        {"updHighThresh", 1015},
      {"cmdPictureView", 1005},     {"cmdPictureNegative", 1006},  {"cmdPictureGray", 1007},
      {"cmdPictureColor", 1008},    {"cmdPictureYellow", 1009},    {"cmdPictureClose", 1010},
      {"cmdPicturePrint", 1094},    {"cmdPictureReset", 1011},     {"cmdPictureSave", 1016},
      {"cmdPictureLoad", 1589},     {"cmdPictureInfo", 1017},      {"cmdPictureZoomPlus", 1830},
      {"cmdPictureZoomMinus", 1831}, {"cmdPictureZoomGlobal", 1832}, {"lblPicX", 1069},
      {"lblPicY", 1070},            {"lblPicValue", 1071},         {"cmdImageBack", 1461},
      {"cmdUpdateImageBack", 1586}, {"cmdPictureNext", 1873},      {"cmdPicturePrevious", 1874}};
  for (const auto& [name, message] : kTips) {
    // A name without a control is skipped; an empty text removes the tip.
    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) {
      w->setToolTip(on ? Messages::Text(message) : QString());
    }
  }
}

void fmPicture::Activate() {
  SetToolTips(Param::Int(Param::Display_tooltips_help) == 1);
  // The constructor sets this mark to -1, so the first activation chooses the focus. Clearing it
  // afterwards lets later activations leave the focus where the user put it.
  if (Picture::LastImageOpen().neverOpened == -1) {
    const int16_t kind = State().currentKind;
    if (Picture::Is16Bit(kind)) {
      txtHighThresh_->setFocus();
    } else if (kind != Picture::kKindNone) {
      cmdPictureClose_->setFocus();
    }
    Picture::LastImageOpen().neverOpened = 0;
  }
}

// ---- the threshold inputs ---------------------------------------------------------

void fmPicture::SliderReleased() {
  // Rendering waits for the release, not for every step of the drag. Without auto refresh the new
  // thresholds are used at the next press of the view button.
  if (Param::Int(Param::Display_auto_refresh) != 0) cmdPictureViewClick();
}

// Moves a slider from code by way of ThresholdInputs; with `release` false the rendering step is
// left out.
void fmPicture::DragSlider(QSlider* slider, int value, bool release) {
  thresholds_->Drag(slider, value);
  if (release) SliderReleased();
}

// With auto refresh set to 1, renders and gives the focus back to the box, since eventFilter has
// just moved it to the view button. Otherwise the focus stays on that button.
void fmPicture::ThresholdEnter(QLineEdit* box) {
  if (Param::Int(Param::Display_auto_refresh) == 1) {
    cmdPictureViewClick();
    box->setFocus();
  }
}

bool fmPicture::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == hsbPicture_ || watched == vsbPicture_) && event->type() == QEvent::Wheel) {
    // The window's wheel handling acts over its scroll bars too.
    wheelEvent(static_cast<QWheelEvent*>(event));
    // Reporting the event as handled keeps the scroll bar from scrolling a second time on its own.
    return true;
  }
  if ((watched == txtLowThresh_ || watched == txtHighThresh_) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The window sees the zoom keys before its text boxes do.
    if (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F4) {
      ZoomKey(key->key() == Qt::Key_F3 ? Picture::kKeyZoomIn : Picture::kKeyZoomOut);
      return true;
    }
    if (key->key() == Qt::Key_G) ZoomKey(Picture::kKeyZoomOne);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Only a 16-bit image has this button enabled, so only then can it take the focus.
      if (Picture::Is16Bit(State().currentKind)) cmdPictureView_->setFocus();
      ThresholdEnter(static_cast<QLineEdit*>(watched));
      return true;
    }
  }
  return KivraDialog::eventFilter(watched, event);
}

QString fmPicture::LowText() const { return txtLowThresh_->text(); }
QString fmPicture::HighText() const { return txtHighThresh_->text(); }
void fmPicture::SetLowText(const QString& text) { txtLowThresh_->setText(text); }
void fmPicture::SetHighText(const QString& text) { txtHighThresh_->setText(text); }

void fmPicture::SetThresholds(int16_t low, int16_t high) { thresholds_->Set(low, high); }

// ---- rendering commands -------------------------------------------------------------

void fmPicture::RenderAndReload(int16_t low, int16_t high, int16_t palette) {
  System::ShowStatus(7);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A negative result means the rendering failed; the picture on the screen then stays as it is.
  if (Picture::RenderImage(Picture::PictureBuffer(), low, high, palette, QString()) >= 0) ReloadDisplayImage();
  QApplication::restoreOverrideCursor();
  System::ShowStatus(1);
}

void fmPicture::cmdPictureViewClick() {
  // This guard also covers the palette and negative buttons and auto refresh, which all render
  // through this method.
  if (!Picture::Is16Bit(State().currentKind)) return;
  RenderAndReload(ThresholdInputs::ValueOf(thresholds_->Low()), ThresholdInputs::ValueOf(thresholds_->High()),
                  State().palette);
}

void fmPicture::cmdPaletteClick(int16_t palette) {
  // Stored before the call, because cmdPictureViewClick reads the palette from the shared state.
  // The buttons pass 1 for gray, 2 for yellow and 3 for colour.
  State().palette = palette;
  cmdPictureViewClick();
}

void fmPicture::cmdPictureNegativeClick() {
  // Both values are read before either is written; otherwise the second box would get back its own
  // value. Thresholds 200 and 5000 become 5000 and 200, and a second click restores them.
  const int low = updLowThresh_->value(), high = updHighThresh_->value();
  updLowThresh_->setValue(high);
  updHighThresh_->setValue(low);
  cmdPictureViewClick();
}

void fmPicture::cmdAutoThresholdsClick() {
  if (!Picture::Is16Bit(State().currentKind)) return;
  System::ShowStatus(7);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int16_t low = 0, high = 0;
  // On success the picture is reloaded with no separate RenderImage call. On failure the boxes
  // keep their old texts, because the new values are written only inside this branch.
  if (Picture::ComputeAutoThresholds(Picture::PictureBuffer(), State().palette, QString(), low, high) >= 0) {
    txtHighThresh_->setText(QString::number(high));
    txtLowThresh_->setText(QString::number(low));
    ReloadDisplayImage();
  }
  QApplication::restoreOverrideCursor();
  System::ShowStatus(1);
}

void fmPicture::cmdPictureResetClick() {
  if (!Picture::Is16Bit(State().currentKind)) return;
  auto& s = State();
  updLowThresh_->setValue(s.defaultLow);
  updHighThresh_->setValue(s.defaultHigh);
  s.palette = 1;
  // Renders with the defaults directly instead of reading the inputs back. Zoom and scroll
  // positions are not reset.
  RenderAndReload(s.defaultLow, s.defaultHigh, 1);
}

// ---- the picture ---------------------------------------------------------------------

bool fmPicture::LoadPicture(const QString& path) {
  // Loads into a local image first, so a file that can't be read leaves the current picture
  // untouched.
  QImage image;
  if (!image.load(path)) return false;
  picImageMem_ = image.convertToFormat(QImage::Format_RGB32);
  return true;
}

void fmPicture::ClearPicture() {
  picImageMem_ = QImage();
  // The area is updated directly, because PaintImage returns at once when there is no picture and
  // the old one would stay visible.
  picImage_->update();
}

bool fmPicture::ReloadDisplayImage() {
  if (!LoadPicture(Param::Txt(Param::Image_path))) {
    System::ShowMessage(101, -1);
    return false;
  }
  // Repaints without a new layout, so zoom and scroll positions survive a new rendering. A picture
  // of another size needs FitImageWindow or LayoutImageWindow as well.
  PaintImage();
  return true;
}

// Collects the fixed places and the current limits that the layout calculations need, all in
// twips; tx and ty are the twips per pixel.
Picture::PictureFrame fmPicture::Frame() const {
  Picture::PictureFrame f;
  f.picLeft = 0;
  f.picTop = 840;
  f.vsbWidth = 255;
  f.hsbHeight = 255;
  f.maxWidth = State().maxWidth;
  f.maxHeight = State().maxHeight;
  f.minWidth = State().minWidth;
  f.tx = Twips::PerPixel.x;
  f.ty = Twips::PerPixel.y;
  f.windowsXp = System::WindowsVersionText().name == QLatin1String("Windows XP");
  return f;
}

void fmPicture::ApplyLayout(const Picture::PictureLayout& layout, bool resizeWindow) {
  const auto f = Frame();
  // Remembers whether a layout was already under way, so that a nested call doesn't end the outer
  // one's busy state when it finishes.
  const bool wasBusy = State().layoutBusy != 0;
  State().layoutBusy = -1;
  // Changing range or value would otherwise fire valueChanged and call PaintImage while only part
  // of the layout is in place.
  hsbPicture_->blockSignals(true);
  vsbPicture_->blockSignals(true);
  if (resizeWindow) {
    // A minimized or maximized window has to return to its normal state before it can take the
    // computed size.
    if (isMinimized() || isMaximized()) showNormal();
    Twips::Resize(this, layout.windowWidth, layout.windowHeight);
  }
  Twips::Place(picImage_, f.picLeft, f.picTop, layout.picWidth, layout.picHeight);
  // The range comes before the value, because a scroll bar clamps its value to the range it has at
  // that moment: setting 300 while the maximum is still 100 would leave 100.
  hsbPicture_->setRange(0, layout.hRange.max);
  hsbPicture_->setPageStep(layout.hRange.largeChange);
  hsbPicture_->setSingleStep(layout.hRange.smallChange);
  hsbPicture_->setValue(layout.h);
  vsbPicture_->setRange(0, layout.vRange.max);
  vsbPicture_->setPageStep(layout.vRange.largeChange);
  vsbPicture_->setSingleStep(layout.vRange.smallChange);
  vsbPicture_->setValue(layout.v);
  // A bar that isn't needed keeps its old place and is only hidden below; HPosition and VPosition
  // then count it as 0.
  if (layout.hbar) Twips::Place(hsbPicture_, f.picLeft, layout.hsbTop, layout.picWidth, f.hsbHeight);
  if (layout.vbar) Twips::Place(vsbPicture_, layout.vsbLeft, f.picTop, f.vsbWidth, layout.picHeight);
  hsbPicture_->setVisible(layout.hbar);
  vsbPicture_->setVisible(layout.vbar);
  hsbPicture_->blockSignals(false);
  vsbPicture_->blockSignals(false);
  State().layoutBusy = wasBusy ? -1 : 0;
}

void fmPicture::FitImageWindow() {
  auto& s = State();
  // Without a picture the size is 0, and the layout calculation still runs.
  const float memW = picImageMem_.isNull() ? 0 : picImageMem_.width() * Twips::PerPixel.x;
  const float memH = picImageMem_.isNull() ? 0 : picImageMem_.height() * Twips::PerPixel.y;
  s.zoom = 1;
  const auto layout = Picture::FitImageWindow(Frame(), memW, memH);
  // Stored before ApplyLayout, so that resizeEvent can recognize this size as the fitted one and
  // leave the finished layout alone.
  s.fitHeight = layout.windowHeight;
  s.fitWidth = layout.windowWidth;
  ApplyLayout(layout, true);
  show();
}

// Lays out the area and the bars inside the window's present size, which it leaves unchanged; `h`
// and `v` are the scroll positions wanted. FitImageWindow, in contrast, resizes the window to the
// picture.
void fmPicture::LayoutImageWindow(int h, int v) {
  const float memW = picImageMem_.isNull() ? 0 : picImageMem_.width() * Twips::PerPixel.x;
  const float memH = picImageMem_.isNull() ? 0 : picImageMem_.height() * Twips::PerPixel.y;
  const auto layout = Picture::LayoutImageWindow(Frame(), width() * Twips::PerPixel.x, height() * Twips::PerPixel.y,
                                                 memW, memH, State().zoom, h, v);
  ApplyLayout(layout, false);
}

void fmPicture::PaintImage() {
  if (picImageMem_.isNull()) return;
  // The zoom text is refreshed here and nowhere else, so a change of zoom has to be followed by
  // PaintImage.
  lblZoom_->setText(QStringLiteral("Zoom x ") + QString::number(State().zoom, 'f', 2));
  picImage_->update();
}

bool fmPicture::VisiblePart(int w, int h, float zoom, int hpos, int vpos, int areaW, int areaH, QRect& source,
                            QRectF& target) {
  // An empty picture has nothing to draw, and a zoom of zero would be divided by below.
  if (w <= 0 || h <= 0 || zoom <= 0) return false;
  // The whole picture would lie at (-hpos, -vpos) with the size w z x h z;
  // only the source pixels that reach the area are drawn, at the place the
  // whole stretch would give them.
  const double x0 = std::max(0.0, std::floor(hpos / static_cast<double>(zoom)));
  const double y0 = std::max(0.0, std::floor(vpos / static_cast<double>(zoom)));
  // Rounded up and limited to the picture, as the left edge is rounded down: a source pixel that
  // is only partly visible is still drawn whole.
  const double x1 = std::min(static_cast<double>(w), std::ceil((hpos + areaW) / static_cast<double>(zoom)));
  const double y1 = std::min(static_cast<double>(h), std::ceil((vpos + areaH) / static_cast<double>(zoom)));
  // Nothing overlaps, for example when the area is scrolled past the picture's end.
  if (x1 <= x0 || y1 <= y0) return false;
  source = QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
  // With zoom 2, position 51 and an area 80 wide, a picture 100 wide gives source columns 25 up to
  // 66. The target starts at 25 x 2 - 51 = -1 and is 82 wide, so half-visible pixels hang over
  // both edges and nothing shifts while scrolling.
  target = QRectF(x0 * zoom - hpos, y0 * zoom - vpos, (x1 - x0) * zoom, (y1 - y0) * zoom);
  return true;
}

void fmPicture::PaintVisible(QPainter& painter, const QImage& picture, float zoom, int hpos, int vpos, int areaW,
                             int areaH) {
  QRect source;
  QRectF target;
  if (!VisiblePart(picture.width(), picture.height(), zoom, hpos, vpos, areaW, areaH, source, target)) return;
  // Enlarged pixels stay sharp blocks instead of being blended with their neighbours.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, picture, source);
}

// Renders the area through its paintEvent, so the image holds just what that draws.
QImage fmPicture::GrabArea() { return picImage_->grab().toImage(); }

// ---- zoom, wheel, scroll and readout ------------------------------------------------

int fmPicture::HPosition() const { return hsbPicture_->isVisibleTo(this) ? hsbPicture_->value() : 0; }
// A hidden bar counts as position 0, whatever value it still holds. The test is relative to this
// window, so it also works before the window is shown.
int fmPicture::VPosition() const { return vsbPicture_->isVisibleTo(this) ? vsbPicture_->value() : 0; }
int fmPicture::HMax() const { return hsbPicture_->maximum(); }
int fmPicture::VMax() const { return vsbPicture_->maximum(); }
bool fmPicture::HBarVisible() const { return hsbPicture_->isVisibleTo(this); }
bool fmPicture::VBarVisible() const { return vsbPicture_->isVisibleTo(this); }
// The bars clamp the values to their ranges, and each value that really changes repaints the
// picture.
void fmPicture::SetPositions(int h, int v) {
  hsbPicture_->setValue(h);
  vsbPicture_->setValue(v);
}
QRect fmPicture::PictureArea() const { return picImage_->geometry(); }
QString fmPicture::ReadoutX() const { return lblPicX_->text(); }
QString fmPicture::ReadoutY() const { return lblPicY_->text(); }
QString fmPicture::ReadoutValue() const { return lblPicValue_->text(); }
QString fmPicture::ZoomText() const { return lblZoom_->text(); }

void fmPicture::ZoomKey(int key) {
  // ZoomFor gets the area's size in pixels and returns the new zoom with matching scroll
  // positions; it reports no action when the step does nothing.
  const auto step = Picture::ZoomFor(key, State().zoom, HPosition(), VPosition(), static_cast<float>(picImage_->width()),
                                     static_cast<float>(picImage_->height()));
  if (!step.acted) return;
  // The zoom must be stored first, because LayoutImageWindow reads it from the shared state.
  State().zoom = step.zoom;
  LayoutImageWindow(step.h, step.v);
  PaintImage();
}

// Packs the held keys into bits for WheelActionFor: Shift 4, Ctrl 8, middle button 16, so Shift
// with Ctrl gives 12.
int fmPicture::WheelKeys(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  int keys = 0;
  if (modifiers & Qt::ShiftModifier) keys |= 4;
  if (modifiers & Qt::ControlModifier) keys |= 8;
  if (buttons & Qt::MiddleButton) keys |= 16;
  return keys;
}

void fmPicture::wheelEvent(QWheelEvent* event) {
  // Accepted even when the wheel is switched off in the settings, so the event doesn't travel on
  // to a parent.
  event->accept();
  if (Param::Int(Param::Mouse_wheel) != 1) return;
  const int keys = WheelKeys(event->modifiers(), event->buttons());
  // A notch is 120; finer wheels add up to whole notches.
  wheelAccumulator_ += event->angleDelta().y();
  // Three events of 50 add up to 150: one notch is carried out and 30 stays for the next event. A
  // single event of -300 gives two notches downwards and leaves -60.
  while (std::abs(wheelAccumulator_) >= 120) {
    const int notch = wheelAccumulator_ > 0 ? 120 : -120;
    wheelAccumulator_ -= notch;
    const QPoint global = event->globalPosition().toPoint();
    MouseWheelPicture(keys, notch, global.x(), global.y());
  }
}

void fmPicture::MouseWheelPicture(int keys, int delta, int, int) {
  switch (Picture::WheelActionFor(keys, delta)) {
    case Picture::WheelAction::ZoomIn:
      ZoomKey(Picture::kKeyZoomIn);
      break;
    case Picture::WheelAction::ZoomOut:
      ZoomKey(Picture::kKeyZoomOut);
      break;
    case Picture::WheelAction::ZoomOne:
      ZoomKey(Picture::kKeyZoomOne);
      break;
    case Picture::WheelAction::ScrollH:
      // Without a visible bar the whole width already fits, and there is nothing to scroll.
      // Otherwise the new value repaints the picture through valueChanged.
      if (hsbPicture_->isVisibleTo(this)) {
        hsbPicture_->setValue(Picture::WheelScroll(hsbPicture_->value(), hsbPicture_->maximum(),
                                                   picImage_->width() * Twips::PerPixel.x, Twips::PerPixel.x, delta));
      }
      break;
    case Picture::WheelAction::ScrollV:
      if (vsbPicture_->isVisibleTo(this)) {
        vsbPicture_->setValue(Picture::WheelScroll(vsbPicture_->value(), vsbPicture_->maximum(),
                                                   picImage_->height() * Twips::PerPixel.y, Twips::PerPixel.y, delta));
      }
      break;
    case Picture::WheelAction::None:
      break;
  }
}

void fmPicture::PictureMouseMove(float X, float Y) {
  const auto& s = State();
  // PixelUnder turns the twips position into a picture pixel using scroll position and zoom, and
  // tells whether it lies inside the image.
  const auto place = Picture::PixelUnder(X, Y, HPosition(), VPosition(), Twips::PerPixel.x, Twips::PerPixel.y, s.zoom,
                                         s.currentKind, s.sizeWidth, s.sizeHeight);
  const bool is16 = Picture::Is16Bit(s.currentKind);
  if (place.inside) {
    lblPicX_->setText(QString::number(place.x));
    lblPicY_->setText(QString::number(place.y));
    if (is16) {
      const auto& image = Picture::PictureBuffer();
      // The size tested above comes from the shared state, the values from the pixel buffer. The
      // extra test covers a position the buffer doesn't hold and leaves the value blank.
      lblPicValue_->setText(image.Contains(place.x, place.y) ? QString::number(image.At(place.x, place.y))
                                                             : QString());
    }
  } else {
    lblPicX_->clear();
    lblPicY_->clear();
    // The value readout is touched only for 16-bit images; for other kinds the mouse leaves it
    // alone.
    if (is16) lblPicValue_->clear();
  }
}

void fmPicture::ShowTitlePopup(float X, float Y) {
  popup_->hide();
  const QString title = windowTitle();
  // The popup needs both a window title and the title of an open image, although it shows only the
  // former.
  if (title.isEmpty() || Picture::LastImageOpen().title.isEmpty()) return;
  popup_->setText(title);
  Picture::ColourPopup(popup_, Picture::kImageTargetText);
  // The popup must have its text and style before it is sized, because TitlePopup below is given
  // its measured size.
  popup_->adjustSize();
  const QPoint origin = picImage_->mapToGlobal(QPoint(0, 0));
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  const float px = Twips::PerPixel.x, py = Twips::PerPixel.y;
  // Everything goes in as twips, with the picture area's origin in screen coordinates; the place
  // that comes back is turned into pixels again below.
  const auto place = Picture::TitlePopup(origin.x() * px, origin.y() * py, X, Y, popup_->width() * px,
                                         popup_->height() * py, size.width() * px, size.height() * py, px, py);
  popup_->setGeometry(static_cast<int>(place.left / px), static_cast<int>(place.top / py),
                      static_cast<int>(place.width / px), static_cast<int>(place.height / py));
  popup_->show();
  popup_->raise();
}

// ---- keys and the window's life ---------------------------------------------------------

void fmPicture::keyPressEvent(QKeyEvent* event) {
  // Handles the zoom keys when the focus is outside the threshold boxes; with the focus in a box,
  // eventFilter gets them first.
  switch (event->key()) {
    case Qt::Key_F3:
      ZoomKey(Picture::kKeyZoomIn);
      return;
    case Qt::Key_F4:
      ZoomKey(Picture::kKeyZoomOut);
      return;
    case Qt::Key_G:
      ZoomKey(Picture::kKeyZoomOne);
      return;
    default:
      KivraDialog::keyPressEvent(event);
  }
}

void fmPicture::EscAction() {
  // In viewer mode closing ends the program, so Escape does nothing there.
  if (PictureViewerMode() == 0) cmdPictureCloseClick();
}

void fmPicture::resizeEvent(QResizeEvent* event) {
  KivraDialog::resizeEvent(event);
  auto& s = State();
  // Sizes set by ApplyLayout arrive here as well and must not start a second layout; a minimized
  // window has no useful size.
  if (s.layoutBusy != 0 || isMinimized()) return;
  const float w = width() * Twips::PerPixel.x, h = height() * Twips::PerPixel.y;
  // Compared in whole pixels, since a fitted size in twips need not fall on a pixel boundary.
  if (Twips::ToPixelsX(w) == Twips::ToPixelsX(s.fitWidth) && Twips::ToPixelsY(h) == Twips::ToPixelsY(s.fitHeight)) {
    return;
  }
  // With the minimum set by the constructor this is 9315 + 120 = 9435 twips, plus a height of at
  // least 2000.
  const float minW = s.minWidth + 120, minH = 2000;
  if (w < minW || h < minH) {
    // The corrected size brings another resize event, and that one does the layout; hence the
    // return.
    resize(Twips::ToPixelsX(std::max(w, minW)), Twips::ToPixelsY(std::max(h, minH)));
    return;
  }
  // Keeps the scroll positions while the user drags the window's edge.
  LayoutImageWindow(HPosition(), VPosition());
}

// Stores the window's position in twips, for the constructor to use the next time.
void fmPicture::QueryUnload() {
  Param::Sng(Param::Picture_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Picture_left) = Twips::FromPixelsX(x());
}

// The rendered picture and the converted FITS are working copies of this
// window's image: they go with it.
static void RemoveTemporaryFiles() {
  // A file that doesn't exist only makes remove return false, so calling this twice does no harm.
  QFile::remove(Picture::TemporaryBmpPath());
  QFile::remove(Picture::TemporaryPicPath());
}

void fmPicture::closeEvent(QCloseEvent* event) {
  QueryUnload();
  KivraDialog::closeEvent(event);
  RemoveTemporaryFiles();
  // Ending the program comes last, after the position is stored and the working files are gone.
  if (PictureViewerMode() == -1) Picture::CurrentPictureHost().ExitProgram();
}

void fmPicture::cmdPictureCloseClick() {
  // The window is only hidden, so it keeps its controls and place for the next time it is shown.
  // The position is stored here only when the program ends.
  hide();
  RemoveTemporaryFiles();
  if (PictureViewerMode() == -1) {
    QueryUnload();
    Picture::CurrentPictureHost().ExitProgram();
  }
}

namespace Picture {

// Finds the buttons by object name in whichever window is passed and skips names that window
// doesn't have. Buttons not in the table, such as the zoom and information buttons, keep their
// letters or signs.
void ShowButtonPictures(QWidget& window) {
  static const std::pair<const char*, const char*> kPictures[] = {
      {"cmdPictureView", "picture_refresh"},   {"cmdPictureReset", "picture_defaults"},
      {"cmdPictureNegative", "picture_negative"}, {"cmdAutoThresholds", "picture_auto"},
      {"cmdImageBack", "main_backImages"},     {"cmdUpdateImageBack", "picture_update"},
      {"cmdPictureLoad", "main_open"},         {"cmdPictureClose", "picture_close"},
      {"cmdPictureGray", "picture_grey"},      {"cmdPictureYellow", "picture_orange"},
      {"cmdPictureColor", "picture_rainbow"},  {"cmdPicturePrevious", "main_left"},
      {"cmdPictureNext", "main_right"},        {"cmdPictureSave", "main_save"},
      {"cmdPicturePrint", "picture_print"}};
  for (const auto& [name, picture] : kPictures) {
    if (auto* button = window.findChild<QAbstractButton*>(QLatin1String(name)))
      SvgPictures::SetButtonPicture(button, QLatin1String(picture));
  }
}

}  // namespace Picture

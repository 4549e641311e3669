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
#include <QSlider>
#include <QTimer>
#include <QKeyEvent>

#include "chart/ChartTables.h"
#include "images/ImagePopup.h"
#include "images/Picture.h"
#include "images/fmIminfo.h"
#include "objectinfo/InfoText.h"
#include "images/TavloPicture.h"
#include "images/UpDown.h"
#include "images/PictureMath.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "settings/CommonDialogs.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/ToolWindows.h"

namespace {

fmTavlopicture*& TheWindow() {
  static fmTavlopicture* window = nullptr;
  return window;
}

constexpr int kButtonRow = 32;  // pixels under the picture for the buttons
constexpr int kTopRow = 36;     // pixels above the picture for the readout (GIF images)
constexpr int kThresholdRows = 64;  // two rows of threshold inputs above the picture (PIC images)
constexpr int kThresholdWidth = 4 + 32 + 56 + 16 + 4 + 100 + 4;  // label, box, up-down and slider

float Tx() { return Tables::TwipsPerPixel.x > 0 ? Tables::TwipsPerPixel.x : 15.0f; }
float Ty() { return Tables::TwipsPerPixel.y > 0 ? Tables::TwipsPerPixel.y : 15.0f; }

// A threshold text read as a number, rounded (halves to even) and held to 0..32767.
std::optional<int16_t> ThresholdOf(const QString& text) {
  bool ok = false;
  double value = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok) value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok) return std::nullopt;
  value = std::clamp(value, 0.0, 32767.0);
  return static_cast<int16_t>(std::nearbyint(value));
}

}  // namespace

// picTavloimage: the visible part of the picture with the hot spots over it.
class fmTavlopicture::PictureArea : public QWidget {
 public:
  explicit PictureArea(fmTavlopicture* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("picTavloimage"));
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
  }
  bool dragging = false;  // AtlasScrollDragging

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QPoint offset = owner_->Offset();
    p.drawImage(-offset, owner_->picture_);
    if (Param::Int(Param::Tavlo_hot_spots_display) != 1 || dragging) return;
    const auto& s = TavloPicture::State();
    p.setPen(fmTavlopicture::HotSpotColor(s.imageKind, s.palette, static_cast<int16_t>(owner_->updLowThresh_->value()),
                                          static_cast<int16_t>(owner_->updHighThresh_->value())));
    const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
    const int height = owner_->picture_.height();
    for (const auto& spot : s.info.hotSpots) {
      const QPointF a(spot.x1 / tx - offset.x(), height - spot.y1 / ty - offset.y());
      const QPointF b(spot.x2 / tx - offset.x(), height - spot.y2 / ty - offset.y());
      p.drawRect(QRectF(a, b));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    QLabel* popup = owner_->popup_;
    popup->hide();
    const QString text = owner_->TextAt(event->position().toPoint());
    if (text.isEmpty()) return;
    popup->setText(text);
    popup->adjustSize();
    QPoint at = mapToGlobal(event->position().toPoint()) + QPoint(5, 5);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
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

fmTavlopicture& fmTavlopicture::Instance() {
  if (!TheWindow()) TheWindow() = new fmTavlopicture();
  return *TheWindow();
}

bool fmTavlopicture::IsLoaded() { return TheWindow() != nullptr; }

fmTavlopicture::fmTavlopicture(QWidget* parent) : KivraDialog(parent, 8) {
  setObjectName(QStringLiteral("fmTavlopicture"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  BuildControls();
  SetSeriesButtons();  // the series was listed before the window's first load
  Global::ToolWindowLoaded(Global::ToolWindow::TavloPicture, this,
                           [] { TavloPicture::UnloadWindow(); });
  // The picture window's place, shared by both windows.
  move(static_cast<int>(Param::Sng(Param::Picture_left) / Tx()),
       static_cast<int>(Param::Sng(Param::Picture_top) / Ty()));
}

fmTavlopicture::~fmTavlopicture() {
  QueryUnload();
  delete popup_;
  if (TheWindow() == this) TheWindow() = nullptr;
  Global::ToolWindowUnloaded(Global::ToolWindow::TavloPicture);
}

void fmTavlopicture::BuildControls() {
  picTavloimage_ = new PictureArea(this);
  hsbTavloPicture_ = new QScrollBar(Qt::Horizontal, this);
  hsbTavloPicture_->setObjectName(QStringLiteral("hsbTavloPicture"));
  vsbTavloPicture_ = new QScrollBar(Qt::Vertical, this);
  vsbTavloPicture_->setObjectName(QStringLiteral("vsbTavloPicture"));
  for (QScrollBar* bar : {hsbTavloPicture_, vsbTavloPicture_}) {
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, picTavloimage_, qOverload<>(&QWidget::update));
    connect(bar, &QScrollBar::sliderPressed, this, [this] { picTavloimage_->dragging = true; });
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
      picTavloimage_->dragging = false;
      picTavloimage_->update();
    });
  }
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  cmdPicturePrevious_ = button("cmdPicturePrevious", QStringLiteral("<<"));
  cmdPictureNext_ = button("cmdPictureNext", QStringLiteral(">>"));
  cmdPictureClose_ = button("cmdPictureClose", tr("Close"));
  cmdPicturePrevious_->setEnabled(false);
  cmdPictureNext_->setEnabled(false);
  connect(cmdPicturePrevious_, &QPushButton::clicked, this, [this] { cmdPicturePreviousClick(); });
  connect(cmdPictureNext_, &QPushButton::clicked, this, [this] { cmdPictureNextClick(); });
  cmdPicturePrint_ = button("cmdPicturePrint", tr("Print"));
  connect(cmdPicturePrint_, &QPushButton::clicked, this, [this] { cmdPicturePrintClick(); });
  connect(cmdPictureClose_, &QPushButton::clicked, this, [this] { close(); });
  chkTavloHotSpots_ = new QCheckBox(tr("Hot Spots"), this);
  chkTavloHotSpots_->setObjectName(QStringLiteral("chkTavloHotSpots"));
  chkTavloHotSpots_->setChecked(Param::Int(Param::Tavlo_hot_spots_display) == 1);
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
  sldHighThresh_ = new QSlider(Qt::Horizontal, this);
  sldHighThresh_->setObjectName(QStringLiteral("sldHighThresh"));
  sldLowThresh_ = new QSlider(Qt::Horizontal, this);
  sldLowThresh_->setObjectName(QStringLiteral("sldLowThresh"));
  for (QSlider* slider : {sldHighThresh_, sldLowThresh_}) {
    slider->setRange(0, 32767);
    slider->setPageStep(1000);
    slider->installEventFilter(this);
  }
  for (QLineEdit* box : {txtLowThresh_, txtHighThresh_}) {
    SelectAllOnFocus(box);
    box->installEventFilter(this);
  }
  connect(txtHighThresh_, &QLineEdit::textChanged, this,
          [this] { ThresholdTextChanged(txtHighThresh_, updHighThresh_); });
  connect(txtLowThresh_, &QLineEdit::textChanged, this,
          [this] { ThresholdTextChanged(txtLowThresh_, updLowThresh_); });
  connect(updHighThresh_, &UpDown::valueChanged, this, [this] { UpDownChanged(updHighThresh_, sldHighThresh_); });
  connect(updLowThresh_, &UpDown::valueChanged, this, [this] { UpDownChanged(updLowThresh_, sldLowThresh_); });
  connect(updHighThresh_, &UpDown::pressed, this, [this] { UpDownPressed(updHighThresh_); });
  connect(updLowThresh_, &UpDown::pressed, this, [this] { UpDownPressed(updLowThresh_); });
  connect(updHighThresh_, &UpDown::released, this, [this] { updHighThresh_->setStep(1); });
  connect(updLowThresh_, &UpDown::released, this, [this] { updLowThresh_->setStep(1); });
  connect(sldHighThresh_, &QSlider::actionTriggered, this, [this] { SliderScrolled(sldHighThresh_, updHighThresh_); });
  connect(sldLowThresh_, &QSlider::actionTriggered, this, [this] { SliderScrolled(sldLowThresh_, updLowThresh_); });
  cmdPictureView_ = button("cmdPictureView", tr("Refresh"));
  cmdPictureReset_ = button("cmdPictureReset", tr("Reset"));
  cmdPictureSave_ = button("cmdPictureSave", tr("Save"));
  cmdTavloPictureInfo_ = button("cmdTavloPictureInfo", tr("Info"));
  connect(cmdTavloPictureInfo_, &QPushButton::clicked, this, [this] { cmdTavloPictureInfoClick(); });
  connect(cmdPictureSave_, &QPushButton::clicked, this, [this] { cmdPictureSaveClick(); });
  cmdPictureNegative_ = button("cmdPictureNegative", tr("Negative"));
  cmdPictureGray_ = button("cmdPictureGray", tr("Grey"));
  cmdPictureYellow_ = button("cmdPictureYellow", tr("Orange"));
  cmdPictureColor_ = button("cmdPictureColor", tr("Rainbow"));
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
  ApplyImageKind(TavloPicture::State().imageKind);
  popup_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  popup_->setObjectName(QStringLiteral("lblInfo"));
  popup_->setAttribute(Qt::WA_ShowWithoutActivating);
  popup_->setMargin(2);
  resize(600, 400);
}

bool fmTavlopicture::LoadPicture(const QString& path) {
  QImage image(path);
  if (image.isNull()) return false;
  picture_ = image;
  picTavloimage_->update();
  return true;
}

void fmTavlopicture::SetThresholds(int16_t low, int16_t high) {
  updLowThresh_->setValue(low);
  updHighThresh_->setValue(high);
  // An up-down that kept its value still shows it and moves its slider.
  txtLowThresh_->setText(QString::number(updLowThresh_->value()));
  txtHighThresh_->setText(QString::number(updHighThresh_->value()));
  sldLowThresh_->setValue(updLowThresh_->value());
  sldHighThresh_->setValue(updHighThresh_->value());
}

void fmTavlopicture::ThresholdTextChanged(QLineEdit* box, UpDown* upDown) {
  bool ok = false;
  const double value = box->text().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return;
  if (value < 0) {
    box->setText(QStringLiteral("0"));
    return;
  }
  if (value > 32767) {
    box->setText(QStringLiteral("32767"));
    return;
  }
  upDown->setValue(Picture::RoundEven(value));
}

void fmTavlopicture::UpDownChanged(UpDown* upDown, QSlider* slider) {
  using namespace std::chrono;
  // Held longer, an arrow takes bigger steps.
  const auto held = UpDown::Now() - upDownPressTime_;
  if (held > seconds(2)) {
    upDown->setStep(10);
  } else if (held > seconds(1)) {
    upDown->setStep(5);
  }
  slider->setValue(upDown->value());
  picTavloimage_->update();  // the hot-spot colour follows the thresholds
}

void fmTavlopicture::UpDownPressed(UpDown* upDown) {
  upDown->setStep(1);
  upDownPressTime_ = UpDown::Now();
}

void fmTavlopicture::SliderScrolled(QSlider* slider, UpDown* upDown) {
  upDown->setValue(slider->sliderPosition() / 100 * 100);
  // The slider snaps to what the up-down took, also when it kept its value.
  slider->setValue(upDown->value());
  slider->setSliderPosition(upDown->value());
}

void fmTavlopicture::SliderReleased() {
  if (Param::Int(Param::Display_auto_refresh) != 0) cmdPictureViewClick();
}

void fmTavlopicture::DragSlider(QSlider* slider, int value, bool release) {
  slider->setSliderPosition(value);
  SliderScrolled(slider, slider == sldLowThresh_ ? updLowThresh_ : updHighThresh_);
  if (release) SliderReleased();
}

bool fmTavlopicture::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sldLowThresh_ || watched == sldHighThresh_) {
    // The wheel never moves a slider; the release of the mouse acts.
    if (event->type() == QEvent::Wheel) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
      QTimer::singleShot(0, this, [this] { SliderReleased(); });
    }
  }
  if ((watched == txtLowThresh_ || watched == txtHighThresh_) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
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

void fmTavlopicture::Activate() {
  SetToolTips(Param::Int(Param::Display_tooltips_help) == 1);
  if (firstActivation_) {
    if (TavloPicture::State().imageKind == 1) {
      txtHighThresh_->setFocus();
    } else {
      cmdPictureClose_->setFocus();
    }
    firstActivation_ = false;
  }
}

void fmTavlopicture::QueryUnload() {
  Param::Sng(Param::Picture_top) = static_cast<float>(y()) * Ty();
  Param::Sng(Param::Picture_left) = static_cast<float>(x()) * Tx();
}

void fmTavlopicture::cmdPictureViewClick() {
  auto& s = TavloPicture::State();
  if (s.imageKind != 1) return;
  System::ShowStatus(7);
  const auto low = ThresholdOf(txtLowThresh_->text());
  const auto high = ThresholdOf(txtHighThresh_->text());
  if (low && high) {
    if (Picture::RenderImage(Picture::AtlasBuffer(), *low, *high, s.palette, s.renderPath) >= 0 &&
        !LoadPicture(s.renderPath)) {
      System::ShowMessage(101, -1);
    }
  }
  System::ShowStatus(1);
}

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

void fmTavlopicture::cmdPictureResetClick() {
  auto& s = TavloPicture::State();
  SetThresholds(s.defaultLow, s.defaultHigh);
  SetPalette(1);
}

void fmTavlopicture::cmdPictureSaveClick() {
  auto& s = TavloPicture::State();
  if (s.imageKind != 1 || s.series.empty()) return;
  const QString name = s.series[s.seriesIndex - 1].fileName;
  CommonDialogs::FileRequest request;
  request.save = true;
  request.filters = {QStringLiteral("BMP Files (*.bmp)"), QStringLiteral("All Files (*)")};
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

void fmTavlopicture::cmdPicturePrintClick() {
  if (picture_.isNull()) return;
  Picture::PrintPicture(picture_, picture_.width() * Tables::TwipsPerPixel.x,
                        picture_.height() * Tables::TwipsPerPixel.y);
}

void fmTavlopicture::cmdTavloPictureInfoClick(bool modal) {
  const auto& s = TavloPicture::State();
  if (s.imageKind != 1 || s.series.empty()) return;
  if (!iminfo_) iminfo_ = new fmIminfo(this);
  const auto& image = Picture::AtlasBuffer();
  iminfo_->FillFields(image, Info::AtlasImageRequest.objectName, s.series[s.seriesIndex - 1].fileName, image.width,
                      image.height, s.info.description, true);
  System::ShowStatus(1);
  if (modal) {
    iminfo_->exec();
  } else {
    iminfo_->show();
  }
}

void fmTavlopicture::ReadOut(QPoint point) {
  const auto& s = TavloPicture::State();
  const int column = point.x() + Offset().x();
  const int row = point.y() + Offset().y();
  const int y = s.imageKind == 1 ? s.imageHeight - 1 - row : row;
  const bool pic = s.imageKind == 1;
  if (column >= 0 && column < s.imageWidth && y >= 0 && y < s.imageHeight) {
    lblPicX_->setText(QString::number(column));
    lblPicY_->setText(QString::number(y));
    if (pic) {
      const auto& buffer = Picture::AtlasBuffer();
      lblPicValue_->setText(buffer.Contains(column, y) ? QString::number(buffer.At(column, y)) : QString());
    }
  } else {
    lblPicX_->clear();
    lblPicY_->clear();
    if (pic) lblPicValue_->clear();
  }
}

void fmTavlopicture::ApplyImageKind(int16_t imageKind) {
  const bool pic = imageKind == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{lblLowThresh_, lblHighThresh_, updLowThresh_, updHighThresh_,
                                                     sldLowThresh_, sldHighThresh_,
                                                     txtLowThresh_, txtHighThresh_, cmdPictureView_, cmdPictureReset_,
                                                     cmdPictureSave_, cmdTavloPictureInfo_,
                                                     cmdPictureNegative_, cmdPictureGray_, cmdPictureYellow_,
                                                     cmdPictureColor_, lblPicValue_}) {
    w->setVisible(pic);
  }
}

void fmTavlopicture::SetSeriesButtons() {
  cmdPicturePrevious_->setEnabled(false);
  cmdPictureNext_->setEnabled(TavloPicture::State().series.size() > 1);
}

QColor fmTavlopicture::HotSpotColor(int16_t imageKind, int16_t palette, int16_t low, int16_t high) {
  if (imageKind != 1) return QColor(255, 255, 0);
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

int fmTavlopicture::TopRow() const { return TavloPicture::State().imageKind == 1 ? kThresholdRows : kTopRow; }

QPoint fmTavlopicture::Offset() const { return {hsbTavloPicture_->value(), vsbTavloPicture_->value()}; }

QString fmTavlopicture::TextAt(QPoint point) const {
  const auto& s = TavloPicture::State();
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  const float x = point.x() * tx, y = point.y() * ty;
  const float h = Offset().x() * tx, v = Offset().y() * ty;
  const float height = picture_.height() * ty;
  for (const auto& spot : s.info.hotSpots) {
    const float x1 = spot.x1 - h, x2 = spot.x2 - h;
    const float y1 = height - spot.y1 - v, y2 = height - spot.y2 - v;
    if (x1 <= x && x <= x2 && y2 <= y && y <= y1) {
      Picture::ColourPopup(popup_, Picture::kImageTargetText);
      return spot.label;
    }
  }
  Picture::ColourPopup(popup_, Picture::kImageInformationText);
  return s.info.description;
}

void fmTavlopicture::cmdPictureNextClick() {
  auto& s = TavloPicture::State();
  if (s.seriesIndex >= static_cast<int>(s.series.size())) return;
  ++s.seriesIndex;
  cmdPicturePrevious_->setEnabled(true);
  if (s.seriesIndex == static_cast<int>(s.series.size())) {
    cmdPictureNext_->setEnabled(false);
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
  Param::Int(Param::Tavlo_hot_spots_display) = chkTavloHotSpots_->isChecked() ? 1 : 0;
  if (isVisible()) picTavloimage_->update();
}

void fmTavlopicture::FitToPicture() {
  hsbTavloPicture_->setValue(0);
  vsbTavloPicture_->setValue(0);
  int maxW = 1024, maxH = 768;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    maxW = screen->size().width();
    maxH = screen->size().height();
  }
  const int width = std::min(picture_.width(), maxW * 3 / 4);
  const int height = std::min(picture_.height(), maxH * 7 / 10);
  fitting_ = true;
  resize(std::max(width + 24, std::max(MinimumWidth(), 420)), height + kButtonRow + TopRow() + 12);
  fitting_ = false;
  LayoutPicture();
}

void fmTavlopicture::LayoutPicture() {
  const int bar = 16;
  const int availW = width() - 8, availH = height() - kButtonRow - TopRow() - 4;
  const int p = picture_.width(), q = picture_.height();
  const bool vertical = q > availH - bar && (q > availH || p > availW - bar);
  const bool horizontal = p > availW - bar && (p > availW || q > availH - bar);
  const int w = horizontal ? (vertical ? availW - bar : availW) : std::min(p, availW);
  const int h = vertical ? (horizontal ? availH - bar : availH) : std::min(q, availH);
  picTavloimage_->setGeometry(4, TopRow(), std::max(w, 1), std::max(h, 1));
  vsbTavloPicture_->setVisible(vertical);
  hsbTavloPicture_->setVisible(horizontal);
  if (vertical) {
    vsbTavloPicture_->setGeometry(4 + w, TopRow(), bar, h);
    vsbTavloPicture_->setMaximum(q - h);
    vsbTavloPicture_->setPageStep(std::max(1, (q - h) / 10));
  } else {
    vsbTavloPicture_->setValue(0);
  }
  if (horizontal) {
    hsbTavloPicture_->setGeometry(4, TopRow() + h, w, bar);
    hsbTavloPicture_->setMaximum(std::min(p - w, 32767));
    hsbTavloPicture_->setPageStep(std::max(1, (p - w) / 10));
  } else {
    hsbTavloPicture_->setValue(0);
  }
  const int row = height() - kButtonRow + 4;
  cmdPicturePrevious_->setGeometry(4, row, 40, 24);
  cmdPictureNext_->setGeometry(48, row, 40, 24);
  chkTavloHotSpots_->setGeometry(96, row, 100, 24);
  cmdPictureClose_->setGeometry(width() - 84, row, 80, 24);
  cmdPicturePrint_->setGeometry(width() - 168, row, 80, 24);
  // The display controls of a 16-bit image above the picture; for a GIF
  // image they are hidden and the readout moves to the left.
  const bool pic = TavloPicture::State().imageKind == 1;
  // High on the first row, low on the second: label, box, up-down, slider.
  for (const auto& [label, box, upDown, slider, top] :
       {std::tuple{lblHighThresh_, txtHighThresh_, updHighThresh_, sldHighThresh_, 6},
        std::tuple{lblLowThresh_, txtLowThresh_, updLowThresh_, sldLowThresh_, 34}}) {
    label->setGeometry(4, top, 32, 24);
    box->setGeometry(40, top, 56, 24);
    upDown->setGeometry(96, top, 16, 24);
    slider->setGeometry(116, top, 100, 24);
  }
  int x = kThresholdWidth;
  for (QWidget* c : std::initializer_list<QWidget*>{cmdPictureView_, cmdPictureReset_, cmdPictureNegative_,
                                                     cmdPictureGray_, cmdPictureYellow_, cmdPictureColor_,
                                                     cmdPictureSave_, cmdTavloPictureInfo_}) {
    c->setGeometry(x, 6, 62, 24);
    x += 64;
  }
  if (!pic) x = 4;
  lblPicX_->setGeometry(x + 4, 6, 40, 24);
  lblPicY_->setGeometry(x + 48, 6, 40, 24);
  lblPicValue_->setGeometry(x + 92, 6, 60, 24);
  picTavloimage_->update();
}

int fmTavlopicture::MinimumWidth() {
  // The right edge of the readout with its margin (AtlasMinWidth), and 120 twips.
  const int readoutRight = TavloPicture::State().imageKind == 1 ? kThresholdWidth + 8 * 64 + 92 + 60 : 4 + 92 + 60;
  return readoutRight + 4 + 8;
}

void fmTavlopicture::closeEvent(QCloseEvent* event) {
  KivraDialog::closeEvent(event);
  QFile::remove(TavloPicture::RenderFilePath());
  QFile::remove(TavloPicture::ExtractFilePath());
}

void fmTavlopicture::resizeEvent(QResizeEvent* event) {
  KivraDialog::resizeEvent(event);
  if (fitting_ || isMinimized()) return;
  hsbTavloPicture_->setValue(0);
  vsbTavloPicture_->setValue(0);
  const int minimumHeight = 2000 / 15;
  if (width() < MinimumWidth() || height() < minimumHeight) {
    fitting_ = true;
    resize(std::max(width(), MinimumWidth()), std::max(height(), minimumHeight));
    fitting_ = false;
  }
  LayoutPicture();
}

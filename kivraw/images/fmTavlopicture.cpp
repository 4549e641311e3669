// fmTavlopicture: the atlas image window.
#include "images/fmTavlopicture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <optional>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "chart/ChartTables.h"
#include "images/Picture.h"
#include "images/fmIminfo.h"
#include "objectinfo/InfoText.h"
#include "images/TavloPicture.h"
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
constexpr int kTopRow = 36;     // pixels above the picture for the display controls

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
    p.setPen(fmTavlopicture::HotSpotColor(s.imageKind, s.palette, owner_->low_, owner_->high_));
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

fmTavlopicture::fmTavlopicture(QWidget* parent) : KivraDialog(parent, 73) {
  setObjectName(QStringLiteral("fmTavlopicture"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  BuildControls();
  SetSeriesButtons();  // the series was listed before the window's first load
  Global::ToolWindowLoaded(Global::ToolWindow::TavloPicture, this,
                           [] { TavloPicture::UnloadWindow(); });
}

fmTavlopicture::~fmTavlopicture() {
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
  connect(cmdPictureClose_, &QPushButton::clicked, this, [this] { hide(); });
  chkTavloHotSpots_ = new QCheckBox(tr("Hot Spots"), this);
  chkTavloHotSpots_->setObjectName(QStringLiteral("chkTavloHotSpots"));
  chkTavloHotSpots_->setChecked(Param::Int(Param::Tavlo_hot_spots_display) == 1);
  connect(chkTavloHotSpots_, &QCheckBox::clicked, this, [this] { chkTavloHotSpotsClick(); });
  txtLowThresh_ = new QLineEdit(this);
  txtLowThresh_->setObjectName(QStringLiteral("txtLowThresh"));
  txtHighThresh_ = new QLineEdit(this);
  txtHighThresh_->setObjectName(QStringLiteral("txtHighThresh"));
  for (QLineEdit* box : {txtLowThresh_, txtHighThresh_}) {
    connect(box, &QLineEdit::returnPressed, this, [this] {
      if (Param::Int(Param::Display_auto_refresh) == 1) cmdPictureViewClick();
    });
  }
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
  popup_->setStyleSheet(QStringLiteral("background: black; border: 1px solid gray;"));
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
  low_ = low;
  high_ = high;
  txtLowThresh_->setText(QString::number(low));
  txtHighThresh_->setText(QString::number(high));
}

void fmTavlopicture::cmdPictureViewClick() {
  auto& s = TavloPicture::State();
  if (s.imageKind != 1) return;
  System::ShowStatus(7);
  const auto low = ThresholdOf(txtLowThresh_->text());
  const auto high = ThresholdOf(txtHighThresh_->text());
  if (low && high) {
    low_ = *low;
    high_ = *high;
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
  const QString low = txtLowThresh_->text();
  txtLowThresh_->setText(txtHighThresh_->text());
  txtHighThresh_->setText(low);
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
  using namespace platform::printer;
  auto& host = Picture::Host();
  Print::PageSetupMode = -1;
  if (host.pageSetup) {
    if (!host.pageSetup()) Print::PageSetupMode = 0;
  } else {
    Print::ShowPageSetup(-1);
  }
  if (Print::PageSetupMode == 0) return;
  QString pdf = host.printFile;
  if (pdf.isEmpty() && InstalledPrinters().isEmpty()) {
    // No printer: the page goes into a PDF file the user names.
    CommonDialogs::FileRequest request;
    request.save = true;
    request.confirmOverwrite = true;
    request.filters = {QStringLiteral("PDF (*.pdf)")};
    pdf = CommonDialogs::ChooseFile(request);
    if (pdf.isEmpty()) return;
  }
  QtPrinter page(pdf.isEmpty() ? System::CurrentPrinterName() : QString(), pdf);
  const auto fail = [&page](int16_t message) {
    page.KillDoc();
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    System::ShowMessage(message, 0);
    System::ShowStatus(1);
  };
  try {
    page.SetColorMode(Param::Int(Param::Color_printing) == 1 ? kColorColour : kColorMonochrome);
  } catch (const PrinterError&) {
    fail(302);
    return;
  }
  try {
    page.SetPaperSize(Param::Int(Param::Paper_size));
  } catch (const PrinterError&) {
    fail(303);
    return;
  }
  try {
    page.SetOrientation(Param::Int(Param::Orientation_map_portrait) == 1 ? kPortrait : kLandscape);
    page.SetPrintQuality(kQualityHigh);
    System::ShowStatus(16);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter* painter = page.Painter();
    if (!painter) throw PrinterError("no painter");
    painter->drawImage(QRectF(0, 0, picture_.width() * Tables::TwipsPerPixel.x,
                              picture_.height() * Tables::TwipsPerPixel.y),
                       picture_);
    page.EndDoc();
  } catch (const PrinterError&) {
    fail(302);
    return;
  }
  QApplication::restoreOverrideCursor();
  System::ShowStatus(1);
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
  for (QWidget* w : std::initializer_list<QWidget*>{txtLowThresh_, txtHighThresh_, cmdPictureView_, cmdPictureReset_,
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
      popup_->setStyleSheet(QStringLiteral("background: black; color: %1;").arg(QColor(Qt::yellow).name()));
      return spot.label;
    }
  }
  popup_->setStyleSheet(QStringLiteral("background: black; color: %1;").arg(QColor(Qt::white).name()));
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
  resize(std::max(width + 24, std::max(MinimumWidth(), 420)), height + kButtonRow + kTopRow + 12);
  fitting_ = false;
  LayoutPicture();
}

void fmTavlopicture::LayoutPicture() {
  const int bar = 16;
  const int availW = width() - 8, availH = height() - kButtonRow - kTopRow - 4;
  const int p = picture_.width(), q = picture_.height();
  const bool vertical = q > availH - bar && (q > availH || p > availW - bar);
  const bool horizontal = p > availW - bar && (p > availW || q > availH - bar);
  const int w = horizontal ? (vertical ? availW - bar : availW) : std::min(p, availW);
  const int h = vertical ? (horizontal ? availH - bar : availH) : std::min(q, availH);
  picTavloimage_->setGeometry(4, kTopRow, std::max(w, 1), std::max(h, 1));
  vsbTavloPicture_->setVisible(vertical);
  hsbTavloPicture_->setVisible(horizontal);
  if (vertical) {
    vsbTavloPicture_->setGeometry(4 + w, kTopRow, bar, h);
    vsbTavloPicture_->setMaximum(q - h);
    vsbTavloPicture_->setPageStep(std::max(1, (q - h) / 10));
  } else {
    vsbTavloPicture_->setValue(0);
  }
  if (horizontal) {
    hsbTavloPicture_->setGeometry(4, kTopRow + h, w, bar);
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
  int x = 4;
  for (QWidget* c : std::initializer_list<QWidget*>{txtLowThresh_, txtHighThresh_}) {
    c->setGeometry(x, 6, 56, 24);
    x += 60;
  }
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
  const int readoutRight = TavloPicture::State().imageKind == 1 ? 4 + 2 * 60 + 8 * 64 + 92 + 60 : 4 + 92 + 60;
  return readoutRight + 4 + 8;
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

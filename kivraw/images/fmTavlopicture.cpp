// fmTavlopicture: the atlas image window.
#include "images/fmTavlopicture.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "chart/ChartTables.h"
#include "images/TavloPicture.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/ToolWindows.h"

namespace {

fmTavlopicture*& TheWindow() {
  static fmTavlopicture* window = nullptr;
  return window;
}

constexpr int kButtonRow = 32;  // pixels under the picture for the buttons

}  // namespace

// picTavloimage: the visible part of the picture with the hot spots over it.
class fmTavlopicture::PictureArea : public QWidget {
 public:
  explicit PictureArea(fmTavlopicture* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("picTavloimage"));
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
  connect(cmdPictureClose_, &QPushButton::clicked, this, [this] { hide(); });
  chkTavloHotSpots_ = new QCheckBox(tr("Hot Spots"), this);
  chkTavloHotSpots_->setObjectName(QStringLiteral("chkTavloHotSpots"));
  chkTavloHotSpots_->setChecked(Param::Int(Param::Tavlo_hot_spots_display) == 1);
  connect(chkTavloHotSpots_, &QCheckBox::clicked, this, [this] { chkTavloHotSpotsClick(); });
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
  const int width = std::max(std::min(picture_.width(), maxW * 3 / 4), 400);
  const int height = std::min(picture_.height(), maxH * 7 / 10);
  fitting_ = true;
  resize(width + 24, height + kButtonRow + 24);
  fitting_ = false;
  LayoutPicture();
}

void fmTavlopicture::LayoutPicture() {
  const int bar = 16;
  const int availW = width() - 8, availH = height() - kButtonRow - 8;
  const int p = picture_.width(), q = picture_.height();
  const bool vertical = q > availH - bar && (q > availH || p > availW - bar);
  const bool horizontal = p > availW - bar && (p > availW || q > availH - bar);
  const int w = horizontal ? (vertical ? availW - bar : availW) : std::min(p, availW);
  const int h = vertical ? (horizontal ? availH - bar : availH) : std::min(q, availH);
  picTavloimage_->setGeometry(4, 4, std::max(w, 1), std::max(h, 1));
  vsbTavloPicture_->setVisible(vertical);
  hsbTavloPicture_->setVisible(horizontal);
  if (vertical) {
    vsbTavloPicture_->setGeometry(4 + w, 4, bar, h);
    vsbTavloPicture_->setMaximum(q - h);
    vsbTavloPicture_->setPageStep(std::max(1, (q - h) / 10));
  } else {
    vsbTavloPicture_->setValue(0);
  }
  if (horizontal) {
    hsbTavloPicture_->setGeometry(4, 4 + h, w, bar);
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
  picTavloimage_->update();
}

void fmTavlopicture::resizeEvent(QResizeEvent* event) {
  KivraDialog::resizeEvent(event);
  if (!fitting_) LayoutPicture();
}

// The pictures of the hand controller's pad and of the swing dialog.
#include "telescope/ThcPictures.h"

#include <QPainter>
#include <QPolygonF>
#include <QProxyStyle>
#include <QWidget>
#include <algorithm>

#include "settings/NightVision.h"
#include "telescope/ThcPad.h"

namespace Telescope {

namespace {
QPixmap DrawPadPicture(int button, bool on, QSize size, bool night);
}

// The pad pictures: grey when off and lit when on. At night a red sign on a
// black ground, lit by a brighter red: the day grey through the night rule
// would turn into a bright red block, the brightest thing on the screen.
QPixmap PadPicture(int button, bool on, QSize size) {
  return DrawPadPicture(button, on, size, NightVision::NightVisionOn() == -1);
}

namespace {
QPixmap DrawPadPicture(int button, bool on, QSize size, bool night) {
  QPixmap pm(size);
  if (night) {
    pm.fill(on ? QColor(64, 0, 0) : QColor(0, 0, 0));
  } else {
    pm.fill(on ? QColor(255, 220, 120) : QColor(192, 192, 192));
  }
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (night) {
    p.setBrush(on ? QColor(255, 0, 0) : QColor(176, 0, 0));
  } else {
    p.setBrush(on ? QColor(160, 0, 0) : QColor(64, 64, 64));
  }
  const double w = size.width(), h = size.height();
  auto arrow = [&](double angle) {
    p.save();
    p.translate(w / 2, h / 2);
    p.rotate(angle);
    const double r = std::min(w, h) * 0.35;
    p.drawPolygon(QPolygonF({QPointF(r, 0), QPointF(-r * 0.6, -r), QPointF(-r * 0.6, r)}));
    p.restore();
  };
  switch (button) {
    case kTracking: arrow(0); break;
    case kStop: p.drawRect(QRectF(w * 0.35, h * 0.2, w * 0.3, h * 0.6)); break;
    case kAlphaMinus:
    case kFocusIntra: arrow(180); break;
    case kAlphaPlus:
    case kFocusExtra: arrow(0); break;
    case kDeltaMinus: arrow(90); break;
    case kDeltaPlus: arrow(-90); break;
    default: p.drawEllipse(QRectF(w * 0.25, h * 0.25, w * 0.5, h * 0.5)); break;  // locks
  }
  return pm;
}
}  // namespace

namespace {
// A disabled pad picture at night: the same red, dimmed.
class NightPadStyle : public QProxyStyle {
 public:
  QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& picture, const QStyleOption* option) const override {
    if (mode != QIcon::Disabled || NightVision::NightVisionOn() != -1)
      return QProxyStyle::generatedIconPixmap(mode, picture, option);
    QImage dim = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dim.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(dim.scanLine(y));
      for (int x = 0; x < dim.width(); ++x)
        line[x] = qRgba(qRed(line[x]) * 5 / 8, qGreen(line[x]) * 5 / 8, qBlue(line[x]) * 5 / 8, qAlpha(line[x]));
    }
    QPixmap shown = QPixmap::fromImage(dim);
    shown.setDevicePixelRatio(picture.devicePixelRatio());
    return shown;
  }
};
}  // namespace

void DimPadPictureAtNight(QWidget* pad) {
  QWidget* window = pad->window();
  auto* style = window->findChild<NightPadStyle*>(QString(), Qt::FindDirectChildrenOnly);
  if (!style) {
    style = new NightPadStyle;
    style->setParent(window);
  }
  pad->setStyle(style);
}

// A red arrow, 38 x 24, pointing right or left, on a transparent ground.
QPixmap SwingArrow(bool right) {
  QPixmap pm(38, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 0, 0));
  QPolygonF shape({QPointF(0, 8), QPointF(24, 8), QPointF(24, 0), QPointF(38, 12), QPointF(24, 24), QPointF(24, 16),
                   QPointF(0, 16)});
  if (!right) {
    for (QPointF& q : shape) q.setX(38 - q.x());
  }
  p.drawPolygon(shape);
  return pm;
}

// The mount seen from the side, 60 x 52: pier, head, tube on one side and
// the counterweight shaft on the other.
QPixmap SwingMount(bool tubeLeft) {
  QPixmap pm(60, 52);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(128, 128, 128));
  p.drawRect(QRectF(27, 30, 6, 21));  // pier
  p.drawEllipse(QRectF(24, 22, 12, 12));  // head
  const double tubeX = tubeLeft ? 2 : 34, shaftX = tubeLeft ? 36 : 6;
  p.setBrush(QColor(240, 240, 240));
  p.drawRect(QRectF(tubeX, 4, 24, 14));  // tube
  p.drawLine(QPointF(30, 28), QPointF(shaftX + 9, 28));
  p.setBrush(QColor(64, 64, 64));
  p.drawRect(QRectF(shaftX, 24, 18 - 9, 9));  // counterweight
  return pm;
}

std::vector<std::pair<QString, QImage>> DrawThcPictures() {
  struct Source {
    const char* name;
    int button;
    QSize size;
  };
  const Source sources[] = {
      {"picArrowUp", kDeltaPlus, {32, 32}},        {"picArrowDown", kDeltaMinus, {32, 32}},
      {"picArrowLeft", kAlphaMinus, {32, 32}},     {"picArrowRight", kAlphaPlus, {32, 32}},
      {"picLockVert", kAlphaMinusLock, {16, 32}},  {"picLockHori", kDeltaMinusLock, {32, 16}},
      {"picPlay", kTracking, {64, 32}},            {"picStop", kStop, {64, 32}}};
  std::vector<std::pair<QString, QImage>> all;
  for (const Source& s : sources) {
    for (bool on : {true, false}) {
      all.emplace_back(QString::fromLatin1(s.name) + (on ? QStringLiteral("On.png") : QStringLiteral("Off.png")),
                       PadPicture(s.button, on, s.size).toImage());
    }
  }
  all.emplace_back(QStringLiteral("picWestToEast.png"), SwingArrow(false).toImage());
  all.emplace_back(QStringLiteral("picEastToWest.png"), SwingArrow(true).toImage());
  all.emplace_back(QStringLiteral("picWest.png"), SwingMount(true).toImage());
  all.emplace_back(QStringLiteral("picEast.png"), SwingMount(false).toImage());
  return all;
}

}  // namespace Telescope

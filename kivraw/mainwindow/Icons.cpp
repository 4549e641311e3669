#include "mainwindow/Icons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "mainwindow/Toolbars.h"

// The resources live in the static core library: registered on first use
// (outside any namespace, as Q_INIT_RESOURCE requires).
static void InitIconResource() { Q_INIT_RESOURCE(icons); }

namespace Icons {

namespace {
QImage Blank(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// A small glyph for a toolbar key: a coloured rounded square with a short
// text, enough to tell the buttons apart.
QImage Glyph(const QString& text, QColor colour) {
  QImage image = Blank(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(colour.darker(150));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont f = p.font();
  f.setPixelSize(text.size() > 2 ? 6 : 8);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
  return image;
}
// The resource picture, or the drawn one when the resources lack it.
QImage Resource(const QString& file, const QImage& drawn) {
  static const bool registered = (InitIconResource(), true);
  (void)registered;
  const QString path = QStringLiteral(":/icons/") + file;
  if (QFile::exists(path)) {
    QImage image(path);
    if (!image.isNull()) return image.convertToFormat(QImage::Format_ARGB32);
  }
  return drawn;
}

QImage DrawMain(const char* key, int group) {
  static const QColor groupColours[10] = {QColor(70, 110, 170), QColor(40, 130, 90), QColor(120, 90, 160),
                                          QColor(40, 90, 140), QColor(150, 110, 30), QColor(160, 60, 60),
                                          QColor(60, 130, 130), QColor(100, 100, 60), QColor(140, 70, 120),
                                          QColor(90, 90, 90)};
  return Glyph(QString::fromLatin1(key).left(2), groupColours[group % 10]);
}

QImage DrawSecondary(const char* key) { return Glyph(QString::fromLatin1(key).left(3), QColor(60, 90, 130)); }
}  // namespace

QImage Lamp(int picture) { return Resource(QStringLiteral("lamp%1.png").arg(picture), DrawLamp(picture)); }
QImage MoonPhase(int picture) {
  return Resource(QStringLiteral("moon%1.png").arg(picture, 2, 10, QLatin1Char('0')), DrawMoonPhase(picture));
}
QImage BufferButton(int which) { return Resource(QStringLiteral("buffer%1.png").arg(which), DrawBufferButton(which)); }

QImage DrawLamp(int picture) {
  static const QColor colours[6] = {QColor(), QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 255, 0),
                                    QColor(192, 192, 192), QColor(128, 0, 0)};
  QImage image = Blank(13);
  if (picture < 1 || picture > 5) return image;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(128, 128, 128), 1));
  p.setBrush(colours[picture]);
  p.drawEllipse(QRectF(0.5, 0.5, 12, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(3, 3, 3, 3));
  return image;
}

QImage DrawMoonPhase(int picture) {
  QImage image = Blank(16);
  if (picture < 1 || picture > 16) return image;
  const QColor lit(255, 255, 255);
  const QColor dark(0, 0, 128);
  // Phase angle 0 (new) .. 2 pi; the terminator is an ellipse of half width
  // |cos| * r, lit on the right while waxing.
  const double phase = (picture - 1) * 2 * 3.14159265359 / 16;
  const double r = 7;
  const double cx = 8, cy = 8;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy > r * r) continue;
      const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
      const double terminator = half * std::cos(phase);
      bool isLit = false;
      if (phase <= 3.14159265359) {
        isLit = dx > terminator;   // waxing: lit on the right
      } else {
        isLit = dx < -terminator;  // waning: lit on the left
      }
      image.setPixelColor(x, y, isLit ? lit : dark);
    }
  }
  return image;
}

QImage DrawBufferButton(int which) {
  static const char* texts[3] = {"C", "X", "\u00d7"};
  return Glyph(QString::fromUtf8(texts[which < 0 || which > 2 ? 0 : which]), QColor(80, 80, 80));
}

std::vector<std::pair<const char*, QImage>> MainToolbarPictures() {
  std::vector<std::pair<const char*, QImage>> out;
  int group = 0;
  for (const char* key : Toolbars::kMainEntries) {
    if (*key == '\0') {
      ++group;
      continue;
    }
    out.emplace_back(key, Resource(QStringLiteral("main_") + QLatin1String(key) + QStringLiteral(".png"),
                                   DrawMain(key, group)));
  }
  return out;
}

std::vector<std::pair<const char*, QImage>> SecondaryToolbarPictures() {
  std::vector<std::pair<const char*, QImage>> out;
  for (const char* key : Toolbars::kSecondaryKeys) {
    out.emplace_back(key, Resource(QStringLiteral("secondary_") + QLatin1String(key) + QStringLiteral(".png"),
                                   DrawSecondary(key)));
  }
  return out;
}

std::vector<std::pair<QString, QImage>> DrawAll() {
  std::vector<std::pair<QString, QImage>> out;
  for (int i = 1; i <= 5; ++i) out.emplace_back(QStringLiteral("lamp%1.png").arg(i), DrawLamp(i));
  for (int i = 1; i <= 16; ++i) {
    out.emplace_back(QStringLiteral("moon%1.png").arg(i, 2, 10, QLatin1Char('0')), DrawMoonPhase(i));
  }
  for (int i = 0; i < 3; ++i) out.emplace_back(QStringLiteral("buffer%1.png").arg(i), DrawBufferButton(i));
  int group = 0;
  for (const char* key : Toolbars::kMainEntries) {
    if (*key == '\0') {
      ++group;
      continue;
    }
    out.emplace_back(QStringLiteral("main_") + QLatin1String(key) + QStringLiteral(".png"), DrawMain(key, group));
  }
  for (const char* key : Toolbars::kSecondaryKeys) {
    out.emplace_back(QStringLiteral("secondary_") + QLatin1String(key) + QStringLiteral(".png"), DrawSecondary(key));
  }
  return out;
}

}  // namespace Icons

#include "mainwindow/Icons.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "mainwindow/Toolbars.h"
#include "settings/SvgPictures.h"

// The resources live in the static core library: registered on first use
// (outside any namespace, as Q_INIT_RESOURCE requires).
static void InitIconsResource() { Q_INIT_RESOURCE(icons); }

namespace Icons {

namespace {
QImage Blank(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// A small glyph: a coloured rounded square with a short text. The
// text-buffer buttons use it, and a toolbar key whose drawing cannot be read
// still gets a button that can be told apart.
QImage Glyph(const QString& text, QColor colour, int size = 16) {
  QImage image = Blank(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(colour.darker(150));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
  QFont f = p.font();
  f.setPixelSize(size / 2);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
  return image;
}

void RegisterResources() {
  static const bool registered = (InitIconsResource(), true);
  (void)registered;
}

// The resource picture, or picture `which` drawn by `draw` when the
// resources lack it (drawn only then).
QImage Resource(const QString& file, QImage (*draw)(int), int which) {
  RegisterResources();
  const QString path = QStringLiteral(":/icons/") + file;
  if (QFile::exists(path)) {
    QImage image(path);
    if (!image.isNull()) return image.convertToFormat(QImage::Format_ARGB32);
  }
  return draw(which);
}

struct FieldSize {
  const char* key;
  const char* text;  // UTF-8
};
constexpr FieldSize kFieldSizes[] = {{"120d", "120\u00b0"}, {"60d", "60\u00b0"}, {"30d", "30\u00b0"},
                                     {"10d", "10\u00b0"},   {"5d", "5\u00b0"},   {"2d", "2\u00b0"},
                                     {"1d", "1\u00b0"},     {"30m", "30'"},       {"10m", "10'"},
                                     {"5m", "5'"},           {"1m", "1'"}};

// The generic commands and the desktop theme's names for them
// (freedesktop.org icon naming).
constexpr std::pair<const char*, const char*> kThemeNames[] = {
    {"open", "document-open"}, {"save", "document-save"}, {"find", "edit-find"}};
}  // namespace

QImage RenderSvg(const QString& path, int size) { return SvgPictures::Render(path, size); }

namespace {

// A toolbar picture rendered at each of the kToolbarPictureSizes only when
// a request first needs that size: most pictures are shown at one size
// only, and drawing all of them at four sizes held up the start-up.
//
// It gives exactly what the icon with the four sizes added as pixmaps
// gives. A request picks the size Qt's pixmap icon picks from the four
// (the smallest whose area is at least the request's, else the largest);
// since the choice is an order of preference, an icon holding that size
// and any others picks it too, and the rest (scaling, the disabled look) is
// that icon's own work on it.
class ToolbarIconEngine : public QIconEngine {
 public:
  ToolbarIconEngine(QString path, QString fallbackText)
      : path_(std::move(path)), fallbackText_(std::move(fallbackText)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return With(size).pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return With(size).actualSize(size, mode, state);
  }
  // Painting aligns the picture in the rectangle first, with sizes of its
  // own: every size is rendered.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    All().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return All().availableSizes(mode, state);
  }
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("KivraToolbarIcon"); }
  QIconEngine* clone() const override { return new ToolbarIconEngine(*this); }

 private:
  static constexpr int kSizes = static_cast<int>(std::size(kToolbarPictureSizes));

  // The index of the size a request for `size` is served from.
  static int Chosen(const QSize& size) {
    const int wanted = size.width() * size.height();
    for (int i = 0; i < kSizes; ++i) {
      if (kToolbarPictureSizes[i] * kToolbarPictureSizes[i] >= wanted) return i;
    }
    return kSizes - 1;
  }
  void Render(int i) {
    if (rendered_[static_cast<size_t>(i)]) return;
    rendered_[static_cast<size_t>(i)] = true;
    const int size = kToolbarPictureSizes[i];
    QImage image = RenderSvg(path_, size);
    if (image.isNull()) image = Glyph(fallbackText_, QColor(90, 90, 90), size);
    icon_.addPixmap(QPixmap::fromImage(image));
  }
  const QIcon& With(const QSize& size) {
    Render(Chosen(size));
    return icon_;
  }
  const QIcon& All() {
    for (int i = 0; i < kSizes; ++i) Render(i);
    return icon_;
  }

  QString path_;
  QString fallbackText_;
  QIcon icon_;
  std::array<bool, kSizes> rendered_{};
};

}  // namespace

QIcon OwnToolbarIcon(const char* prefix, const char* key) {
  const QString path = QStringLiteral(":/icons/%1_%2.svg").arg(QLatin1String(prefix), QLatin1String(key));
  return QIcon(new ToolbarIconEngine(path, QString::fromLatin1(key).left(2)));
}

QString ThemeName(const char* key) {
  for (const auto& [k, name] : kThemeNames) {
    if (std::strcmp(k, key) == 0) return QString::fromLatin1(name);
  }
  return QString();
}

QString FieldSizeText(const char* key) {
  for (const FieldSize& f : kFieldSizes) {
    if (std::strcmp(f.key, key) == 0) return QString::fromUtf8(f.text);
  }
  return QString();
}

QImage Lamp(int picture) { return Resource(QStringLiteral("lamp%1.png").arg(picture), DrawLamp, picture); }
QImage MoonPhase(int picture) {
  return Resource(QStringLiteral("moon%1.png").arg(picture, 2, 10, QLatin1Char('0')), DrawMoonPhase, picture);
}
QImage BufferButton(int which) { return Resource(QStringLiteral("buffer%1.png").arg(which), DrawBufferButton, which); }

namespace {
// A round 13 x 13 lamp: `fill` inside a `rim`, with a white highlight at the
// upper left when `highlight`.
QImage RoundLamp(const QColor& fill, const QColor& rim, bool highlight) {
  QImage image = Blank(13);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(rim, 1));
  p.setBrush(fill);
  p.drawEllipse(QRectF(0.5, 0.5, 12, 12));
  if (highlight) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 3, 3, 3));
  }
  return image;
}
}  // namespace

QImage DrawLamp(int picture) {
  static const QColor colours[6] = {QColor(), QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 255, 0),
                                    QColor(192, 192, 192), QColor(128, 0, 0)};
  if (picture < 1 || picture > 5) return Blank(13);
  return RoundLamp(colours[picture], QColor(128, 128, 128), true);
}

QImage NightLamp(int picture) {
  static const QColor colours[6] = {QColor(), QColor(255, 0, 0), QColor(176, 0, 0), QColor(112, 0, 0),
                                    QColor(0, 0, 0), QColor(56, 0, 0)};
  if (picture < 1 || picture > 5) return Blank(13);
  return RoundLamp(colours[picture], QColor(128, 0, 0), false);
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

std::vector<std::pair<const char*, QIcon>> MainToolbarPictures() {
  std::vector<std::pair<const char*, QIcon>> out;
  for (const char* key : Toolbars::kMainEntries) {
    if (*key == '\0') continue;
    QIcon own = OwnToolbarIcon("main", key);
    const QString theme = ThemeName(key);
    out.emplace_back(key, theme.isEmpty() ? own : QIcon::fromTheme(theme, own));
  }
  return out;
}

std::vector<std::pair<const char*, QIcon>> SecondaryToolbarPictures() {
  std::vector<std::pair<const char*, QIcon>> out;
  for (const char* key : Toolbars::kSecondaryKeys) {
    out.emplace_back(key, FieldSizeText(key).isEmpty() ? OwnToolbarIcon("secondary", key) : QIcon());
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
  return out;
}

}  // namespace Icons

// The toolbar pictures: every key has its own drawing, sharp at the sizes
// the toolbars use, the generic commands follow the desktop theme, and the
// field sizes read as text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "mainwindow/Icons.h"
#include "mainwindow/Toolbars.h"

namespace {

int VisiblePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
  }
  return count;
}

// Every main key and every picture key of the secondary toolbar, with the
// resource file of its drawing.
std::vector<std::pair<std::string, QString>> DrawnKeys() {
  std::vector<std::pair<std::string, QString>> out;
  for (const char* key : Toolbars::kMainEntries) {
    if (*key != '\0') out.emplace_back(key, QStringLiteral(":/icons/main_%1.svg").arg(QLatin1String(key)));
  }
  for (const char* key : Toolbars::kSecondaryKeys) {
    if (Icons::FieldSizeText(key).isEmpty()) {
      out.emplace_back(key, QStringLiteral(":/icons/secondary_%1.svg").arg(QLatin1String(key)));
    }
  }
  return out;
}

TEST(ToolbarPicturesTest, EveryKeyHasItsOwnDrawing) {
  const auto keys = DrawnKeys();
  EXPECT_EQ(keys.size(), 45u + 9u);
  std::map<QByteArray, std::string> seen;  // 16-pixel picture -> key
  std::set<QString> files;
  for (const auto& [key, file] : keys) {
    files.insert(QFileInfo(file).fileName());
    for (int size : {16, 24}) {
      const QImage image = Icons::RenderSvg(file, size);
      ASSERT_FALSE(image.isNull()) << key << " at " << size;
      EXPECT_EQ(image.size(), QSize(size, size)) << key;
      // A picture, not a blank or a filled square.
      const int visible = VisiblePixels(image);
      EXPECT_GT(visible, size * size / 10) << key << " at " << size;
      if (size == 16) {
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        const auto [it, added] = seen.emplace(bytes, key);
        EXPECT_TRUE(added) << key << " draws the same as " << it->second;
      }
    }
  }
  // No toolbar drawing in the resources is left without a key (the
  // "picture_" drawings belong to the picture windows' buttons).
  for (const QString& name :
       QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("main_*.svg"), QStringLiteral("secondary_*.svg")})) {
    EXPECT_EQ(files.count(name), 1u) << name.toStdString();
  }
  // The superseded pictures are gone: a stale one would hide a drawing.
  EXPECT_TRUE(QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("main_*.png")}).isEmpty());
  EXPECT_TRUE(QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("secondary_*.png")}).isEmpty());
}

TEST(ToolbarPicturesTest, IconsAreRenderedAtEachToolbarSize) {
  const QIcon icon = Icons::OwnToolbarIcon("main", "zoomIn");
  for (int size : Icons::kToolbarPictureSizes) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // Rendered at that size, not scaled from another one.
    const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn =
        Icons::RenderSvg(QStringLiteral(":/icons/main_zoomIn.svg"), size).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, drawn) << size;
  }
  // A missing drawing still gives a button picture at every size.
  EXPECT_TRUE(Icons::RenderSvg(QStringLiteral(":/icons/main_none.svg"), 16).isNull());
  const QIcon fallback = Icons::OwnToolbarIcon("main", "none");
  EXPECT_GT(VisiblePixels(fallback.pixmap(QSize(24, 24)).toImage()), 100);
}

// The toolbar pictures are rendered only at the sizes asked for; whatever
// is asked, in whatever order, the picture is the one the icon holding all
// four sizes gives (the reference is built here the plain way: every size
// rendered and added).
TEST(ToolbarPicturesTest, PicturesRenderedOnRequestEqualEveryPictureRenderedAhead) {
  const auto ahead = [](const char* key) {
    QIcon icon;
    const QString path = QStringLiteral(":/icons/main_%1.svg").arg(QLatin1String(key));
    for (int size : Icons::kToolbarPictureSizes) icon.addPixmap(QPixmap::fromImage(Icons::RenderSvg(path, size)));
    return icon;
  };
  const QSize sizes[] = {{16, 16}, {24, 24}, {8, 8},   {20, 20}, {17, 17}, {32, 32},
                         {40, 40}, {48, 48}, {64, 64}, {16, 40}, {30, 12}, {100, 100}};
  const qreal scales[] = {1.0, 1.25, 1.5, 2.0};
  const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
  for (const char* key : {"zoomIn", "telescope"}) {
    const QIcon reference = ahead(key);
    // One icon asked everything in turn (its sizes rendered one by one,
    // largest requests last), and each request alone on a fresh icon.
    const QIcon shared = Icons::OwnToolbarIcon("main", key);
    for (const QSize& size : sizes) {
      for (qreal scale : scales) {
        for (QIcon::Mode mode : modes) {
          for (QIcon::State state : {QIcon::Off, QIcon::On}) {
            SCOPED_TRACE(testing::Message() << key << " " << size.width() << "x" << size.height() << " at "
                                            << scale << " mode " << mode << " state " << state);
            const QImage want = reference.pixmap(size, scale, mode, state).toImage();
            EXPECT_EQ(Icons::OwnToolbarIcon("main", key).pixmap(size, scale, mode, state).toImage(), want);
            EXPECT_EQ(shared.pixmap(size, scale, mode, state).toImage(), want);
            EXPECT_EQ(Icons::OwnToolbarIcon("main", key).actualSize(size, mode, state),
                      reference.actualSize(size, mode, state));
          }
        }
      }
    }
    // Painted into a larger area: centred the same way.
    for (const QSize& size : sizes) {
      QImage want(size, QImage::Format_ARGB32), got(size, QImage::Format_ARGB32);
      want.fill(Qt::transparent);
      got.fill(Qt::transparent);
      {
        QPainter p(&want);
        reference.paint(&p, want.rect());
      }
      {
        QPainter p(&got);
        Icons::OwnToolbarIcon("main", key).paint(&p, got.rect());
      }
      EXPECT_EQ(got, want) << key << " " << size.width() << "x" << size.height();
    }
    EXPECT_EQ(Icons::OwnToolbarIcon("main", key).availableSizes(), reference.availableSizes()) << key;
    EXPECT_FALSE(Icons::OwnToolbarIcon("main", key).isNull()) << key;
  }
}

TEST(ToolbarPicturesTest, FieldSizesReadAsText) {
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {{"120d", "120\u00b0"}, {"60d", "60\u00b0"}, {"1d", "1\u00b0"}, {"30m", "30'"},
                        {"1m", "1'"},          {"global", ""},      {"M1", ""},       {"incrPlus", ""}};
  for (const Case& c : cases) EXPECT_EQ(Icons::FieldSizeText(c.key), QString::fromUtf8(c.text)) << c.key;
  int textual = 0;
  for (const auto& [key, icon] : Icons::SecondaryToolbarPictures()) {
    const bool isText = !Icons::FieldSizeText(key).isEmpty();
    textual += isText ? 1 : 0;
    EXPECT_EQ(icon.isNull(), isText) << key;
  }
  EXPECT_EQ(textual, 11);
}

// A one-picture desktop theme: its "document-open" is plain magenta.
class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir root(dir_.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("kivratest/16x16/actions")));
    QFile index(root.filePath(QStringLiteral("kivratest/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=kivratest\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage open(16, 16, QImage::Format_ARGB32);
    open.fill(QColor(255, 0, 255));
    ASSERT_TRUE(open.save(root.filePath(QStringLiteral("kivratest/16x16/actions/document-open.png"))));
    paths_ = QIcon::themeSearchPaths();
    name_ = QIcon::themeName();
    QIcon::setThemeSearchPaths({dir_.path()});
    QIcon::setThemeName(QStringLiteral("kivratest"));
  }
  void TearDown() override {
    QIcon::setThemeSearchPaths(paths_);
    QIcon::setThemeName(name_);
  }
  QTemporaryDir dir_;
  QStringList paths_;
  QString name_;
};

TEST_F(ThemeTest, GenericCommandsFollowTheThemeWithOursAsFallback) {
  struct Case {
    const char* key;
    const char* theme;
  };
  const Case cases[] = {{"open", "document-open"}, {"save", "document-save"}, {"find", "edit-find"},
                        {"zoomIn", ""},            {"telescope", ""}};
  for (const Case& c : cases) EXPECT_EQ(Icons::ThemeName(c.key), QLatin1String(c.theme)) << c.key;

  std::map<std::string, QIcon> icons;
  for (const auto& [key, icon] : Icons::MainToolbarPictures()) icons[key] = icon;
  const auto centre = [&](const char* key) {
    return icons[key].pixmap(QSize(16, 16)).toImage().pixelColor(8, 8).rgb();
  };
  const auto own = [](const char* key) {
    return Icons::OwnToolbarIcon("main", key).pixmap(QSize(16, 16)).toImage().pixelColor(8, 8).rgb();
  };
  // The theme has "document-open": its picture wins.
  EXPECT_EQ(centre("open"), QColor(255, 0, 255).rgb());
  // It lacks "document-save" and "edit-find": ours are shown.
  EXPECT_EQ(centre("save"), own("save"));
  EXPECT_EQ(centre("find"), own("find"));
  // The planetarium's own commands never take a theme picture.
  EXPECT_EQ(centre("zoomIn"), own("zoomIn"));
}

// The magnitude lamps at night: black and red only (no green or blue above
// the night colours' 64, nor above the red), and the five still told apart.
TEST(LampPicturesTest, NightLampsAreRedAndDistinct) {
  std::set<QByteArray> seen;
  for (int picture = 1; picture <= 5; ++picture) {
    const QImage lamp = Icons::NightLamp(picture).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(lamp.size(), Icons::DrawLamp(picture).size()) << picture;
    EXPECT_GT(VisiblePixels(lamp), 13 * 13 / 2) << picture;
    for (int y = 0; y < lamp.height(); ++y) {
      for (int x = 0; x < lamp.width(); ++x) {
        const QColor c = lamp.pixelColor(x, y);
        if (c.alpha() == 0) continue;
        const int other = std::max(c.green(), c.blue());
        EXPECT_TRUE(other <= 64 && other <= c.red()) << "lamp " << picture << " at " << x << "," << y;
      }
    }
    seen.insert(QByteArray(reinterpret_cast<const char*>(lamp.constBits()), lamp.sizeInBytes()));
  }
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace

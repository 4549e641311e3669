// The entry points of the image windows until each is built, and the
// registration of this folder's commands and chart layer.
#include "chart/ModuleLayers.h"
#include "images/Atlas.h"
#include "images/Backimages.h"
#include "images/Picture.h"
#include "settings/CommandLineTargets.h"
#include "settings/Commands.h"
#include "settings/EntryProbe.h"

namespace Picture {

void OpenImage(int16_t kind, const QString& path, const QString& /*title*/, int16_t /*asBackground*/,
               int16_t /*backgroundIndex*/, int16_t /*userImage*/, const QString& /*companion*/) {
  if (EntryProbe::Taken(QStringLiteral("OpenImage %1 %2").arg(kind).arg(path))) return;
}

void OpenImageWindow() {
  if (EntryProbe::Taken(QStringLiteral("OpenImageWindow"))) return;
}

void SetAtlasImageFormat() {}

void RegisterCommands() {
  Draw::ModuleLayers().drawBackgroundImages = Backimages::DrawBackgroundImages;
  CommandLine::Targets().openImage = [](int16_t kind, const QString& path, const QString& title,
                                        int16_t asBackground, int16_t backgroundIndex, int16_t userImage,
                                        const QString& companion) {
    ImageBackgroundStatus = 0;
    OpenImage(kind, path, title, asBackground, backgroundIndex, userImage, companion);
  };
  using Commands::Context;
  Commands::Register(QStringLiteral("DSSMenuItem"), [](const Context&) { Dss::ShowDss(0); });
  Commands::Register(QStringLiteral("DSSonFieldMenuItem"), [](const Context&) { Dss::ShowDss(-1); });
  Commands::Register(QStringLiteral("BrowseTavloMenuItem"), [](const Context&) { Atlas::ShowBrowseTavlo(); });
  Commands::Register(QStringLiteral("ImageProcessingMenuItem"), [](const Context&) { OpenImageWindow(); });
  Commands::Register(QStringLiteral("BackgroundImagesMenuItem"),
                     [](const Context&) { Backimages::ShowBackgroundImages(); });
}

}  // namespace Picture

namespace Backimages {

void ShowBackgroundImages() {
  if (EntryProbe::Taken(QStringLiteral("ShowBackgroundImages"))) return;
}

void DrawBackgroundImages(Draw::Picture& /*picture*/) {}

}  // namespace Backimages

namespace Atlas {

void ShowAtlasImageOfObject() {
  if (EntryProbe::Taken(QStringLiteral("ShowAtlasImageOfObject"))) return;
}

void ShowBrowseTavlo() {
  if (EntryProbe::Taken(QStringLiteral("ShowBrowseTavlo"))) return;
}

}  // namespace Atlas

namespace Dss {

void ShowDss(int16_t autoMode) {
  if (EntryProbe::Taken(QStringLiteral("ShowDss %1").arg(autoMode))) return;
}

}  // namespace Dss

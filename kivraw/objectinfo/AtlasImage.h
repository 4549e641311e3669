// The atlas image of an object: what the chart's image action and the
// information window's Image button do once the object's atlas image name is
// known. Finding, listing and showing the atlas images belong to the atlas
// window, which registers itself as the AtlasWindowHost; until it does, the
// atlas root reads as unreachable (message 158).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace Info {

// What the image steps need of the atlas window (images folder, which
// registers its own with SetAtlasWindowHost). The base class is what they do
// without it: the atlas root reads as unreachable, nothing is listed or shown.
// Tests put testsupport/ObjectInfoStandIn.h in front.
class AtlasWindowHost {
 public:
  virtual ~AtlasWindowHost() = default;
  // TavloPicture.LocateAtlasImage: -1 with AtlasImageRequest.imagePath set
  // (hour folders h, h + 1, h - 1 tried), 0 after telling the user that the
  // atlas root cannot be read (158).
  virtual int16_t Locate(int16_t raHour);
  // TavloPicture.ListAtlasImages and ShowAtlasImage.
  virtual void List();
  virtual void Show();
};

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
AtlasWindowHost* SetAtlasWindowHost(AtlasWindowHost* host);
// The registered host, else the program's own; never a null reference.
AtlasWindowHost& CurrentAtlasWindowHost();

// Where the located image file stands.
enum class FileState { Present, Missing, Unreadable };
// The probe of the image file (tests replace it); the default asks the file system.
using FileProbe = std::function<FileState(const QString& path)>;
FileState ProbeFile(const QString& path);

// After a successful look-up: the file test (messages 58, 59 with the path),
// else the list, status 7 and the showing. False when the file failed.
bool OpenLocatedAtlasImage(const FileProbe& probe = ProbeFile);

// The Image steps from AtlasImageRequest as the information window left it:
// locate at its hour, then OpenLocatedAtlasImage.
void OpenRequestedAtlasImage(const FileProbe& probe = ProbeFile);

// The image action on an atlas object of the chart: the atlas look-up at the
// object's position (message 162; status 9 without an image), then as above.
void ShowAtlasImageOfObject(const FileProbe& probe = ProbeFile);

}  // namespace Info

// The atlas image of an object: what the chart's image action and the
// information window's Image button do once the object's atlas image name is
// known. Finding, listing and showing the atlas images belong to the atlas
// window, which installs them into AtlasWindowHooks(); until it does, the
// atlas root reads as unreachable (message 158).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace Info {

struct AtlasWindowOps {
  // TavloPicture.LocateAtlasImage: -1 with AtlasImageRequest.imagePath set
  // (hour folders h, h + 1, h - 1 tried), 0 after telling the user that the
  // atlas root cannot be read.
  std::function<int16_t(int16_t raHour)> locate;
  // TavloPicture.ListAtlasImages and ShowAtlasImage.
  std::function<void()> list;
  std::function<void()> show;
};
AtlasWindowOps& AtlasWindowHooks();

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

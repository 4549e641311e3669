// The user's own pictures of an object: files of the User_images_path folder
// named after the object, "_" and any text, with an image extension; a text
// file of the same name with the extension "txt" describes a picture.
//
// The object name is compared as a literal prefix with the entries of that
// one folder (ASCII letters without regard to case), never pasted into a
// file pattern: a name that holds a path separator matches nothing. The
// folder is read sorted by file name, so the first file is the same on every
// machine. A drawn object's record holds 15 bytes of its name: a name cut
// there ("Андроме" of "Андромеда") finds the pictures named after the whole
// name ("Андромеда_1.jpg") as well as those named after the cut one
// ("Андроме_1.jpg", as earlier versions looked them up); a longer name is
// taken only where the record cuts it to the name given.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace UserImages {

constexpr int kMaxUserImages = 1024;

// The name last confirmed by FindUserImage; empty when it found nothing.
QString& UserImageSearchName();

struct UserImageEntry {
  QString objectName;
  QString imagePath;
  int16_t kind = 0;  // ImageKind: 1 PIC, 2 GIF, 3 BMP, 4 FITS, 5 JPEG
  QString descriptionPath;
};
// The images of one object, walked by the picture window from `current` (1-based).
struct UserImageListRecord {
  std::vector<UserImageEntry> entries;
  int16_t current = 0;
};
UserImageListRecord& UserImageList();

// The ImageKind of a file by its last three characters (lower case); 0 when
// it is not an image.
int16_t ImageKindOf(const QString& fileName);
// The description file of an image: its extension (".fits" whole) replaced by "txt".
QString DescriptionFileOf(const QString& fileName);
// The file names of `folder` that begin with `name` and "_", or with a
// longer name and "_" that the record cuts to `name`, sorted.
QStringList MatchingFiles(const QString& folder, const QString& name);

// -1 when the first file of the folder for `name` is an image; sets
// UserImageSearchName. Reads User_images_path.
int16_t FindUserImage(const QString& name);
int16_t FindUserImageIn(const QString& folder, const QString& name);
// The images of `name` in `folder`, at most kMaxUserImages.
std::vector<UserImageEntry> ListUserImages(const QString& folder, const QString& name);
// Lists the images of UserImageSearchName and opens the first in the picture
// window; message 5859 when there is none.
void ShowUserImages();

}  // namespace UserImages

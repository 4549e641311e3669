// The 16-bit images in memory and their files: reading PIC files of every
// kind, rendering to the display file, saving as PIC, automatic thresholds.
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>

#include "images/Picture.h"
#include "images/TavloPicture.h"
#include "platform/files/WholeFile.h"
#include "platform/paths/Folders.h"
#include "printing/Print.h"
#include "settings/BackImageList.h"
#include "settings/Entries.h"
#include "settings/HostSlot.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "tavlo32.h"

namespace Picture {

namespace {

constexpr int16_t kMsgPathTooLong = 5951;  // the image library's own limit
constexpr int16_t kMsgCannotWritePic = 5920;
constexpr int16_t kMsgFolderNotMade = 6014;
constexpr int16_t kMsgCannotWriteTemporary = 99;

struct Buffers {
  ImageBuffer picture;
  ImageBuffer atlas;
};
// The static is built on the first call, so there is one pair of buffers for the whole run and the
// references handed out stay valid. SourceFileOf relies on that, as it tells the two images apart
// by address.
Buffers& TheBuffers() {
  static Buffers buffers;
  return buffers;
}

// A temporary file about to be written: on a new account its folder is made first.
QString InFolder(const char* name) {
  // The outcome is not looked at here. PrepareWorkingFolder asks for the same folder and tells the
  // user when it cannot be made, so code about to write calls that first.
  platform::EnsurePrivateFolder(Backimages::ProgramFolder());
  return QFile::decodeName((Backimages::ProgramFolder() / name).string().c_str());
}

}  // namespace

ImageBuffer& PictureBuffer() { return TheBuffers().picture; }
ImageBuffer& AtlasBuffer() { return TheBuffers().atlas; }

PictureModuleState& State() {
  static PictureModuleState state;
  return state;
}

// These four return references into the one State(), so an assignment such as
// `ImageBackgroundStatus() = 0` changes the shared state itself.
int16_t& ImageBackgroundStatus() { return State().imageBackgroundStatus; }
int16_t& DssAutoMode() { return State().dssAutoMode; }
std::optional<BackgroundPlace>& NextBackgroundPlace() { return State().nextBackgroundPlace; }
LastOpen& LastImageOpen() { return State().lastImageOpen; }

namespace {

Global::HostSlot<PictureHost>& PictureSlot() {
  static Global::HostSlot<PictureHost> slot;
  return slot;
}

}  // namespace

// OpenImage takes -1 as viewer mode, so this base answer means it is off.
int16_t PictureHost::ImageViewerMode() { return 0; }

void PictureHost::ExitProgram() {}

// The order matters: the answer is read from PageSetupMode only after the page setup entry has
// returned.
bool PictureHost::PageSetup() {
  Commands::Enter(Entries::ShowPageSetup, int16_t{-1});
  return Print::PageSetupMode() != 0;
}

void PictureHost::SwitchToFieldMap() {}

QString PictureHost::PrintFile() { return {}; }

PictureHost* SetPictureHost(PictureHost* host) { return PictureSlot().Set(host); }

PictureHost& CurrentPictureHost() { return PictureSlot().Current(); }

// SaveBmp recognises working files by the start of these two names, `_Kivraw_tmp.`, so a new name
// must be changed there as well.
QString TemporaryBmpPath() { return InFolder("_Kivraw_tmp.bmp"); }
QString TemporaryPicPath() { return InFolder("_Kivraw_tmp.pic"); }

// An unknown reason (0) is told as a general input/output error, since the text for 0 would speak
// of success.
QString PathWithReason(const QString& path, int error) {
  return path + QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
}

// Reads the library's record of its last write, so it belongs directly after the failed call,
// before another write can replace that record.
QString LibraryWriteFailureText(const QString& path) {
  const std::filesystem::path wanted = QFile::encodeName(path).toStdString();
  platform::WriteFailure failure{wanted, TavloLastWriteError()};
  if (TavloLastWriteFolderRefused() != 0) {
    // The library writes beside the file a link names, as WholeFile does.
    const std::filesystem::path folder = platform::WriteTarget(wanted).parent_path();
    // A bare file name has an empty parent path; "." names the current folder in its place.
    failure.file = folder.empty() ? std::filesystem::path(".") : folder;
  }
  return platform::WriteFailureText(failure, wanted);
}

bool PrepareWorkingFolder() {
  platform::FolderFailure failure;
  if (platform::EnsurePrivateFolder(Backimages::ProgramFolder(), failure)) return true;
  System::ShowMessageWithText(kMsgFolderNotMade, PathWithReason(QFile::decodeName(failure.folder.c_str()), failure.error),
                              -1);
  return false;
}

// Callers hand `bytes.constData()` to the library, so the array must live until that call has
// returned. False comes after the message, and the caller just stops.
bool SystemPath(const QString& path, QByteArray& bytes) {
  bytes = QFile::encodeName(path);
  if (bytes.size() > kLongestSystemPath) {
    System::ShowMessageWithText(Messages::kPathLongerThanSystemOpens, path, -1);
    return false;
  }
  return true;
}

// A path that is too long, or has a zero byte inside, leaves the field empty and not cut short: a
// shortened path could name another file. The full path travels beside the record.
void FieldIfItFits(char (&field)[128], const QByteArray& bytes) {
  std::memset(field, 0, sizeof field);
  if (bytes.size() < TavloPathCapacity && !bytes.contains('\0'))
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Unlike FieldIfItFits this refuses aloud: on a path that does not fit it shows the message,
// returns false and leaves the field as it was.
bool PutPath(char (&field)[128], const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  if (bytes.size() >= TavloPathCapacity || bytes.contains('\0')) {
    System::ShowMessageWithText(kMsgPathTooLong, path, -1);
    return false;
  }
  std::memset(field, 0, sizeof field);
  std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

namespace {

QString DisplayFileOr(const QString& path) { return path.isEmpty() ? Param::Txt(Param::Image_path) : path; }

// The file whose pixels `image` holds, named by the messages about them:
// the atlas window's image or the picture window's.
QString SourceFileOf(const ImageBuffer& image) {
  // The test is on the address, not the contents: a copy of the atlas buffer would be named after
  // the picture window's file.
  if (&image == &TheBuffers().atlas) {
    const TavloPicture::ModuleState& atlas = TavloPicture::State();
    // seriesIndex counts from 1, so index 3 reads element 2. With 0 or an index past the end, the
    // picture window's path is used.
    if (atlas.seriesIndex >= 1 && static_cast<size_t>(atlas.seriesIndex) <= atlas.series.size())
      return atlas.series[static_cast<size_t>(atlas.seriesIndex) - 1].fullPath;
  }
  return State().picPath;
}

// The record of a rendering or a save: size and thresholds, and the path,
// which goes to the library beside the record (`bytes`) whatever its length.
bool FillRecord(ImageFileInfo& info, QByteArray& bytes, const ImageBuffer& image, const QString& path, int16_t low,
                int16_t high) {
  // Clearing first also sets the fields not filled below, such as the palette, which SaveBmp sets
  // afterwards and SavePicImage leaves at 0.
  std::memset(&info, 0, sizeof info);
  if (!SystemPath(path, bytes)) return false;
  FieldIfItFits(info.path, bytes);
  info.width = image.width;
  info.height = image.height;
  info.lowThreshold = low;
  info.highThreshold = high;
  return true;
}

// Returns 0, or -1 once the user has been told. The thresholds are copies, so pulling them apart
// does not reach the caller.
int16_t SaveBmp(const ImageBuffer& image, int16_t low, int16_t high, int16_t palette, const QString& path) {
  // Equal thresholds would divide by zero in the library: pull them apart
  // (500/500 renders 500/501, 32767/32767 renders 32766/32767).
  if (low == high) {
    if (high < 32767) {
      ++high;
    } else {
      --low;
    }
  }
  const QString target = DisplayFileOr(path);
  // The display files are the program's own working files; a file the user
  // named is told as the user's.
  const bool working = path.isEmpty() || QFileInfo(path).fileName().startsWith(QLatin1String("_Kivraw_tmp."));
  ImageFileInfo info;
  QByteArray bytes;
  // Done before the write, so that a folder that cannot be made gets its own message and not the
  // one about an unwritable file.
  if (working && !PrepareWorkingFolder()) return -1;
  if (!FillRecord(info, bytes, image, target, low, high)) return -1;
  info.palette = palette;
  const int16_t status = savebmpWithPath(&info, bytes.constData(), image.pixels.data());
  switch (status) {
    case ImageStatusEqualThresholds:
      System::ShowMessageWithText(98, SourceFileOf(image), -1);
      return -1;
    case ImageStatusCannotWrite:
      System::ShowMessageWithText(working ? kMsgCannotWriteTemporary : kMsgCannotWritePic,
                                  LibraryWriteFailureText(target), -1);
      return -1;
    case ImageStatusNoMemory:
      System::ShowMessageWithText(100, SourceFileOf(image), -1);
      return -1;
    // Statuses without a case above end as 0, so a further failure status needs a case of its own.
    default:
      return 0;
  }
}

}  // namespace

int16_t RenderImage(const ImageBuffer& image, int16_t low, int16_t high, int16_t palette, const QString& path) {
  return SaveBmp(image, low, high, palette, path);
}

// The thresholds go into the file as given; equal ones are not pulled apart as they are for a
// rendering. An empty path means the current display file.
bool SavePicImage(const ImageBuffer& image, int16_t low, int16_t high, const QString& path) {
  const QString target = DisplayFileOr(path);
  ImageFileInfo info;
  QByteArray bytes;
  if (!FillRecord(info, bytes, image, target, low, high)) return false;
  const int16_t status = writepicWithPath(&info, bytes.constData(), image.pixels.data());
  if (status == ImageStatusCannotWrite) {
    System::ShowMessageWithText(kMsgCannotWritePic, LibraryWriteFailureText(target), -1);
    return false;
  }
  if (status == ImageStatusNoMemory) {
    System::ShowMessageWithText(100, target, -1);
    return false;
  }
  return true;
}

// Measures the background, derives the thresholds and renders with them: a background of 1000
// gives 1000/2000. `low` and `high` are set even when the rendering then fails and -1 is returned.
int16_t ComputeAutoThresholds(const ImageBuffer& image, int16_t palette, const QString& path, int16_t& low,
                              int16_t& high) {
  int16_t background = 0;
  if (image.pixels.empty() ||
      GetImageBackground(image.pixels.data(), image.width, image.height, &background) != 0) {
    // Without a background the caller gets 0/0, while SaveBmp renders its own copies as 0/1.
    low = 0;
    high = 0;
  } else {
    AutoThresholdsFor(background, low, high);
  }
  return SaveBmp(image, low, high, palette, path);
}

// Reads in two passes: the header gives kind, size and thresholds, then the reader for that kind
// fills the pixels. `out`, `low` and `high` change only on success, so a failed read leaves the
// previous image whole.
bool ReadPicImage(const QString& picPath, ImageBuffer& out, int16_t& low, int16_t& high) {
  ImageFileInfo info;
  std::memset(&info, 0, sizeof info);
  QByteArray bytes;
  if (!SystemPath(picPath, bytes)) return false;
  FieldIfItFits(info.path, bytes);
  const char* const file = bytes.constData();
  // The same call returns either a kind or a failure status; the switch lets only the four kinds
  // through.
  const int16_t kind = GetPicImageInfoWithPath(&info, file);
  switch (kind) {
    case PicKindPlain:
    case PicKindDeltaRows:
    case PicKindHuffman:
    case PicKind7852:
      break;
    case ImageStatusUnknownKind:
      System::ShowMessageWithText(95, picPath, -1);
      return false;
    case ImageStatusEmptySize:
      System::ShowMessageWithText(94, picPath, -1);
      return false;
    default:
      System::ShowMessageWithText(93, picPath, -1);
      return false;
  }
  if (kind == PicKind7852) {
    // These files carry no usable size: they are always 146 x 221.
    info.width = 146;
    info.height = 221;
  }
  // Must follow the fixed size set above and precede the allocation, where a negative side turned
  // into size_t would ask for an enormous buffer.
  if (info.width < 1 || info.height < 1) {
    System::ShowMessage(5204, -1);
    return false;
  }
  std::vector<int16_t> pixels;
  try {
    // Both sides are widened before multiplying, so the product is not formed in a narrower type.
    pixels.assign(static_cast<size_t>(info.width) * static_cast<size_t>(info.height), 0);
  } catch (const std::bad_alloc&) {
    System::ShowMessage(5204, -1);
    return false;
  }
  int16_t status = 0;
  switch (kind) {
    case PicKindPlain:
      status = readpicWithPath(&info, file, pixels.data());
      break;
    case PicKindDeltaRows:
      status = readcps1WithPath(&info, file, pixels.data());
      break;
    case PicKindHuffman:
      status = readcps2WithPath(&info, file, pixels.data());
      break;
    // Only PicKind7852 can arrive here, as the first switch has turned away everything else. A new
    // kind needs a case in both switches.
    default:
      status = readpic7852WithPath(&info, file, pixels.data());
      break;
  }
  if (status == ImageStatusNoMemory) {
    System::ShowMessageWithText(97, picPath, -1);
    return false;
  }
  if (status != ImageStatusOk) {
    System::ShowMessageWithText(96, picPath, -1);
    return false;
  }
  // From here nothing can fail; moving the vector hands the pixels over without a second copy of
  // the image.
  out.width = info.width;
  out.height = info.height;
  out.pixels = std::move(pixels);
  low = info.lowThreshold;
  high = info.highThreshold;
  return true;
}

}  // namespace Picture

// Picture.OpenImage and the entries of the picture window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/ModuleLayers.h"
#include "chart/ViewState.h"
#include "images/Atlas.h"
#include "images/Backimages.h"
#include "images/Picture.h"
#include "images/TavloPicture.h"
#include "images/UserImages.h"
#include "images/fmPicture.h"
#include "platform/text/FileText.h"
#include "settings/BackImageList.h"
#include "settings/CommandLineTargets.h"
#include "settings/Commands.h"
#include "settings/Entries.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "tavlo32.h"

namespace Picture {

namespace {

// The lines of a picture's description file joined by CR LF, read by the
// rule of every file a user writes: UTF-8 with or without its mark, else
// Windows-1252 (platform/text/FileText.h). What could be read before a
// failure is kept.
QString ReadCompanion(const QString& path) {
  if (path.isEmpty() || !QFile::exists(path)) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  static constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
  QString text = bytes.startsWith(kUtf8Mark) ? QString::fromUtf8(bytes.mid(3)) : platform::FileTextOf(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    while (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  return lines.join(QStringLiteral("\r\n"));
}

int16_t ViewerMode() { return CurrentPictureHost().ImageViewerMode(); }

// A picture that cannot be read at all is told with the path and the
// system's reason before any library reads it, under its kind's message for
// a file that does not load: the libraries took an unreadable JPEG for a
// missing one, a folder for an empty JPEG ("Empty input file") and a FITS
// that does not open for a faulty one (5062). False after the message. A
// path longer than the system opens is left to the kinds' own message (6013).
bool TellUnreadable(int16_t kind, const QString& path) {
  const int error = UnreadableReason(path);
  if (error == 0 || error == ENAMETOOLONG) return true;
  if (kind == kKindJpeg && error == ENOENT) {
    System::ShowMessageWithText(5718, path, -1);
    return false;
  }
  const int16_t message = kind == kKindGif ? 223 : kind == kKindBmp ? 5080 : 93;
  System::ShowMessageWithText(message, PathWithReason(path, error), -1);
  return false;
}

// Step 9 of the open: lays the image under the chart, or shows it.
void DisplayOrBackground(fmPicture& window, int16_t kind, const QString& title, int16_t asBackground,
                         const QString& picPath) {
  auto& s = State();
  if (asBackground == -1 && ImageBackgroundStatus() == 0) {
    const auto& view = Global::ViewState();
    const BackgroundPlace place = NextBackgroundPlace().value_or(
        BackgroundPlace{view.CentreRA, view.CentreDec, view.FieldWidth, view.FieldHeight});
    NextBackgroundPlace().reset();
    Backimages::AddBackImage(title, Param::Txt(Param::Image_path), picPath, place.centreRa, place.centreDec,
                             place.fieldWidth, place.fieldHeight, 0, 1);
    Global::InvalidateChart();
    return;
  }
  if (!Is16Bit(kind)) window.setWindowTitle(title);
  s.layoutBusy = -1;
  if (!window.LoadPicture(Param::Txt(Param::Image_path))) {
    System::ShowMessage(kind == kKindGif ? 223 : kind == kKindBmp ? 5080 : 101, -1);
    s.layoutBusy = 0;
    return;
  }
  if (!Is16Bit(kind)) {
    s.sizeWidth = static_cast<int16_t>(std::min(window.PictureMem().width(), 32767));
    s.sizeHeight = static_cast<int16_t>(std::min(window.PictureMem().height(), 32767));
  }
  window.FitImageWindow();
  window.PaintImage();
  s.layoutBusy = 0;
}

void OpenJpeg(fmPicture& window, const QString& path, const QString& title, int16_t asBackground) {
  if (!PrepareWorkingFolder()) return;
  const QString bmp = TemporaryBmpPath();
  Param::Txt(Param::Image_path) = bmp;
  // Both paths go to the library beside the record, whatever their length.
  QByteArray jpegBytes, bmpBytes;
  if (!SystemPath(path, jpegBytes) || !SystemPath(bmp, bmpBytes)) return;
  JpegFileInfo info;
  std::memset(&info, 0, sizeof info);
  FieldIfItFits(info.jpegPath, jpegBytes);
  FieldIfItFits(info.bmpPath, bmpBytes);
  for (const bool convert : {false, true}) {
    const int16_t status = convert ? ReadJpegImageWithPaths(&info, jpegBytes.constData(), bmpBytes.constData())
                                   : GetJpegImageInfoWithPath(&info, jpegBytes.constData());
    if (status == ImageStatusEmptySize) {
      System::ShowMessage(5718, -1);
      return;
    }
    if (status == ImageStatusCannotWrite) {
      // The picture is fine: its working copy for the display could not be written.
      System::ShowMessageWithText(kWorkingFileNotWrittenMessage, LibraryWriteFailureText(bmp), -1);
      return;
    }
    if (status == ImageStatusNoMemory) {
      System::ShowMessageWithText(100, path, -1);
      return;
    }
    if (status != ImageStatusOk) {
      info.errorText[sizeof info.errorText - 1] = '\0';
      System::ShowMessageWithText(5719, QString::fromLocal8Bit(info.errorText), -1);
      return;
    }
  }
  DisplayOrBackground(window, kKindJpeg, title, asBackground, QString());
}

void Open16Bit(fmPicture& window, int16_t kind, const QString& path, const QString& title, int16_t asBackground) {
  auto& s = State();
  if (!PrepareWorkingFolder()) return;
  Param::Txt(Param::Image_path) = TemporaryBmpPath();
  QString picPath = path;
  if (kind == kKindFits) {
    picPath = TemporaryPicPath();
    if (!ConvertFits(path, picPath, 0.0, 0, 0)) return;
  }
  s.picPath = picPath;
  window.setWindowTitle(title);
  ImageBuffer& buffer = PictureBuffer();
  int16_t low = 0, high = 0;
  if (!ReadPicImage(picPath, buffer, low, high)) return;
  s.sizeWidth = buffer.width;
  s.sizeHeight = buffer.height;
  s.palette = 1;
  s.defaultLow = low;
  s.defaultHigh = high;
  window.SetThresholds(low, high);
  if (RenderImage(buffer, low, high, s.palette, QString()) < 0) return;
  DisplayOrBackground(window, kind, title, asBackground, picPath);
}

}  // namespace

bool ConvertFits(const QString& fitsPath, const QString& picPath, double angle, int16_t flipX, int16_t flipY) {
  const QByteArray fits = QFile::encodeName(fitsPath), pic = QFile::encodeName(picPath);
  if (Fits2pic(fits.constData(), pic.constData(), angle, flipX, flipY) == 0) return true;
  if (TavloLastWriteError() != 0) {
    System::ShowMessageWithText(kWorkingFileNotWrittenMessage, LibraryWriteFailureText(picPath), -1);
  } else {
    System::ShowMessage(5062, -1);
  }
  return false;
}

void OpenImage(int16_t kind, const QString& path, const QString& title, int16_t asBackground,
               int16_t backgroundIndex, int16_t userImage, const QString& companion) {
  fmPicture& window = fmPicture::Instance();
  auto& s = State();
  LastImageOpen().kind = kind;
  LastImageOpen().path = path;
  LastImageOpen().title = title;
  LastImageOpen().asBackground = asBackground;
  LastImageOpen().entryIndex = backgroundIndex;
  s.currentKind = kind;
  if (userImage == -1) {
    const int index = UserImages::UserImageList().current;
    window.SetUserImageButtons(index > 1, index < static_cast<int>(UserImages::UserImageList().entries.size()));
  } else {
    window.SetUserImageButtons(false, false);
  }
  s.informationText = ReadCompanion(companion);
  window.SetControlStates(kind, backgroundIndex, !s.informationText.isEmpty(), ViewerMode() == -1);
  if (kind >= kKindPic && kind <= kKindJpeg && !TellUnreadable(kind, path)) {
    s.layoutBusy = 0;
    return;
  }
  switch (kind) {
    case kKindNone:
      s.layoutBusy = -1;
      s.sizeWidth = 0;
      s.sizeHeight = 0;
      window.ClearPicture();
      window.FitImageWindow();
      s.layoutBusy = 0;
      break;
    case kKindJpeg:
      OpenJpeg(window, path, title, asBackground);
      break;
    case kKindPic:
    case kKindFits:
      Open16Bit(window, kind, path, title, asBackground);
      break;
    case kKindGif:
    case kKindBmp:
      Param::Txt(Param::Image_path) = path;
      DisplayOrBackground(window, kind, title, asBackground, QString());
      break;
    default:
      break;
  }
  s.layoutBusy = 0;
}

void OpenImageWindow() {
  ImageBackgroundStatus() = 0;
  if (!fmPicture::IsLoaded() || LastImageOpen().neverOpened == -1) {
    OpenImage(kKindNone, QString(), QString(), 0, -1, 0, QString());
  } else {
    const LastOpen last = LastImageOpen();
    OpenImage(last.kind, last.path, last.title, last.asBackground, -1, 0, QString());
  }
  // Like every tool's command, it brings its window to the front, active,
  // even one other windows covered (or minimised); a picture that did not
  // open leaves it as it was.
  if (fmPicture::IsLoaded() && fmPicture::Instance().isVisible()) System::ShowInFront(&fmPicture::Instance());
}

bool PictureShown() { return fmPicture::IsLoaded() && fmPicture::Instance().isVisible(); }

int UnreadableReason(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  if (bytes.isEmpty()) return ENOENT;
  // Without waiting for a writer, should the name be a pipe's.
  const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat info {};
  const int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  ::close(fd);
  return error;
}

void SetAtlasImageFormat() { TavloPicture::SetAtlasImageFormat(); }

void StoreWindowPlace() {
  if (fmPicture::IsLoaded()) fmPicture::Instance().QueryUnload();
}

void RegisterCommands() {
  Draw::ModuleLayers().drawBackgroundImages = Backimages::DrawBackgroundImages;
  Commands::RegisterEntry(Entries::ShowUserImages, UserImages::ShowUserImages);
  Commands::RegisterEntry(Entries::FindUserImage, [](const QString& name) { return UserImages::FindUserImage(name) == -1; });
  Commands::RegisterEntry(Entries::OpenImage, OpenImage);
  Commands::RegisterEntry(Entries::OpenImageWindow, OpenImageWindow);
  Commands::RegisterEntry(Entries::ShowBackgroundImages, Backimages::ShowBackgroundImages);
  Commands::RegisterEntry(Entries::ShowBrowseTavlo, Atlas::ShowBrowseTavlo);
  Commands::RegisterEntry(Entries::ShowDss, Dss::ShowDss);
  CommandLine::Targets().openImage = [](int16_t kind, const QString& path, const QString& title,
                                        int16_t asBackground, int16_t backgroundIndex, int16_t userImage,
                                        const QString& companion) {
    ImageBackgroundStatus() = 0;
    OpenImage(kind, path, title, asBackground, backgroundIndex, userImage, companion);
  };
  TavloPicture::RegisterAtlasWindow();
  using Commands::Context;
  Commands::Register(QStringLiteral("DSSMenuItem"), [](const Context&) { Dss::ShowDss(0); });
  Commands::Register(QStringLiteral("DSSonFieldMenuItem"),
                     [](const Context&) { Dss::ShowDss(-1); });
  Commands::Register(QStringLiteral("BrowseTavloMenuItem"),
                     [](const Context&) { Atlas::ShowBrowseTavlo(); });
  Commands::Register(QStringLiteral("ImageProcessingMenuItem"),
                     [](const Context&) { OpenImageWindow(); });
  Commands::Register(QStringLiteral("BackgroundImagesMenuItem"),
                     [](const Context&) { Backimages::ShowBackgroundImages(); });
}

}  // namespace Picture

// The picture window fmPicture: an image file opened, adjusted, zoomed, read
// out, saved, printed, or laid under the chart; and the 16-bit images the
// program holds in memory.
#pragma once

#include <QString>

class QImage;
class QWidget;
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "images/PictureMath.h"

namespace Picture {

// A 16-bit image: `pixels` is width x height values, row after row, row 0
// first (the image library's layout). Width, height and pixels always
// describe one array: they are replaced together, and only once a read has
// succeeded.
struct ImageBuffer {
  int16_t width = 0;
  int16_t height = 0;
  std::vector<int16_t> pixels;

  int16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Each image window has its own 16-bit image, so that an atlas image never
// takes the place of the picture window's pixels.
ImageBuffer& PictureBuffer();
ImageBuffer& AtlasBuffer();

// ImageBackgroundStatus: 0 lets an opened image be laid under the chart; 1 the
// image does not match the chart's field, 2 the chart is no field map, 3 a
// GIF with a rotated chart, 4 a GIF with a mirrored chart.
int16_t& ImageBackgroundStatus();
// DssAutoMode: -1 when the sky survey window takes the chart field, sends and
// hides on activation.
int16_t& DssAutoMode();

// Where the next image laid under the chart goes (centre and field, radians)
// instead of the chart's current view: the sky survey sets it to the view at
// its request, since the chart may have moved while the answer came.
struct BackgroundPlace {
  double centreRa = 0, centreDec = 0, fieldWidth = 0, fieldHeight = 0;
};
std::optional<BackgroundPlace>& NextBackgroundPlace();

// The arguments of the last Picture.OpenImage, and whether the picture window
// has been activated since it was loaded.
struct LastOpen {
  int16_t kind = 0;
  QString path;
  QString title;
  int16_t asBackground = 0;
  int16_t entryIndex = -1;
  int16_t neverOpened = -1;  // -1 from the window's load until its first activation
};
LastOpen& LastImageOpen();

// What the picture module holds about the image in the picture window.
struct PictureModuleState {
  int16_t currentKind = 0;              // CurrentImageKind
  int16_t sizeWidth = 0, sizeHeight = 0;  // PictureImageSize (image pixels)
  QString picPath;                      // ImagePicPath
  QString informationText;              // ImageInformationText (lines joined by CR LF)
  int16_t defaultLow = 0, defaultHigh = 0;  // DefaultThresholds
  int16_t palette = 1;                  // PicturePalette: 1 grey, 2 orange, 3 rainbow
  int16_t layoutBusy = -1;              // PictureLayoutBusy
  float zoom = 1;                       // PictureZoom
  float maxWidth = 0, maxHeight = 0;    // PictureMaxWidth, PictureMaxHeight (twips)
  float minWidth = 0;                   // PictureMinWidth (twips)
  float fitHeight = 0, fitWidth = 0;    // PictureFitSize (twips)
  // What the four functions above give.
  int16_t imageBackgroundStatus = 0;
  int16_t dssAutoMode = 0;
  std::optional<BackgroundPlace> nextBackgroundPlace;
  LastOpen lastImageOpen;
};
PictureModuleState& State();

// Shows the drawn picture of each command button of `window` (the picture
// window's and the atlas window's, found by their names) in place of its
// letter; their tool tips name the commands.
void ShowButtonPictures(QWidget& window);

// The names of the two temporary files in the program folder.
QString TemporaryBmpPath();  // _Kivraw_tmp.bmp
QString TemporaryPicPath();  // _Kivraw_tmp.pic

// Copies `path` (the file system's bytes) with its terminating zero into a
// 128-byte record field; false, after message 5951 and the path, when it does
// not fit. Nothing is ever cut. The program's own reads and writes hand the
// path beside the record instead (SystemPath), so no picture meets this limit.
bool PutPath(char (&field)[128], const QString& path);

// The message of a working file of the program's that could not be written
// (the picture itself is not at fault), with the file and the reason.
constexpr int16_t kWorkingFileNotWrittenMessage = 6016;

// The longest path the system opens, in bytes (PATH_MAX less its zero).
constexpr int kLongestSystemPath = 4095;
// `path` as the file system's bytes; false, after message 6013 (the limit in
// bytes and what the user can do) and the path, when the system cannot open
// a path that long.
bool SystemPath(const QString& path, QByteArray& bytes);
// Copies `bytes` into a record's 128-byte path field when they fit, else
// leaves it empty: the library then reads the path handed beside the record.
void FieldIfItFits(char (&field)[128], const QByteArray& bytes);
// The path and, on the next line, the system's reason for error number `error`.
QString PathWithReason(const QString& path, int error);
// The file `path` that the image library's last export could not write and,
// on the next line, the system's reason (TavloLastWriteError), preceded by
// the folder and ": " when the folder took no new file: as every writer of
// the program tells a failure (platform::WriteFailureText).
QString LibraryWriteFailureText(const QString& path);
// Makes the folder of the program's working files when it is missing; false,
// after message 6014 with the folder that could not be made and the
// system's reason, when it cannot be made (a file in its place, a home that
// cannot be written).
bool PrepareWorkingFolder();

// Picture.RenderImage: renders `image` with the thresholds (pulled apart when
// equal) and palette into `path` (empty: the display file). 0 rendered, -1
// failed after its message (98; 99 for the display file, 5920 for the
// user's, each with the path and the system's reason; 100; 6014; 6013).
int16_t RenderImage(const ImageBuffer& image, int16_t low, int16_t high, int16_t palette, const QString& path);
// Picture.SavePicImage: writes `image` as a PIC file with the two thresholds.
// False after its message: 5920 and the path when the file cannot be
// written (an older file stays) with the system's reason, 100 for memory,
// 6013 for a path longer than the system opens.
bool SavePicImage(const ImageBuffer& image, int16_t low, int16_t high, const QString& path);
// Prints `picture` at the page's top-left corner, `width` x `height` twips,
// after the page setup in its printing form; on the current printer, or into
// a PDF file the user names when none is installed (CurrentPictureHost().PrintFile() in
// tests). Failures show 302 or 303 and abandon the page.
void PrintPicture(const QImage& picture, float width, float height);
// Picture.ComputeAutoThresholds: thresholds from the background level, then
// the rendering with them; `low`, `high` as computed. 0 or -1 as RenderImage.
int16_t ComputeAutoThresholds(const ImageBuffer& image, int16_t palette, const QString& path, int16_t& low,
                              int16_t& high);

// Reads the 16-bit image of a PIC file (any PicKind) into `out`, which is
// replaced only when the whole read succeeded; `low`, `high` the header's
// thresholds. False after its message (93 to 97, 5204, 6013).
bool ReadPicImage(const QString& picPath, ImageBuffer& out, int16_t& low, int16_t& high);

// Converts the FITS file into the PIC file `picPath` (angle in radians, flips
// not 0 to mirror); false after its message: 6016 with the PIC file and the
// system's reason when it could not be written, else 5062.
bool ConvertFits(const QString& fitsPath, const QString& picPath, double angle, int16_t flipX, int16_t flipY);

// Picture.OpenImage: reads the image file of `kind` (0 none, 1 PIC, 2 GIF,
// 3 BMP, 4 FITS, 5 JPEG) and shows it under `title`; with `asBackground` -1
// (and ImageBackgroundStatus 0) lays it under the chart instead;
// `backgroundIndex` the background entry being edited or negative;
// `userImage` -1 for an image of the user's image list; `companion` the
// description text file. Reports its own failures.
void OpenImage(int16_t kind, const QString& path, const QString& title, int16_t asBackground,
               int16_t backgroundIndex, int16_t userImage, const QString& companion);
// The Image Processing command: the picture window, empty or with the last image.
void OpenImageWindow();
// Whether the picture window stands on the screen (a picture opened).
bool PictureShown();
// 0 when the picture file `path` can be read; else the system's reason
// (ENOENT, EACCES, EISDIR for a folder ...).
int UnreadableReason(const QString& path);
// The atlas image kind from Tavlo_format.
void SetAtlasImageFormat();
// The window's position stored at the end of the program.
void StoreWindowPlace();

// What the picture window needs of the windows above it. The base class is
// the program's own without a main window: no viewer mode, nothing to end or
// switch, the printing layer's page setup, the current printer; the main
// window registers its own with SetPictureHost at start-up, and a test puts a
// stand-in in front (testsupport/PictureStandIn.h). The file dialogs go
// through CommonDialogs (settings/CommonDialogs.h).
class PictureHost {
 public:
  virtual ~PictureHost() = default;
  // ImageViewerMode: -1 when the program was started only to show an image.
  virtual int16_t ImageViewerMode();
  // Ends the program (the main window's Exit).
  virtual void ExitProgram();
  // The page setup in its printing form: true to print, false cancelled.
  virtual bool PageSetup();
  // Sets the chart to a field map on the main window (secondary toolbar,
  // rotation box, no horizon view) after Map_field := 1.
  virtual void SwitchToFieldMap();
  // The printed picture goes to this file as PDF when not empty, else to the
  // current printer (a PDF file the user names when there is none).
  virtual QString PrintFile();
};

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
PictureHost* SetPictureHost(PictureHost* host);
// The registered host, else the program's own; never a null reference.
PictureHost& CurrentPictureHost();

// Before the chart goes to a picture's place: when the chart is not a field
// map, asks whether to switch to one (message 5253). Yes switches, No keeps
// the chart as it is; false when the user cancels.
bool AskForFieldMap();

// Installs the chart layer and the command-line entry of this folder and
// registers its commands.
void RegisterCommands();

}  // namespace Picture

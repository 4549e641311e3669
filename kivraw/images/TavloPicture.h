// TavloPicture: the images of the photographic atlas. Finds the image of a
// request in the hour folders of the atlas disc, builds the series of images
// of the same object, reads their information texts (description and hot
// spots) and shows them in fmTavlopicture.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace TavloPicture {

// One labelled rectangle of an atlas image, in twips: x from the left edge,
// y upwards from the bottom edge; (x1, y1) lower left, (x2, y2) upper right.
struct AtlasHotSpot {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  QString label;  // lines joined by CR LF
};

// What an information text holds.
struct AtlasInfo {
  QString description;  // lines joined by CR LF
  std::vector<AtlasHotSpot> hotSpots;
  // False when a line could not be read: what came before it is kept, the
  // faulty hot-spot line is dropped.
  bool complete = true;
};

// Reads the lines of an information text (without their line ends). Hot-spot
// coordinates are image pixels, read with "." or "," as the decimal
// separator whatever the locale, and scaled by the twips per pixel.
AtlasInfo ParseAtlasInfo(const QStringList& lines, float twipsPerPixelX, float twipsPerPixelY);

// One image of the series.
struct SeriesEntry {
  QString fileName;  // base name and extension
  QString fullPath;
};

struct ModuleState {
  int16_t imageKind = 1;                    // AtlasImageKind: 1 PIC, 2 GIF
  QString imageExtension = ".PIC";          // AtlasImageExtension
  QString imageFolder;                      // AtlasImageFolder, ending with "/"
  QString archivePath;                      // AtlasArchivePath
  std::vector<SeriesEntry> series;          // AtlasSeries (at most 20)
  int16_t seriesIndex = 1;                  // AtlasSeriesIndex, 1-based
  AtlasInfo info;                           // AtlasDescription, AtlasHotSpotList
  QString renderPath;                       // AtlasRenderPath
  int16_t palette = 1;                      // AtlasPalette
  int16_t defaultLow = 0, defaultHigh = 0;  // AtlasDefaultThresholds
  int16_t imageWidth = 0, imageHeight = 0;  // AtlasImageSize
};
ModuleState& State();

constexpr int kMaxSeries = 20;

// How the atlas files are looked at. A disc copied to Linux may hold
// lower-case names, so every name is found without regard to case. The base
// class is the program's own; a test registers another with
// SetAtlasFileHost (testsupport/TavloPictureStandIn.h) to make a query fail.
class AtlasFileHost {
 public:
  virtual ~AtlasFileHost() = default;
  // False when the query of the root itself fails (the disc cannot be read);
  // a root without hour folders still answers true.
  virtual bool RootReadable(const QString& root);
  // The existing file's path as the file system spells it, or nothing when
  // it is missing or the query failed: FindIgnoringCase.
  virtual std::optional<QString> Find(const QString& path);
};

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
AtlasFileHost* SetAtlasFileHost(AtlasFileHost* host);
// The registered host, else the program's own; never a null reference.
AtlasFileHost& CurrentAtlasFileHost();
// The default lookup: each component of `path` matched without regard to
// case (an exact match preferred); nothing when a component is missing.
std::optional<QString> FindIgnoringCase(const QString& path);

// The atlas root from Tavlo_images_path, with "/" separators and no final one.
QString AtlasRoot();
// The hour folders searched for hour h: h, h + 1, h - 1 (wrapping at 24).
std::vector<int> CandidateHours(int hour);

// Sets AtlasImageKind and AtlasImageExtension from Tavlo_format.
void SetAtlasImageFormat();
// Chooses the hour folder of the requested image (Info::AtlasImageRequest)
// and sets the folder, the request's image path and the archive path. False
// after message 158 when the atlas root cannot be read.
bool LocateAtlasImage(int16_t hour);
// Builds the series of the located image: it first, then the other members
// of its numbered family in ascending order. False (nothing changed) when
// the series would hold more than 20 images.
bool ListAtlasImages();
// Reads the information text of the image being shown into State().info.
void LoadAtlasInfo();
// Shows entry seriesIndex of the series in fmTavlopicture.
void ShowAtlasImage();
// The calling order of every caller after the request was filled: locate,
// test the file (58), list (59), status 7, show.
void OpenAtlasImage();

// The temporary files in the writable data folder.
QString RenderFilePath();   // _Kivraw_tmp.img
QString ExtractFilePath();  // _Kivraw_tmp.idx

// Registers the atlas window as the host of the information window's image
// steps (Info::SetAtlasWindowHost).
void RegisterAtlasWindow();
// Unloads fmTavlopicture (before SetAtlasImageFormat after a Tavlo_format change).
void UnloadWindow();

}  // namespace TavloPicture

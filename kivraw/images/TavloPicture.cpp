// TavloPicture: finding the atlas images, their series and their texts.
#include "images/TavloPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "chart/ChartTables.h"
#include "helvo/helvo_catalogs.h"
#include "images/Picture.h"
#include "images/fmTavlopicture.h"
#include "objectinfo/AtlasImage.h"
#include "objectinfo/InfoText.h"
#include "platform/paths/Folders.h"
#include "settings/BackImageList.h"
#include "settings/HostSlot.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace TavloPicture {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A temporary file about to be written: on a new account its folder is made first.
QString InFolder(const char* name) {
  platform::EnsurePrivateFolder(Backimages::ProgramFolder());
  return QFile::decodeName((Backimages::ProgramFolder() / name).string().c_str());
}

// A hot-spot coordinate: digits with "." or "," as the decimal separator.
std::optional<float> ReadNumber(QString text) {
  // "1,5" and "1.5" both give 1.5, while "1,234.5" turns into "1.234.5" and is refused.
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const float value = QLocale::c().toFloat(text, &ok);
  if (!ok || text.isEmpty()) return std::nullopt;
  return value;
}

// The hot spot of a "#" line (the text after the "#"); nothing when a
// separating space is missing or a field is no number.
std::optional<AtlasHotSpot> ReadHotSpot(const QString& text, float tx, float ty) {
  // With 15 twips per pixel "10 20 30 40 M31" gives 150, 300, 450, 600 and the label "M31". Each
  // number must be followed by exactly one space: a second space makes the next field empty, and
  // that refuses the line.
  float values[4] = {};
  const float scale[4] = {tx, ty, tx, ty};
  int from = 0;
  for (int i = 0; i < 4; ++i) {
    const int space = text.indexOf(QLatin1Char(' '), from);
    if (space < 0) return std::nullopt;
    const auto number = ReadNumber(text.mid(from, space - from));
    if (!number) return std::nullopt;
    values[i] = *number * scale[i];
    from = space + 1;
  }
  return AtlasHotSpot{values[0], values[1], values[2], values[3], text.mid(from)};
}

// Two digits with a leading zero: hour 5 gives "05H".
QString HourFolderName(int hour) { return QStringLiteral("%1H").arg(hour, 2, 10, QLatin1Char('0')); }

// The host is asked for anew at each call, so one registered later takes effect at once.
std::optional<QString> Find(const QString& path) { return CurrentAtlasFileHost().Find(path); }

bool RootReadable(const QString& root) { return CurrentAtlasFileHost().RootReadable(root); }

Global::HostSlot<AtlasFileHost>& AtlasFileSlot() {
  static Global::HostSlot<AtlasFileHost> slot;
  return slot;
}

// The folder of `hour` as the disc spells it, ending with "/".
QString HourFolder(const QString& root, int hour) {
  // A missing folder keeps the wanted spelling, so callers still get a path they can show in a
  // message.
  const QString wanted = root + QLatin1Char('/') + HourFolderName(hour);
  return Find(wanted).value_or(wanted) + QLatin1Char('/');
}

// The file `name` in `folder`, as the disc spells it when it exists.
QString InFolderIgnoringCase(const QString& folder, const QString& name) {
  const QString wanted = folder + name;
  return Find(wanted).value_or(wanted);
}

// The atlas window as the host of the information window's image steps: the
// show follows only a list that succeeded.
class AtlasWindow final : public Info::AtlasWindowHost {
 public:
  int16_t Locate(int16_t raHour) override { return LocateAtlasImage(raHour) ? -1 : 0; }
  void List() override {
    listedOk_ = ListAtlasImages();
    if (!listedOk_) System::ShowMessageWithText(59, Info::AtlasImageRequest().imagePath, -1);
  }
  void Show() override {
    if (listedOk_) ShowAtlasImage();
  }

 private:
  // Carries the result from List to Show; until a first List has succeeded, Show does nothing.
  bool listedOk_ = false;
};

}  // namespace

// A small state machine driven by the first character of each line. "#" starts a hot spot, "{" a
// description and "@" closes both; any other line continues whichever is open, or is skipped when
// neither is. The two flags are never true together, and a marker counts even inside an open
// description. A later "{" replaces the earlier description.
AtlasInfo ParseAtlasInfo(const QStringList& lines, float tx, float ty) {
  AtlasInfo info;
  bool descriptionOpen = false;
  bool labelOpen = false;
  for (QString line : lines) {
    const QChar first = line.isEmpty() ? QChar() : line.front();
    if (first == QLatin1Char('#')) {
      const auto spot = ReadHotSpot(line.mid(1), tx, ty);
      if (!spot) {
        info.complete = false;
        return info;
      }
      info.hotSpots.push_back(*spot);
      descriptionOpen = false;
      labelOpen = true;
    } else if (first == QLatin1Char('@')) {
      descriptionOpen = false;
      labelOpen = false;
    } else if (first == QLatin1Char('{')) {
      QString text = line.mid(1);
      descriptionOpen = true;
      // A one-line "{Nebula}" closes at once: the brace at the end is cut and "Nebula" remains.
      if (text.contains(QLatin1Char('}'))) {
        text.chop(1);
        descriptionOpen = false;
      }
      info.description = text;
      labelOpen = false;
    } else if (descriptionOpen) {
      if (line.contains(QLatin1Char('}'))) {
        line.chop(1);
        descriptionOpen = false;
      }
      info.description += kCrLf + line;
    } else if (labelOpen) {
      // labelOpen is set only after a hot spot was added, so back() has an element here.
      info.hotSpots.back().label += kCrLf + line;
    }
  }
  return info;
}

// The one shared state, built on first use. Locate leaves the folder and archive path in it, list
// the series, and load and show read them from there.
ModuleState& State() {
  static ModuleState state;
  return state;
}

bool AtlasFileHost::RootReadable(const QString& root) {
  const QFileInfo info(root);
  return info.isDir() && info.isReadable();
}

std::optional<QString> AtlasFileHost::Find(const QString& path) { return FindIgnoringCase(path); }

AtlasFileHost* SetAtlasFileHost(AtlasFileHost* host) { return AtlasFileSlot().Set(host); }

AtlasFileHost& CurrentAtlasFileHost() { return AtlasFileSlot().Current(); }

// Walks the path one component at a time and replaces each by the name on the disc. With
// "atlas/05h/m31.pic" on the disc, "/Atlas/05H/M31.PIC" becomes "/atlas", "/atlas/05h" and then
// "/atlas/05h/m31.pic".
std::optional<QString> FindIgnoringCase(const QString& path) {
  if (QFileInfo::exists(path)) return path;
  const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
  // The first part of a relative path is taken as it stands; matching starts with the second.
  QString current = parts.front();  // "" for an absolute path
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString& part = parts[i];
    const QString exact = current + QLatin1Char('/') + part;
    // An empty part comes from a double or final slash and is kept, as there is no name to look
    // up.
    if (part.isEmpty() || QFileInfo::exists(exact)) {
      current = exact;
      continue;
    }
    const QDir dir(current.isEmpty() ? QStringLiteral("/") : current);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // When several names differ only in case, the first in the listing wins.
    const auto match = std::find_if(names.begin(), names.end(),
                                     [&](const QString& n) { return n.compare(part, Qt::CaseInsensitive) == 0; });
    if (match == names.end()) return std::nullopt;
    current += QLatin1Char('/') + *match;
  }
  return current;
}

// A root of "/" keeps its slash, because the loop stops at one character.
QString AtlasRoot() {
  QString root = QDir::fromNativeSeparators(Param::Txt(Param::Tavlo_images_path));
  while (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
  return root;
}

// Adding 23 instead of subtracting 1 keeps the remainder from going negative: hour 0 gives 0, 1,
// 23.
std::vector<int> CandidateHours(int hour) { return {hour, (hour + 1) % 24, (hour + 23) % 24}; }

QString RenderFilePath() { return InFolder("_Kivraw_tmp.img"); }
QString ExtractFilePath() { return InFolder("_Kivraw_tmp.idx"); }

// The extension goes into the names that locate and list build. Series entries made earlier keep
// their old one, so a new locate and list must follow a change before anything is shown.
void SetAtlasImageFormat() {
  auto& s = State();
  if (Param::Int(Param::Tavlo_format) != 0) {
    s.imageKind = 1;
    s.imageExtension = QStringLiteral(".PIC");
  } else {
    s.imageKind = 2;
    s.imageExtension = QStringLiteral(".GIF");
  }
}

bool LocateAtlasImage(int16_t hour) {
  auto& s = State();
  auto& request = Info::AtlasImageRequest();
  const QString root = AtlasRoot();
  const QString name = request.imageName + s.imageExtension;
  if (!RootReadable(root)) {
    System::ShowMessage(158, -1);
    // The folder and the image path are filled in even on this failure; the archive path keeps its
    // former value.
    s.imageFolder = HourFolder(root, hour);
    request.imagePath = s.imageFolder + name;
    return false;
  }
  int chosen = hour;
  std::optional<QString> found;
  // The first folder holding the file wins, the requested hour before its neighbours: 23 looks in
  // 23H, 00H, then 22H.
  for (int h : CandidateHours(hour)) {
    found = Find(root + QLatin1Char('/') + HourFolderName(h) + QLatin1Char('/') + name);
    if (found) {
      chosen = h;
      break;
    }
  }
  // Without a hit the requested hour stays chosen and the path names the file that was expected.
  // The result is still true, so callers must test for the file themselves.
  s.imageFolder = HourFolder(root, chosen);
  request.imagePath = found ? *found : s.imageFolder + name;
  s.archivePath = InFolderIgnoringCase(s.imageFolder, HourFolderName(chosen) + QStringLiteral(".IDX"));
  return true;
}

bool ListAtlasImages() {
  auto& s = State();
  const QString base = Info::AtlasImageRequest().imageName;
  // Collected in a local list and moved into the state only at the end, so an early return leaves
  // the former series whole.
  std::vector<SeriesEntry> series;
  const SeriesEntry first{base + s.imageExtension, InFolderIgnoringCase(s.imageFolder, base + s.imageExtension)};
  series.push_back(first);
  const int underscore = base.indexOf(QLatin1Char('_'));
  // For "M31_2" the prefix is "M31_": the series is M31_2, then M31_1, M31_3 and so on up to the
  // first number without a file. A name without "_" stays alone.
  if (underscore >= 0) {
    const QString prefix = base.left(underscore + 1);
    for (int n = 1;; ++n) {
      const QString fileName = prefix + QString::number(n) + s.imageExtension;
      const auto path = Find(s.imageFolder + fileName);
      if (!path) break;
      // Both paths have been through the lookup, so the first image is recognised however the disc
      // spells it.
      if (*path == first.fullPath) continue;
      // Tested before adding: 20 entries fit, and finding one more fails the list.
      if (static_cast<int>(series.size()) == kMaxSeries) return false;
      series.push_back({fileName, *path});
    }
  }
  s.series = std::move(series);
  s.seriesIndex = 1;
  if (fmTavlopicture::IsLoaded()) fmTavlopicture::Instance().SetSeriesButtons();
  return true;
}

void LoadAtlasInfo() {
  auto& s = State();
  // Cleared first, so a failure below doesn't leave the texts of the previous image.
  s.info = {};
  if (s.series.empty()) return;
  // seriesIndex counts from 1 and must lie within the series; it isn't checked here.
  const SeriesEntry& entry = s.series[s.seriesIndex - 1];
  QString textPath;
  if (s.imageKind == 1) {
    // Searched without regard to case because the path has the disc's spelling. Keeping the dot,
    // "m31.pic" becomes "m31.INF", which the lookup then turns into the name on the disc.
    const int at = entry.fullPath.lastIndexOf(s.imageExtension, -1, Qt::CaseInsensitive);
    if (at < 0) {
      System::ShowMessage(105, -1);
      return;
    }
    const QString wanted = entry.fullPath.left(at + 1) + QStringLiteral("INF");
    textPath = Find(wanted).value_or(wanted);
  } else {
    // For this kind the text sits in the archive of the hour folder, under the image name up to
    // its first dot. It is extracted to a temporary file and then read like a plain one.
    const QString image = entry.fileName.section(QLatin1Char('.'), 0, 0);
    textPath = ExtractFilePath();
    if (ExtractInfFile(QFile::encodeName(s.archivePath).constData(), QFile::encodeName(textPath).constData(),
                       image.toLatin1().constData()) < 0) {
      System::ShowMessageWithText(225, s.archivePath, -1);
      return;
    }
  }
  QFile file(textPath);
  if (!file.open(QIODevice::ReadOnly)) {
    System::ShowMessageWithText(106, textPath, -1);
    return;
  }
  QStringList lines;
  while (!file.atEnd()) {
    // readLine keeps the line end. A CR left behind would be cut in place of the closing brace
    // when the line is parsed.
    QByteArray raw = file.readLine();
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    lines << QString::fromLatin1(raw);
  }
  // Lines read before an error are still parsed and kept; message 107 only reports that the text
  // is incomplete.
  const bool readFailed = file.error() != QFileDevice::NoError;
  s.info = ParseAtlasInfo(lines, Tables::TwipsPerPixel.x, Tables::TwipsPerPixel.y);
  if (!s.info.complete || readFailed) System::ShowMessageWithText(107, textPath, -1);
}

// A kind 1 image is read, rendered into a temporary file and loaded from there; the other kind is
// loaded directly. A failure returns before the window is fitted and shown, though the title and
// texts have already changed.
void ShowAtlasImage() {
  auto& s = State();
  if (s.series.empty()) return;
  fmTavlopicture& window = fmTavlopicture::Instance();
  const SeriesEntry& entry = s.series[s.seriesIndex - 1];
  window.setWindowTitle(Messages::Text(104) + QStringLiteral(" - ") + Info::AtlasImageRequest().objectName +
                        QStringLiteral(" [") + entry.fileName + QLatin1Char(']'));
  LoadAtlasInfo();
  if (s.imageKind == 1) {
    s.renderPath = RenderFilePath();
    // Read into a local buffer first, so a failed read leaves the shared atlas buffer as it was.
    Picture::ImageBuffer image;
    int16_t low = 0, high = 0;
    if (!Picture::ReadPicImage(entry.fullPath, image, low, high)) return;
    Picture::AtlasBuffer() = std::move(image);
    s.palette = 1;
    s.defaultLow = low;
    s.defaultHigh = high;
    s.imageWidth = Picture::AtlasBuffer().width;
    s.imageHeight = Picture::AtlasBuffer().height;
    window.SetThresholds(low, high);
    if (Picture::RenderImage(Picture::AtlasBuffer(), low, high, s.palette, s.renderPath) < 0) return;
    if (!window.LoadPicture(s.renderPath)) {
      System::ShowMessage(101, -1);
      return;
    }
  } else {
    s.renderPath = entry.fullPath;
    if (!window.LoadPicture(s.renderPath)) {
      System::ShowMessage(223, -1);
      return;
    }
    // Here the size is known only once the window has loaded the picture.
    s.imageWidth = static_cast<int16_t>(window.PictureSize().width());
    s.imageHeight = static_cast<int16_t>(window.PictureSize().height());
  }
  window.FitToPicture();
  window.show();
  // show() alone keeps a minimised or maximised state.
  if (window.isMinimized() || window.isMaximized()) window.showNormal();
}

void OpenAtlasImage() {
  auto& request = Info::AtlasImageRequest();
  if (!LocateAtlasImage(request.raHour)) return;
  // Locate also succeeds when no folder has the image, so the file is tested before the series is
  // built.
  if (!Find(request.imagePath)) {
    System::ShowMessageWithText(58, request.imagePath, -1);
    return;
  }
  if (!ListAtlasImages()) {
    System::ShowMessageWithText(59, request.imagePath, -1);
    return;
  }
  System::ShowStatus(7);
  ShowAtlasImage();
}

void RegisterAtlasWindow() {
  // Static, because the registered pointer is used after this function has returned.
  static AtlasWindow window;
  Info::SetAtlasWindowHost(&window);
}

void UnloadWindow() {
  if (fmTavlopicture::IsLoaded()) delete &fmTavlopicture::Instance();
}

}  // namespace TavloPicture

/*
 * Reads star names from a text file one line at a time, looks each up in a catalogue and keeps
 * those found in a single process-wide list. A load that can open its file then also switches the
 * chart to a wide view. Loading refills the list from the start, and ForEachReferenceStar walks
 * whatever the last load left. The count alone decides which entries are valid.
 */
#include "settings/Util.h"
#include "telescope/TelescopeRefPoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

#include "chart/FieldHistory.h"
#include "chart/View.h"
#include "helvo/helvo_chart.h"
#include "helvo/helvo_coordinates.h"
#include "settings/MainServices.h"
#include "platform/text/cp1252.h"
#include "settings/CatalogChecks.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "telescope/TrackingDrift.h"

namespace TelescopeRefPoints {
namespace {

constexpr double kRadiansPerDegree = Util::kPi / 180.0;
// The library's name buffer: 31 bytes and the terminating zero.
constexpr size_t kLongestName = 31;

// Qt stacks override cursors, so each set needs its restore; the destructor ensures that on an
// early exit too.
struct BusyPointer {
  BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

// Returns a reference, so assigning to it replaces the lookup for later loads.
StarSearch& Search() {
  static StarSearch search = [](const std::string& name, double& ra, double& dec) {
    int16_t message = 0;
    return SearchSaoName(name.c_str(), &ra, &dec, &message) >= 0;
  };
  return search;
}

QString ReferenceFilePath(const QString& folder) {
  const QString exact = QDir(folder).filePath(QStringLiteral("helvo.vrs"));
  if (QFileInfo::exists(exact)) return exact;
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    if (name.compare(QLatin1String("helvo.vrs"), Qt::CaseInsensitive) == 0) return QDir(folder).filePath(name);
  // With no match the plain path is still returned, so the caller's open fails and its message can
  // show that path.
  return exact;
}

void LoadReferenceStars() {
  auto& list = ReferenceStarList();
  // Emptied before the file is opened: a failed load leaves no old stars, and returns with the
  // view unchanged.
  list.count = 0;
  const QString path = ReferenceFilePath(Param::Txt(Param::Catalog_path));
  QFile file(path);
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
    if (Global::ReportCatalogFileErrors() == -1) System::ShowMessageAroundText(5672, path, 429, -1);
    return;
  }
  const QByteArray text = file.readAll();
  file.close();
  {
    BusyPointer busy;
    for (std::string_view line : TrackingDrift::SplitLines(std::string_view(text.constData(), text.size()))) {
      if (!line.empty() && line.front() == '#') continue;
      // Tested before the lookup: with 512 stars held, the next line not starting with # ends the
      // reading, whether or not its name is known.
      if (list.count == kMostReferenceStars) {
        System::ShowMessage(5673, -1);
        break;
      }
      const std::string ansi(line);
      const QString name = QString::fromStdString(platform::Cp1252ToUtf8(ansi));
      double ra = 0, dec = 0;
      // A name the library cannot hold is not looked up: it counts as not found.
      if (ansi.size() <= kLongestName && Search()(ansi, ra, dec)) {
        // Incremented first, so the first star lands in entries[1] and the 512th in the last slot
        // of the 513.
        ++list.count;
        list.entries[static_cast<size_t>(list.count)] = {name, ra, dec};
      } else {
        System::ShowMessageWithText(5674, name, 0);
      }
    }
  }
  // The chart leaves the field-map mode for an all-sky view high in the south.
  if (Param::Int(Param::Map_field) != 0) Global::ResetFieldHistory();
  Param::Int(Param::Map_field) = 0;
  Global::MainServices& main = Global::MainWindowServices();
  main.SetSecondaryButtonEnabled("hSym", false);
  main.SetSecondaryButtonEnabled("vSym", false);
  main.SetRotationBox(false, QString());
  View::HorizonDirection() = 0;
  double ra = 0, dec = 0;
  // SetView gets right ascension and declination, so the centre, 80 degrees (about 1.396 rad) up,
  // is converted first.
  PlaceOfDate::J2000OfChartHorizontal(3.14159265359, 80 * kRadiansPerDegree, ra, dec);
  View::SetView(static_cast<float>(ra), static_cast<float>(dec), static_cast<float>(200 * kRadiansPerDegree),
                static_cast<float>(200 * kRadiansPerDegree));
}

void ClearReferenceStars() { ReferenceStarList().count = 0; }

void ForEachReferenceStar(const std::function<void(double ra, double dec, const QString& name)>& visit) {
  // The count is read again on each pass, so a visit that clears the list ends the loop.
  for (int16_t i = 1; i <= ReferenceStarList().count; ++i) {
    const ReferenceStar& s = ReferenceStarList().entries[static_cast<size_t>(i)];
    visit(s.RA, s.Dec, s.name);
  }
}

}  // namespace TelescopeRefPoints

namespace TelescopeRefPoints {

// The module's one state value, for the whole run (TelescopeRefPoints.h says what it
// holds).
ReferenceStarListRecord& ReferenceStarList() {
  static ReferenceStarListRecord value;
  return value;
}

}  // namespace TelescopeRefPoints

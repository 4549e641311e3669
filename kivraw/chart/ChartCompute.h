// The chart computation: the current view and settings turned into the chart
// lists through the library, then the picture mapping, legend and repaint.
#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

#include "chart/ChartHost.h"
#include "helvo/helvo_chart.h"
#include "helvo/helvo_records.h"

namespace Global {

// The library's chart computation (ComputeObjectsPositions), replaceable so
// that tests can drive the growth and failure paths with a fake.
using ComputeObjectsPositionsFn =
    std::function<int16_t(ChartParameters* params, ChartPaths* paths, double siderealTime, double epoch,
                          const ObservingSite* site, DrawnObject* objects, double* grid,
                          double* constellations, double* horizon, double* milkyWay)>;
// Installs `fn` for the following computations; an empty function restores
// the library. Returns nothing: tests restore with an empty function.
void SetComputeObjectsPositions(ComputeObjectsPositionsFn fn);

// Registers the program's answer to the library's question for a missing
// Guide Star or USNO disc: a warning box with OK and Cancel through the
// message seam, titled "Guide Star" or "USNO", with the library's text
// (messages 226, 227, 331) and the catalogue folder the options name. OK
// looks again, Cancel draws the chart without the missing part: the same
// question is not asked again until the next chart, however often that
// chart calls the library. Without it every question is answered Cancel,
// unseen.
void InstallDiscPrompt();

// At most this many library calls per computation (the first and ten growths).
constexpr int kMaxComputeCalls = 11;

// What the last ComputeChartObjects did, for tests and the benchmark.
struct ComputeReport {
  int calls = 0;              // library calls made
  int16_t result = 0;         // result of the last call
  int16_t messageNumber = 0;  // message number of the first call (-1 none)
  QStringList leftOut;        // sources left out of this chart after a failure
};
const ComputeReport& LastComputeReport();

// The full recomputation. flag -1: the date or the data changed (a horizon
// view is first re-centred on the stored Az and Alt); 0 after a change of
// view. Then ComputeChartObjects, ComputeChartScale with picMap's size,
// ShowLegendCoordinates and InvalidateChart.
void RecomputeChart(int16_t flag);

// Fills ChartParameters from the settings and the view, calls the library
// with list growth, reports failures, copies the counts, records the field
// history, places the constellation names and brings the solar system and
// the asteroids and comets up to date.
void ComputeChartObjects();

// The user catalogue list helvo.ucl: the program writes its own files into
// the writable data folder, which is where the list is read from too.
QString UserCatalogueListPath();

// The paths of a chart as the settings name them now, handed to the library
// beside the record in the file system's bytes (QFile::encodeName), so that
// no path is cut or refused for its length; a path the system cannot open
// is told by the catalogue that needs it, as a missing file is. Owns the
// bytes the library reads and the buffer it writes a failing user
// catalogue's path into.
class ChartPathSet {
 public:
  ChartPathSet();
  ChartPathSet(const ChartPathSet&) = delete;
  ChartPathSet& operator=(const ChartPathSet&) = delete;

  // The paths for the next library call, the failing path cleared.
  ChartPaths* ForCall();
  // The user catalogue that failed in the last call, whole when the library
  // wrote it beside the record, else as the record holds it.
  QString FailedPath(const ChartParameters& params) const;
  // The bytes of the catalogue folder and of the user catalogue list.
  const QByteArray& CatalogFolder() const { return catalogFolder_; }
  const QByteArray& UserCatalogueList() const { return userCatalogueList_; }

 private:
  QByteArray catalogFolder_, gscFolder_, usnoFolder_, usnoFolderAlt_, tycho2Path_, ucac1Path_, ucac2Folder_,
      userCatalogueList_;
  // As long as the longest path the system opens, terminator included.
  std::vector<char> errorPath_;
  ChartPaths paths_{};
};

// Builds the request record of a computation (everything but the list
// capacities and the limits, which ComputeChartObjects adds). Sets
// SaoFallback. Each path field holds its path when it fits its 128 bytes and
// is left empty otherwise: the library takes every path from a
// ChartPathSet beside the record.
void FillChartParameters(ChartParameters& params);

// The star catalogue switches for Star_database `database` and field F
// (radians, single precision): sets exactly one of saoOn, gscOn, usnoOn,
// tycho2On, ucac1On, ucac2On and returns true when SAO was used in place of
// the chosen catalogue.
bool ChooseStarCatalogue(ChartParameters& params, int16_t database, float field);

// The decimal year of a UT chart date: year + (month - 1) / 12 + day / days in year.
double ChartEpoch(const ChartDate& date);

// Maps the chart plane onto a picture of W x H twips (ChartScale).
void ComputeChartScale(float width, float height);

// Whether the chart lists cover the picture ChartScale maps: the library
// leaves out of the Milky Way's outline what lies beyond the height the field
// takes in the picture the lists were computed for, so a picture made
// relatively taller since (the main window resized) would show the outline
// cut open, and its fill would run out through the cut over the sky.
bool ListsCoverChartScale();
// Computes the lists again when they do not cover ChartScale's picture. The
// view is the same, so the field history is left as it was.
void CoverChartScale();

// Forgets every inverting marker and asks the main window to repaint.
void InvalidateChart();

// The legend texts of the current view settings.
LegendTexts BuildLegendTexts();
// Writes BuildLegendTexts into the main window's legend.
void ShowLegendCoordinates();

}  // namespace Global

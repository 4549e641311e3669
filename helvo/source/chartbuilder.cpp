// The one call that computes a chart's object list and its four point lists.
#include <cstring>
#include <string>

#include "coordinates.h"
#include "filelookup.h"
#include "fills.h"
#include "helvo.h"

namespace helvo {
namespace {

// StartLists puts each of these numbers into its own point list, so a fill that is handed only the
// list also carries the message for running out of room.
constexpr int16_t kGridFull = 110;
constexpr int16_t kConstellationsFull = 111;
constexpr int16_t kHorizonFull = 425;
constexpr int16_t kMilkyWayFull = 5831;

// A fixed-width text field of the record, which need not be terminated.
std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

// The running counts of one chart's catalogue fills.
struct ObjectCounts {
  int32_t stars = 0;
  int32_t deepSky = 0;
  int32_t rngcic = 0;
  int32_t atlas = 0;
  int32_t user = 0;
};

// A catalogue fill: its switch, the call, the count it adds to, and the
// catalogue's read message, reported when the fill cannot finish for lack of
// work memory (sized from a damaged file).
struct CatalogueFill {
  // A member pointer lets one loop test a different switch of the record for each row; zero means
  // the catalogue is off.
  int16_t ChartParameters::*enabled;
  // The rows use lambdas without captures because only those convert to a plain function pointer.
  // Each passes on just the options its fill takes.
  int16_t (*run)(const ChartParameters& p, int32_t& appended);
  int32_t ObjectCounts::*count;
  int16_t readMessage;
};

// The star catalogues, in chart order; the size stretch runs after them.
const CatalogueFill kStarFills[] = {
    {&ChartParameters::saoOn, [](const ChartParameters&, int32_t& n) { return FillSaoStars(n); },
     &ObjectCounts::stars, 73},
    {&ChartParameters::gscOn,
     [](const ChartParameters& p, int32_t& n) { return FillGscStars(p.gscNonStellar, n); },
     &ObjectCounts::stars, 159},
    {&ChartParameters::usnoOn,
     [](const ChartParameters& p, int32_t& n) { return FillUsnoStars(p.usnoMagnitudeChoice, n); },
     &ObjectCounts::stars, 154},
    {&ChartParameters::tycho2On,
     [](const ChartParameters& p, int32_t& n) {
       return FillTycho2Stars(p.tycho2ProperMotion, p.tycho2MagnitudeChoice, n);
     },
     &ObjectCounts::stars, 700},
    {&ChartParameters::ucac1On,
     [](const ChartParameters& p, int32_t& n) { return FillUcac1Stars(p.ucacProperMotion, n); },
     &ObjectCounts::stars, 5003},
    {&ChartParameters::ucac2On,
     [](const ChartParameters& p, int32_t& n) { return FillUcac2Stars(p.ucacProperMotion, n); },
     &ObjectCounts::stars, 5685},
};

// The other catalogues, after the size stretch.
const CatalogueFill kObjectFills[] = {
    {&ChartParameters::atlasOn, [](const ChartParameters&, int32_t& n) { return FillAtlasObjects(n); },
     &ObjectCounts::atlas, 67},
    {&ChartParameters::deepSkyOn,
     [](const ChartParameters&, int32_t& n) { return FillDeepSkyObjects(n); },
     &ObjectCounts::deepSky, 241},
    {&ChartParameters::rngcicOn,
     [](const ChartParameters& p, int32_t& n) { return FillRngcicObjects(p.rngcicMagnitudeKind, n); },
     &ObjectCounts::rngcic, 971},
    {&ChartParameters::userCataloguesOn,
     [](const ChartParameters&, int32_t& n) {
       // The list path is taken from the chart state, not from `p`, because StoreChartState may
       // have replaced the record's field with a path handed beside it.
       return FillUserCatalogues(ChartState().userCatalogueList.c_str(), n);
     },
     &ObjectCounts::user, 5223},
};

// Runs the rows in table order and stops at the first failure, so later catalogues are not tried.
// N is deduced from the table, so a new row needs no change here.
template <size_t N>
bool RunFills(const CatalogueFill (&fills)[N], const ChartParameters& p, ObjectCounts& counts) {
  for (const CatalogueFill& fill : fills) {
    if (p.*fill.enabled == 0) continue;
    // Starts from zero for each row, since several rows share one total: 120 stars from one
    // catalogue and 300 from the next leave counts.stars at 420.
    int32_t appended = 0;
    // Guarding each fill separately ties a lack of memory to the catalogue being read, instead of
    // the general message of the outer guard.
    const int16_t result = Guarded(fill.readMessage, [&] { return fill.run(p, appended); });
    counts.*fill.count += appended;
    if (result < 0) return false;
  }
  return true;
}

// A path handed beside the record when the caller gave one, else the
// record's field.
std::string PathOf(const char* beside, const char* field, size_t width) {
  // Only a null pointer falls back to the record: an empty string handed beside it is still taken
  // as the path.
  return beside != nullptr ? std::string(beside) : Field(field, width);
}

// Copies the chart's settings into the shared state, from which code that does not receive the
// record, such as VisitFrameLattice, takes its geometry. Nothing here is undone when the call
// ends, so the state goes on describing the last chart, even one that failed later.
void StoreChartState(const ChartParameters& p, const ChartPaths* paths, double siderealTime,
                     double epoch, const ObservingSite* site) {
  LastChartState& s = ChartState();
  s.geometry.centreRa = p.centreRa;
  s.geometry.centreDec = p.centreDec;
  s.geometry.field = p.field;
  s.geometry.halfWidth = p.halfWidth;
  s.geometry.halfHeight = p.halfHeight;
  s.geometry.rotation = p.rotation;
  s.geometry.mirror = p.mirror;
  s.aspect = p.aspect;
  // Stands in for a missing `paths`: its pointers are null, so PathOf takes each path from the
  // record.
  const ChartPaths none{};
  const ChartPaths& b = paths != nullptr ? *paths : none;
  s.catalogFolder = PathOf(b.catalogFolder, p.catalogFolder, sizeof p.catalogFolder);
  s.gscFolder = PathOf(b.gscFolder, p.gscFolder, sizeof p.gscFolder);
  s.usnoFolder = PathOf(b.usnoFolder, p.usnoFolder, sizeof p.usnoFolder);
  s.usnoFolderAlt = PathOf(b.usnoFolderAlt, p.usnoFolderAlt, sizeof p.usnoFolderAlt);
  s.tycho2Path = PathOf(b.tycho2Path, p.tycho2Path, sizeof p.tycho2Path);
  s.ucac1Path = PathOf(b.ucac1Path, p.ucac1Path, sizeof p.ucac1Path);
  s.ucac2Folder = PathOf(b.ucac2Folder, p.ucac2Folder, sizeof p.ucac2Folder);
  s.userCatalogueList = PathOf(b.userCatalogueList, p.userCatalogueList, sizeof p.userCatalogueList);
  s.gscPrompt1 = Field(p.gscPrompt1, sizeof p.gscPrompt1);
  s.gscPrompt2 = Field(p.gscPrompt2, sizeof p.gscPrompt2);
  s.usnoPrompt = Field(p.usnoPrompt, sizeof p.usnoPrompt);
  s.starLimit = p.starLimit;
  s.deepSkyLimit = p.deepSkyLimit;
  s.starStretch = p.starStretch;
  s.objectCapacity = p.objectCapacity;
  s.gridCapacity = p.gridCapacity;
  s.constellationCapacity = p.constellationCapacity;
  s.horizonCapacity = p.horizonCapacity;
  s.milkyWayCapacity = p.milkyWayCapacity;
  s.fullFieldVisible = p.fullFieldVisible;
  s.siderealTime = siderealTime;
  s.epoch = epoch;
  // A null site stores a default one, so the site of an earlier chart cannot carry over into this
  // one.
  s.site = site != nullptr ? *site : ObservingSite{};
}

// Attaches the caller's arrays with a count of zero, so the fills append from the start. Each
// array must have room for the capacity stated in the record, as its length is not known here.
void StartLists(const ChartParameters& p, DrawnObject* objects, double* grid,
                double* constellations, double* horizon, double* milkyWay) {
  ChartLists& lists = Lists();
  // A negative capacity from the caller holds nothing.
  auto capacity = [](int16_t c) { return c > 0 ? int32_t{c} : 0; };
  lists.objects = {objects, capacity(p.objectCapacity), 0};
  lists.grid = {grid, capacity(p.gridCapacity), 0, kGridFull};
  lists.constellations = {constellations, capacity(p.constellationCapacity), 0, kConstellationsFull};
  lists.horizon = {horizon, capacity(p.horizonCapacity), 0, kHorizonFull};
  lists.milkyWay = {milkyWay, capacity(p.milkyWayCapacity), 0, kMilkyWayFull};
}

// Detaches the caller's arrays and record when the call ends, so no later
// export can write through them.
struct ListsReleaser {
  // Clears the pointers and the error path's capacity, but leaves the lists' counts and their
  // capacities as the chart left them.
  ~ListsReleaser() {
    ChartLists& lists = Lists();
    lists.objects.records = nullptr;
    lists.grid.values = nullptr;
    lists.constellations.values = nullptr;
    lists.horizon.values = nullptr;
    lists.milkyWay.values = nullptr;
    lists.errorLine = nullptr;
    lists.errorPath = nullptr;
    lists.wholeErrorPath = nullptr;
    lists.wholeErrorPathCapacity = 0;
    lists.wholeErrorPathLength = nullptr;
  }
};

// Runs the whole chart in a fixed order: state, zone mask, lists, stars, size stretch, other
// objects, then the point lists. A failing step returns -1 at once, and arrays may by then hold
// part of the chart.
int16_t ComputeChart(ChartParameters* params, ChartPaths* paths, double siderealTime, double epoch,
                     const ObservingSite* site, DrawnObject* objects, double* grid,
                     double* constellations, double* horizon, double* milkyWay) {
  // Declared before any pointer is attached, so every return below, and an exception passing
  // through, detaches them all.
  ListsReleaser releaser;
  // The catalogue folder is looked at once for all the files of the chart.
  const LookupRound lookupRound;
  ChartLists& lists = Lists();
  // The error outputs are attached before the first step that can fail, so that step can already
  // report a line and a path.
  lists.errorLine = &params->errorLine;
  lists.errorPath = params->errorPath;
  // The whole error path is optional and needs both a buffer and a positive capacity; otherwise
  // its pointers are left detached.
  if (paths != nullptr && paths->errorPath != nullptr && paths->errorPathCapacity > 0) {
    lists.wholeErrorPath = paths->errorPath;
    lists.wholeErrorPathCapacity = paths->errorPathCapacity;
    lists.wholeErrorPathLength = &paths->errorPathLength;
  }

  // Must come before BuildZoneMask and the fills: the mask builder takes no arguments, so the new
  // chart has to be in the shared state by then.
  StoreChartState(*params, paths, siderealTime, epoch, site);
  if (BuildZoneMask() < 0) return -1;
  StartLists(*params, objects, grid, constellations, horizon, milkyWay);

  ObjectCounts counts;
  if (!RunFills(kStarFills, *params, counts)) return -1;
  // At this point the object list holds only stars. Moving the stretch below the next fills would
  // run it with other kinds of object in the list.
  if (params->starStretch > 0) StretchStarSizes();
  if (!RunFills(kObjectFills, *params, counts)) return -1;

  if (FillGrid(params->gridType, lists.grid) < 0) return -1;
  if (FillConstellationFigures(lists.constellations) < 0) return -1;
  // The boundary goes into the same list as the figures, so both share one capacity and
  // constellationCount covers both. An empty name skips it.
  if (params->boundaryName[0] != 0) {
    const std::string name = Field(params->boundaryName, sizeof params->boundaryName);
    if (FillConstellationBoundary(lists.constellations, name.c_str()) < 0) return -1;
  }
  if (FillHorizon(lists.horizon) < 0) return -1;
  if (FillMilkyWay(lists.milkyWay) < 0) return -1;

  // The counts are written only once every step has succeeded; after a -1 this function has left
  // the record's count fields as the caller passed them.
  params->starCount = static_cast<int16_t>(counts.stars);
  params->deepSkyCount = static_cast<int16_t>(counts.deepSky);
  params->rngcicCount = static_cast<int16_t>(counts.rngcic);
  params->atlasCount = static_cast<int16_t>(counts.atlas);
  params->userCount = static_cast<int16_t>(counts.user);
  // The total spans all five groups of the one object array: 120 stars, 8 deep-sky, 3 rngcic, no
  // atlas and 2 user objects give 133.
  params->objectCount =
      static_cast<int16_t>(counts.stars + counts.deepSky + counts.rngcic + counts.atlas + counts.user);
  params->gridCount = static_cast<int16_t>(lists.grid.count);
  params->constellationCount = static_cast<int16_t>(lists.constellations.count);
  params->horizonCount = static_cast<int16_t>(lists.horizon.count);
  params->milkyWayCount = static_cast<int16_t>(lists.milkyWay.count);
  return 0;
}

}  // namespace

HELVO_EXPORT int16_t ComputeObjectsPositionsWithPaths(ChartParameters* params, ChartPaths* paths,
                                                      double siderealTime, double epoch,
                                                      const ObservingSite* site, DrawnObject* objects,
                                                      double* grid, double* constellations,
                                                      double* horizon, double* milkyWay) {
  // Set up outside the guard, so it is still in place when the guard reports a lack of memory.
  // `params` must not be null.
  MessageTarget target(&params->messageNumber);
  return Guarded(kNoMemoryForProcessing, [&] {
    return ComputeChart(params, paths, siderealTime, epoch, site, objects, grid, constellations,
                        horizon, milkyWay);
  });
}

HELVO_EXPORT int16_t ComputeObjectsPositions(ChartParameters* params, double siderealTime,
                                             double epoch, const ObservingSite* site,
                                             DrawnObject* objects, double* grid,
                                             double* constellations, double* horizon,
                                             double* milkyWay) {
  // With null paths, every path comes from the record's fixed fields and no whole error path is
  // returned.
  return ComputeObjectsPositionsWithPaths(params, nullptr, siderealTime, epoch, site, objects, grid,
                                          constellations, horizon, milkyWay);
}

}  // namespace helvo

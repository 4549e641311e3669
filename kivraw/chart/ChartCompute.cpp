#include "chart/ChartCompute.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <utility>
#include <string>

#include "chart/ChartLists.h"
#include "chart/FieldHistory.h"
#include "chart/Limits.h"
#include "chart/Markers.h"
#include "chart/ModuleLayers.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/paths/Folders.h"
#include "platform/text/cp1252.h"
#include "settings/CatalogChecks.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"

namespace Global {
namespace {

// The main program's pi, used for the star catalogue field bounds.
using Util::kPi;

ComputeObjectsPositionsFn g_compute;
ComputeReport g_report;
// The picture aspect the lists were last computed for (0: none yet).
float g_listsAspect = 0;

std::string ToLibraryText(const QString& text) {
  return platform::Utf8ToCp1252(text.toUtf8().toStdString());
}

QString FromLibraryText(const char* field, size_t capacity) {
  const size_t length = strnlen(field, capacity);
  return QString::fromStdString(platform::Cp1252ToUtf8(std::string_view(field, length)));
}

// Message texts are shown to the user by the library's disc prompts; a text
// too long for its field is cut at a character boundary.
void CopyPrompt(const QString& text, char* field, size_t capacity) {
  std::memset(field, 0, capacity);
  std::string bytes = ToLibraryText(text);
  if (bytes.size() > capacity - 1) bytes.resize(capacity - 1);
  std::memcpy(field, bytes.data(), bytes.size());
}

QString ProgramFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QString();
}

struct ListSlot {
  int16_t message;
  const ListGrowth* growth;
  int32_t limit;
  int16_t ChartParameters::*capacityField;
};
const ListSlot kSlots[] = {
    {109, &kObjectGrowth, kObjectCapacityLimit, &ChartParameters::objectCapacity},
    {110, &kGridGrowth, kListCapacityLimit, &ChartParameters::gridCapacity},
    {111, &kConstellationGrowth, kListCapacityLimit, &ChartParameters::constellationCapacity},
    {425, &kHorizonGrowth, kListCapacityLimit, &ChartParameters::horizonCapacity},
    {5831, &kMilkyWayGrowth, kListCapacityLimit, &ChartParameters::milkyWayCapacity},
};

// Enlarges the full list named by `message`; false when it may not grow
// (or the message names no list).
bool GrowList(int16_t message, ChartParameters& params) {
  for (const ListSlot& slot : kSlots) {
    if (slot.message != message) continue;
    if (message == 109) {
      const int16_t grown = GrownCapacity(ChartObjectList().capacity, *slot.growth, slot.limit);
      if (grown == 0) return false;
      // The old content is dropped: the next call rewrites everything.
      ChartObjectList().items = ObjectRecords(static_cast<size_t>(grown));
      ChartObjectList().capacity = grown;
      params.*slot.capacityField = grown;
      return true;
    }
    PointList* list = message == 110   ? &GridPointList()
                      : message == 111 ? &ConstellationPointList()
                      : message == 425 ? &HorizonPointList()
                                       : &MilkyWayPointList();
    const int16_t grown = GrownCapacity(list->capacity, *slot.growth, slot.limit);
    if (grown == 0) return false;
    list->values.assign(static_cast<size_t>(grown), 0.0);
    list->capacity = grown;
    params.*slot.capacityField = grown;
    return true;
  }
  return false;
}

bool IsFullListMessage(int16_t n) {
  return n == 109 || n == 110 || n == 111 || n == 425 || n == 5831;
}

// The library writes up to each capacity into the arrays: an array smaller
// than its capacity (lists never allocated, or a capacity set without its
// array) would be overrun, so the lists start afresh instead.
void EnsureAllocated() {
  auto fits = [](int16_t capacity, size_t size) {
    return capacity > 0 && size >= static_cast<size_t>(capacity);
  };
  if (!fits(ChartObjectList().capacity, ChartObjectList().items.size()) ||
      !fits(GridPointList().capacity, GridPointList().values.size()) ||
      !fits(ConstellationPointList().capacity, ConstellationPointList().values.size()) ||
      !fits(HorizonPointList().capacity, HorizonPointList().values.size()) ||
      !fits(MilkyWayPointList().capacity, MilkyWayPointList().values.size()))
    AllocateChartLists();
}

// The failed record keeps its user catalogues on: the chart computed again
// without one source at a time must find them as the source that fails,
// not take the first source it leaves out (the stars) for it.
void SwitchUserCataloguesOff() {
  Param::Int(Param::Display_user_catalogues) = 0;
  Host().SetUserCataloguesChecked(false);
}

void ReportFailure(ChartParameters& params, const ChartPathSet& paths) {
  const int16_t n = params.messageNumber;
  const QString path = paths.FailedPath(params);
  const QString crlf = QStringLiteral("\r\n");
  switch (n) {
    case 5221:
      System::ShowTwoMessages(43, n, -1);
      SwitchUserCataloguesOff();
      break;
    case 5222:
    case 5223:
    case 5382:
    case 5383:
      System::ShowTwoMessagesWithText(43, n, path + crlf + Messages::Text(5232), -1);
      SwitchUserCataloguesOff();
      break;
    case 5224:
    case 5226:
    case 5228:
    case 5229:
    case 5231:
      System::ShowTwoMessagesWithText(
          43, n,
          path + QStringLiteral(" (") + Messages::Text(5225) + QLatin1Char(' ') +
              QString::number(params.errorLine) + QLatin1Char(')') + crlf + Messages::Text(5232),
          -1);
      SwitchUserCataloguesOff();
      break;
    case 71:
      if (Global::ReportCatalogFileErrors() == -1) System::ShowTwoMessages(43, 71, -1);
      break;
    default:
      System::ShowTwoMessages(43, n, -1);
      break;
  }
}

// Each failure of a chart is told once for that chart: the computations
// made again without one source at a time meet the same damaged file again.
// The next chart starts afresh, so a file still damaged (or a user catalogue
// ticked again) is told again and switched off again.
std::set<std::pair<int16_t, QString>>& ReportedFailures() {
  static std::set<std::pair<int16_t, QString>> reported;
  return reported;
}

void ReportFailureOnce(ChartParameters& params, const ChartPathSet& paths) {
  const auto key = std::make_pair(params.messageNumber, paths.FailedPath(params));
  if (ReportedFailures().insert(key).second) ReportFailure(params, paths);
}

// The disc questions answered Cancel for the chart being computed. One
// chart can call the library several times (a list grown, a damaged file
// left out), and each call meets the same missing folder again: the user
// said to go on without it, so the rest of that chart does. The next chart
// asks again, as the disc may be in by then.
std::set<std::pair<QString, QString>>& CancelledDiscs() {
  static std::set<std::pair<QString, QString>> cancelled;
  return cancelled;
}

// The library asks for a missing Guide Star band folder or USNO zone as for
// a disc; here the disc is the folder (or the mount) the options name, so
// the box names it under the library's own text. OK looks again, Cancel
// goes on without the missing part. The busy pointer is the chart's, not
// the question's.
int32_t AskForCatalogueDisc(const char* caption, const char* text, void* /*context*/) {
  const QString title = FromLibraryText(caption, std::strlen(caption));
  const auto question = std::make_pair(title, FromLibraryText(text, std::strlen(text)));
  if (CancelledDiscs().count(question) > 0) return 0;
  QStringList folders;
  if (title == QLatin1String("USNO")) {
    folders << Param::Txt(Param::Usno_path);
    const QString alternative = Param::Txt(Param::Usno_path_alt);
    if (!alternative.isEmpty() && alternative != folders.front()) folders << alternative;
  } else {
    folders << Param::Txt(Param::GuideStar_path);
  }
  System::MessageBox box;
  box.title = title;
  box.text = question.second + QStringLiteral("\r\n") + folders.join(QStringLiteral("\r\n"));
  box.icon = System::Icon::Warning;
  box.buttons = System::Buttons::OkCancel;
  Host().SetBusyPointer(false);
  const bool again = System::Show(box) == System::Answer::Ok;
  Host().SetBusyPointer(true);
  if (!again) CancelledDiscs().insert(question);
  return again ? 1 : 0;
}

// The sources of a chart that one failing file can stop, each with the way
// to leave it out of a single computation (the settings stay as they are).
struct Source {
  const char* name;
  bool (*on)(const ChartParameters&);
  void (*leaveOut)(ChartParameters&);
};
const Source kSources[] = {
    {"stars", [](const ChartParameters& p) { return p.saoOn || p.gscOn || p.usnoOn || p.tycho2On || p.ucac1On || p.ucac2On; },
     [](ChartParameters& p) { p.saoOn = p.gscOn = p.usnoOn = p.tycho2On = p.ucac1On = p.ucac2On = 0; }},
    {"deep sky", [](const ChartParameters& p) { return p.deepSkyOn != 0; }, [](ChartParameters& p) { p.deepSkyOn = 0; }},
    {"RNGC/IC", [](const ChartParameters& p) { return p.rngcicOn != 0; }, [](ChartParameters& p) { p.rngcicOn = 0; }},
    {"atlas", [](const ChartParameters& p) { return p.atlasOn != 0; }, [](ChartParameters& p) { p.atlasOn = 0; }},
    {"user catalogues", [](const ChartParameters& p) { return p.userCataloguesOn != 0; },
     [](ChartParameters& p) { p.userCataloguesOn = 0; }},
    {"constellation boundary", [](const ChartParameters& p) { return p.boundaryName[0] != 0; },
     [](ChartParameters& p) { std::memset(p.boundaryName, 0, sizeof p.boundaryName); }},
    {"Milky Way", [](const ChartParameters& p) { return p.milkyWayCapacity >= 0; },
     [](ChartParameters& p) { p.milkyWayCapacity = -1; }},
};

// After a failure the chart is computed again without the source that
// failed, found by leaving out one source at a time: a source whose absence
// changes the failure (success, or another file's message) is the one, and
// stays out while the search goes on for a second damaged file.
template <typename Run>
int16_t ComputeWithoutFailingSources(ChartParameters& params, const ChartPathSet& paths, const Run& run) {
  QStringList left;
  int16_t failing = params.messageNumber;
  for (const Source& source : kSources) {
    if (!source.on(params)) continue;
    ChartParameters trial = params;
    source.leaveOut(trial);
    const int16_t result = run(trial);
    if (result >= 0 || trial.messageNumber != failing) {
      params = trial;
      left << QString::fromLatin1(source.name);
      if (result >= 0) {
        g_report.leftOut = left;
        return result;
      }
      ReportFailureOnce(params, paths);
      failing = params.messageNumber;
      if (IsFullListMessage(failing)) break;
    }
  }
  g_report.leftOut = left;
  return -1;
}

void CopyCounts(const ChartParameters& params) {
  // A count is never taken beyond the list it counts.
  auto clamp = [](int16_t count, int16_t capacity) {
    return static_cast<int16_t>(std::clamp<int>(count, 0, capacity));
  };
  ChartStarCount() = params.starCount <= 0 ? int16_t{1} : params.starCount;
  ChartObjectList().count = clamp(params.objectCount, ChartObjectList().capacity);
  GridPointList().count = clamp(params.gridCount, GridPointList().capacity);
  ConstellationPointList().count = clamp(params.constellationCount, ConstellationPointList().capacity);
  HorizonPointList().count = clamp(params.horizonCount, HorizonPointList().capacity);
  MilkyWayPointList().count = clamp(params.milkyWayCount, MilkyWayPointList().capacity);
}

}  // namespace

void SetComputeObjectsPositions(ComputeObjectsPositionsFn fn) { g_compute = std::move(fn); }

void InstallDiscPrompt() { SetDiscPromptCallback(AskForCatalogueDisc, nullptr); }

QString UserCatalogueListPath() {
  return QFile::decodeName(
      QByteArray::fromStdString((platform::WritableDataFolder() / "helvo.ucl").string()));
}

const ComputeReport& LastComputeReport() { return g_report; }

double ChartEpoch(const ChartDate& date) {
  return date.year + (date.month - 1) / 12.0 + date.day / static_cast<double>(DaysInYear(date.year));
}

bool ChooseStarCatalogue(ChartParameters& params, int16_t database, float field) {
  params.saoOn = params.gscOn = params.usnoOn = params.tycho2On = params.ucac1On = params.ucac2On = 0;
  // Each bound is computed in double and rounded to single before the
  // comparison, so a field stored as exactly 12 degrees still takes the GSC.
  auto within = [field](double bound) { return field <= static_cast<float>(bound); };
  int16_t ChartParameters::*chosen = nullptr;
  bool fits = true;
  switch (database) {
    case 1:
      chosen = &ChartParameters::saoOn;
      break;
    case 2:
      chosen = &ChartParameters::gscOn;
      fits = within(kPi / 15);
      break;
    case 4:
      chosen = &ChartParameters::tycho2On;
      fits = within(kPi / 12);
      break;
    case 12:
      chosen = &ChartParameters::ucac1On;
      fits = within(kPi / 60);
      break;
    case 15:
      chosen = &ChartParameters::ucac2On;
      fits = within(kPi / 60);
      break;
    default:
      chosen = &ChartParameters::usnoOn;
      fits = within(kPi / 90);
      break;
  }
  if (!fits) chosen = &ChartParameters::saoOn;
  params.*chosen = 1;
  return !fits;
}

ChartPathSet::ChartPathSet()
    : catalogFolder_(Util::LibraryPath(Param::Txt(Param::Catalog_path))),
      gscFolder_(Util::LibraryPath(Param::Txt(Param::GuideStar_path))),
      usnoFolder_(Util::LibraryPath(Param::Txt(Param::Usno_path))),
      usnoFolderAlt_(Util::LibraryPath(Param::Txt(Param::Usno_path_alt))),
      tycho2Path_(Util::LibraryPath(Param::Txt(Param::Tycho2_path))),
      ucac1Path_(Util::LibraryPath(Param::Txt(Param::Ucac1_path))),
      ucac2Folder_(Util::LibraryPath(Param::Txt(Param::Ucac2_path))),
      userCatalogueList_(Util::LibraryPath(UserCatalogueListPath())),
      errorPath_(PATH_MAX, '\0') {
  // QByteArray keeps a terminator after its bytes: constData() is a C text.
  paths_.catalogFolder = catalogFolder_.constData();
  paths_.gscFolder = gscFolder_.constData();
  paths_.usnoFolder = usnoFolder_.constData();
  paths_.usnoFolderAlt = usnoFolderAlt_.constData();
  paths_.tycho2Path = tycho2Path_.constData();
  paths_.ucac1Path = ucac1Path_.constData();
  paths_.ucac2Folder = ucac2Folder_.constData();
  paths_.userCatalogueList = userCatalogueList_.constData();
  paths_.errorPath = errorPath_.data();
  paths_.errorPathCapacity = static_cast<int32_t>(errorPath_.size());
}

ChartPaths* ChartPathSet::ForCall() {
  errorPath_.front() = '\0';
  paths_.errorPathLength = 0;
  return &paths_;
}

QString ChartPathSet::FailedPath(const ChartParameters& params) const {
  if (paths_.errorPathLength > 0) return Util::PathFromField(errorPath_.data(), errorPath_.size());
  return Util::PathFromField(params.errorPath, sizeof(params.errorPath));
}

void FillChartParameters(ChartParameters& params) {
  std::memset(&params, 0, sizeof params);
  SaoFallback() = 0;
  // The record keeps its fields for those who read it alone; the library
  // reads the paths beside it, whatever their length.
  const std::pair<QString, char*> fields[] = {
      {ProgramFolder(), params.programFolder},
      {Param::Txt(Param::Catalog_path), params.catalogFolder},
      {Param::Txt(Param::GuideStar_path), params.gscFolder},
      {Param::Txt(Param::Usno_path), params.usnoFolder},
      {Param::Txt(Param::Usno_path_alt), params.usnoFolderAlt},
      {Param::Txt(Param::Tycho2_path), params.tycho2Path},
      {Param::Txt(Param::Ucac1_path), params.ucac1Path},
      {Param::Txt(Param::Ucac2_path), params.ucac2Folder},
      {UserCatalogueListPath(), params.userCatalogueList},
  };
  for (const auto& [path, field] : fields) Util::CopyPathToField(path, field, 128);
  CopyPrompt(Messages::Text(226), params.gscPrompt1, sizeof params.gscPrompt1);
  CopyPrompt(Messages::Text(227), params.gscPrompt2, sizeof params.gscPrompt2);
  CopyPrompt(Messages::Text(331), params.usnoPrompt, sizeof params.usnoPrompt);

  const int16_t boundary = Param::Int(Param::Constellation_boundaries_name_index);
  if (boundary >= 0 && boundary <= 87) {
    char latin[32] = {}, genitive[32] = {}, common[32] = {}, abbreviation[32] = {};
    ConstellationName(boundary, 1, latin, genitive, common, abbreviation);
    std::memcpy(params.boundaryName, latin, sizeof params.boundaryName - 1);
  }

  const ViewStateRecord& v = ViewState();
  params.centreRa = v.CentreRA;
  params.centreDec = v.CentreDec;
  params.field = v.FieldWidth >= v.FieldHeight ? v.FieldWidth : v.FieldHeight;
  params.halfWidth = v.HalfWidth;
  params.halfHeight = v.HalfHeight;
  params.aspect = ChartScale().Aspect;
  params.rotation = v.Rotation;
  params.mirror = v.Mirror;

  params.saoOn = params.gscOn = params.usnoOn = params.tycho2On = params.ucac1On = params.ucac2On = 0;
  if (Param::Int(Param::Display_stars) != 0)
    SaoFallback() = ChooseStarCatalogue(params, Param::Int(Param::Star_database), params.field) ? -1 : 0;
  params.gscNonStellar = Param::Int(Param::Staradv_gscnso);
  params.usnoMagnitudeChoice = Param::Int(Param::Staradv_usnomagrb);
  params.tycho2MagnitudeChoice = Param::Int(Param::Staradv_tycmagbv);
  params.ucacProperMotion = Param::Int(Param::Staradv_ucacpm);
  params.tycho2ProperMotion = Param::Int(Param::Staradv_tycho2pm);

  if (Param::Int(Param::Display_deepsky) != 0) {
    const int16_t database = Param::Int(Param::Deepsky_database);
    if (database == 5)
      params.atlasOn = 1;
    else if (database == 11)
      params.rngcicOn = 1;
    else
      params.deepSkyOn = 1;
  }
  params.rngcicMagnitudeKind = Param::Int(Param::Dsadv_visual_magnitude);
  params.userCataloguesOn = Param::Int(Param::Display_user_catalogues) != 0 ? 1 : 0;
  params.notRead = 0;
  params.starStretch = Param::Int(Param::StarLut);
  params.fullFieldVisible = Param::Int(Param::FullFieldVisible);
  params.gridType = Param::Int(Param::Grid_type);
  params.messageNumber = -1;
}

void ComputeChartObjects() {
  System::ShowStatus(3);
  Host().SetBusyPointer(true);
  EnsureAllocated();
  g_report = ComputeReport{};
  ReportedFailures().clear();
  CancelledDiscs().clear();

  ChartParameters params;
  FillChartParameters(params);
  ChartPathSet paths;
  ChartLimitingMagnitudes().StarLimit = params.starLimit = AutoStarMagnitude(params.field);
  ChartLimitingMagnitudes().DeepSkyLimit = params.deepSkyLimit = AutoDeepSkyMagnitude(params.field);
  Host().PaintFilterLamps();

  const double epoch = ChartEpoch(SiteDate::Date());
  params.objectCapacity = ChartObjectList().capacity;
  params.gridCapacity = GridPointList().capacity;
  params.constellationCapacity = ConstellationPointList().capacity;
  params.horizonCapacity = HorizonPointList().capacity;
  params.milkyWayCapacity = MilkyWayPointList().capacity;

  // A full list is enlarged and the whole computation made again; the
  // library keeps nothing of the failed call.
  const ComputeObjectsPositionsFn compute =
      g_compute ? g_compute : ComputeObjectsPositionsFn(ComputeObjectsPositionsWithPaths);
  int calls = 0;
  const auto run = [&](ChartParameters& p) {
    int16_t result = 0;
    for (;;) {
      p.messageNumber = -1;
      result = compute(&p, paths.ForCall(), SiteDate::LocalSiderealTime(), epoch, &SiteDate::Site(),
                       ChartObjectList().items.data(), GridPointList().values.data(),
                       ConstellationPointList().values.data(), HorizonPointList().values.data(),
                       MilkyWayPointList().values.data());
      ++calls;
      if (result >= 0) break;
      if (!IsFullListMessage(p.messageNumber)) break;
      if (!GrowList(p.messageNumber, p)) break;
      if (calls >= kMaxComputeCalls) break;
    }
    return result;
  };
  int16_t result = run(params);
  g_report.messageNumber = params.messageNumber;
  if (result < 0) {
    ReportFailureOnce(params, paths);
    if (!IsFullListMessage(params.messageNumber)) result = ComputeWithoutFailingSources(params, paths, run);
  }
  g_report.calls = calls;
  g_report.result = result;
  if (result < 0) {
    // A failed call writes no counts: every list counts as empty.
    params.starCount = params.objectCount = params.gridCount = params.constellationCount =
        params.horizonCount = params.milkyWayCount = 0;
  }

  CopyCounts(params);
  g_listsAspect = static_cast<float>(params.aspect);
  PushFieldHistory();
  ConstellationNamesPosition(ViewState().CentreRA, ViewState().CentreDec, ViewState().FieldLarger,
                             ViewState().Rotation, ViewState().Mirror,
                             ConstellationLabelPositions().x.data(),
                             ConstellationLabelPositions().y.data());
  Solsys::ClearSatellitePoints();
  Solsys::ComputeSolarSystem();
  if (Param::Int(Param::Solsys_ac) == 1) {
    if (const auto& compute = Draw::ModuleLayers().computeAsteroidsAndComets) compute();
  }
  Host().SetBusyPointer(false);
  System::ShowStatus(1);
}

bool ListsCoverChartScale() {
  // The library keeps of the Milky Way's outline what lies within the
  // height the field takes in a picture of that aspect (the field's own
  // height when the picture is not wider than it is tall).
  const auto shown = [](float aspect) { return aspect > 1 ? 1 / aspect : 1.0f; };
  return g_listsAspect > 0 && shown(ChartScale().Aspect) <= shown(g_listsAspect) * (1 + 1e-6f);
}

void CoverChartScale() {
  if (ListsCoverChartScale()) return;
  // The same view as before: the field history stays as it is.
  const FieldHistoryRecord history = FieldHistory();
  ComputeChartObjects();
  FieldHistory() = history;
  Host().SetFieldCommands(CanStepPrevious(), CanStepNext());
}

void RecomputeChart(int16_t flag) {
  if (Param::Int(Param::Map_field) == 0 && flag == -1) {
    View::CenterOnHorizontal(Param::Dbl(Param::Az), Param::Dbl(Param::Alt));
    View::ApplyViewSettings();
  }
  ComputeChartObjects();
  const QSizeF size = Host().ChartSizeTwips();
  ComputeChartScale(static_cast<float>(size.width()), static_cast<float>(size.height()));
  ShowLegendCoordinates();
  InvalidateChart();
}

void ComputeChartScale(float width, float height) {
  const double W = width, H = height;
  const ViewStateRecord& v = ViewState();
  const double r = v.FieldHeight != 0 ? static_cast<double>(v.FieldWidth) / v.FieldHeight : 1.0;
  double scale, halfWidth, halfHeight, aspect;
  if (Param::Int(Param::FullFieldVisible) != 1) {
    scale = W / 2 - W / 180;
    halfWidth = scale;
    halfHeight = scale / r;
    aspect = H != 0 ? W / H : 1.0;
  } else if (Param::Int(Param::Field_square) == 1) {
    const double b = W >= H ? H - H / 25 : W - W / 25;
    scale = halfWidth = halfHeight = b / 2;
    aspect = 1;
  } else {
    const double s = H != 0 ? W / H : 1.0;
    aspect = 1;
    if (r >= s) {
      const double t = W - W / 25;
      if (v.FieldWidth > v.FieldHeight) {
        scale = t / 2;
        halfWidth = scale;
        halfHeight = scale / r;
      } else {
        scale = t / (2 * r);
        halfWidth = t / 2;
        halfHeight = scale;
      }
    } else {
      const double u = H - H / 25;
      if (v.FieldWidth > v.FieldHeight) {
        scale = u * r / 2;
        halfWidth = scale;
        halfHeight = u / 2;
      } else {
        scale = u / 2;
        halfWidth = scale * r;
        halfHeight = scale;
      }
    }
  }
  auto positive = [](double value) { return value > 0 ? static_cast<float>(value) : 1.0f; };
  ChartScale().Scale = positive(scale);
  ChartScale().HalfWidth = positive(halfWidth);
  ChartScale().HalfHeight = positive(halfHeight);
  ChartScale().Aspect = static_cast<float>(aspect);
  ChartScale().CentreX = static_cast<float>(W / 2 - W / 360);
  ChartScale().CentreY = static_cast<float>(H / 2 - H / 360);
}

void InvalidateChart() {
  // The repaint wipes every inverting marker, so none may be erased later.
  ResetArrowMarker();
  ResetTargetMarker();
  Solsys::ResetPlanetMarkers();
  ChartRedrawPending() = -1;
  Host().RefreshChart();
}

LegendTexts BuildLegendTexts() {
  auto two = [](int value) {
    // The "00" format: at least two digits, the sign before them.
    QString digits = QString::number(value < 0 ? -value : value).rightJustified(2, QLatin1Char('0'));
    return value < 0 ? QStringLiteral("-") + digits : digits;
  };
  LegendTexts t;
  t.raH = two(Param::Int(Param::Ra_h));
  t.raM = two(Param::Int(Param::Ra_m));
  t.raS = two(Param::Int(Param::Ra_s));
  const int deD = Param::Int(Param::De_d);
  if (Param::Int(Param::De_negzero) == 1)
    t.deD = QStringLiteral("-") + two(deD);
  else if (deD < 0)
    t.deD = two(deD);
  else
    t.deD = QStringLiteral("+") + two(deD);
  t.deM = two(Param::Int(Param::De_m));
  t.deS = two(Param::Int(Param::De_s));
  t.square = Param::Int(Param::Field_square) == 1;
  if (t.square) {
    t.fdD = two(Param::Int(Param::Field_x_d));
    t.fdM = two(Param::Int(Param::Field_x_m));
    t.fdS = two(Param::Int(Param::Field_x_s));
  } else {
    auto side = [](int d, int m, int s) {
      if (s >= 30) ++m;
      if (m > 59) {
        m = 0;
        ++d;
      }
      return std::pair<int, int>(d, m);
    };
    const auto [wd, wm] = side(Param::Int(Param::Field_x_d), Param::Int(Param::Field_x_m),
                               Param::Int(Param::Field_x_s));
    const auto [hd, hm] = side(Param::Int(Param::Field_y_d), Param::Int(Param::Field_y_m),
                               Param::Int(Param::Field_y_s));
    t.field = QStringLiteral("%1\u00B0%2' x %3\u00B0%4'").arg(wd).arg(wm).arg(hd).arg(hm);
  }
  return t;
}

void ShowLegendCoordinates() { Host().ShowLegend(BuildLegendTexts()); }

}  // namespace Global

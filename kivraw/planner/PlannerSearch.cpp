/*
 * Turns the planner settings into a search and fills the shared PlannerResults list. RunSearch
 * settles the zone first, then takes one of two paths: solar-system candidates are computed and
 * filtered here one at a time through PassesLimits, while deep-sky objects come from a search
 * function that gets all limits in one PlannerCriteria and writes into the list itself.
 * Yes/No/Cancel questions and file dialogs go through the current PlannerHost and progress texts
 * through the status sink, so both can be replaced. Both paths may switch chart layers on after
 * asking the user.
 */
#include "planner/PlannerSearch.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <utility>

#include "asteroids/ToolAC.h"
#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo/helvo_angles.h"
#include "helvo/helvo_coordinates.h"
#include "helvo/helvo_time.h"
#include "planner/PlannerRecords.h"
#include "platform/paths/Folders.h"
#include "printing/Print.h"
#include "settings/CommonDialogs.h"
#include "settings/HostSlot.h"
#include "settings/MainServices.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/Util.h"
#include "telescope/Telescope.h"

namespace Planner {

namespace {

using Param::Int;
using Param::Sng;

// The program's own host and the one registered in front of it.
Global::HostSlot<PlannerHost>& Slot() {
  static Global::HostSlot<PlannerHost> slot;
  return slot;
}

// The main window's controls are found by their names, as the chart's own
// layer switches find them; the setting is on already, so the button's own
// handler has nothing left to do.
void PressMainButton(const char* key) { Global::MainWindowServices().SetMainButton(key, true); }

// Empty until SetStatusSink is called; ShowStatus then drops its text.
StatusSink& Sink() {
  static StatusSink sink;
  return sink;
}

// An empty function here means the library's own ComputePlannerRngcicIn; SearchDeepSky chooses at
// each run.
RngcicSearch& Rngcic() {
  static RngcicSearch search;
  return search;
}

// The hourglass of the planner window goes before a message box.
void DefaultPointer() {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// Only informs the user. The caller decides how to go on: ComputeSearchZone refuses the zone,
// while a full list ends the search with the entries it has.
void WarnSearch(int16_t message) {
  DefaultPointer();
  System::ShowMessage(message, 0);
}

System::MessageBox Question(int message, System::Buttons buttons = System::Buttons::YesNo) {
  System::MessageBox box;
  box.title = Messages::Text(5480);
  box.text = Messages::Text(message);
  box.icon = System::Icon::Question;
  box.buttons = buttons;
  return box;
}

// Copies the entry behind the last one. With count at 1999 it goes into slot 1999 and count
// becomes 2000; the next call shows 5499, drops its entry and returns false, which tells the
// caller to stop.
bool Append(const PlannerEntry& entry) {
  auto& results = PlannerResults();
  if (results.count >= kResultCapacity) {
    WarnSearch(5499);
    return false;
  }
  results.entries[static_cast<size_t>(results.count++)] = entry;
  return true;
}

PlannerEntry MakeEntry(double ra, double dec, float azimuth, float altitude, int16_t kind, const QString& name,
                       float magnitude) {
  PlannerEntry e{};
  e.ra = static_cast<float>(ra);
  e.dec = static_cast<float>(dec);
  e.azimuth = azimuth;
  e.altitude = altitude;
  e.kind = kind;
  Util::TextToBytes(name, e.name, static_cast<int16_t>(sizeof e.name));
  e.magnitude = magnitude;
  // Solar-system entries carry no size, so HasSize is false for them.
  e.size = kNoLimit;
  return e;
}

}  // namespace

System::Answer PlannerHost::AskYesNoCancel(const System::MessageBox& box) {
  return System::AskYesNoCancel(box, System::Answer::Yes);
}

bool PlannerHost::SaveAcDatabase() {
  auto& repository = ToolAC::State().repository;
  // Without a repository there is nothing to write, which counts as success.
  return repository ? repository->Save(ToolAC::DatabasePath()) : true;
}

// The program's common file dialog, which asks no overwrite question.
namespace {
QString ChoosePlannerFile(bool save, const QString& filter) {
  CommonDialogs::FileRequest request;
  request.save = save;
  // Qt's filter syntax separates alternatives by two semicolons, while the request takes them as a
  // list.
  request.filters = filter.split(QStringLiteral(";;"));
  return CommonDialogs::ChooseFile(request);
}
}  // namespace

QString PlannerHost::ChooseSaveFile(const QString& filter) { return ChoosePlannerFile(true, filter); }

QString PlannerHost::ChooseOpenFile(const QString& filter) { return ChoosePlannerFile(false, filter); }

bool PlannerHost::PageSetup() { return Print::ConfirmPageSetup(); }

std::unique_ptr<QPrinter> PlannerHost::MakePrinter() { return Print::MakeListPrinter(); }

bool PlannerHost::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

// fromLocalFile treats the path as a plain file name, so a character such as # in it is not read
// as part of a URL.
bool PlannerHost::OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

QString PlannerHost::FindProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

QString PlannerHost::TemporaryFolder() { return QDir::tempPath(); }

PlannerHost* SetPlannerHost(PlannerHost* host) { return Slot().Set(host); }

PlannerHost& CurrentPlannerHost() { return Slot().Current(); }

void SetStatusSink(StatusSink sink) { Sink() = std::move(sink); }

void ShowStatus(const QString& text) {
  if (Sink()) Sink()(text);
}

// Passing an empty function brings the library's search back.
void SetRngcicSearch(RngcicSearch search) { Rngcic() = std::move(search); }

// Starts from the whole-sky values, so a search everywhere returns -1000 in all three fields and
// PassesLimits then skips its distance test. After a refusal the zone may be half filled, with a
// centre but no diameter, and must not be used.
bool ComputeSearchZone(SearchZone& zone) {
  zone = SearchZone{};
  if (Int(Param::Plnr_search_everywhere) != 0) return true;
  const auto& view = Global::ViewState();
  switch (Int(Param::Plnr_search_center)) {
    case 0:
      zone.ra = view.CentreRA;
      zone.dec = view.CentreDec;
      break;
    case 1: {
      const auto& t = Telescope::TelescopeState();
      // A coordinate at or below -1000 stands for a missing telescope position.
      if (t.RightAscensionRad <= -1000 || t.DeclinationRad <= -1000) {
        WarnSearch(5494);
        return false;
      }
      zone.ra = static_cast<float>(t.RightAscensionRad);
      zone.dec = static_cast<float>(t.DeclinationRad);
      break;
    }
    default: {  // the typed centre; a value the window never stores counts as this one
      const int16_t h = Int(Param::Plnr_search_ra_h), m = Int(Param::Plnr_search_ra_m),
                    s = Int(Param::Plnr_search_ra_s);
      if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) {
        WarnSearch(5495);
        return false;
      }
      const int16_t d = Int(Param::Plnr_search_de_d), dm = Int(Param::Plnr_search_de_m),
                    ds = Int(Param::Plnr_search_de_s);
      // At 90 degrees, minutes and seconds must both be 0, since a declination cannot go beyond
      // the pole: 89 59 59 passes, 90 0 1 is refused.
      if (d < -90 || d > 90 || dm < 0 || dm > 59 || ds < 0 || ds > 59 || ((d == 90 || d == -90) && (dm != 0 || ds != 0))) {
        WarnSearch(5496);
        return false;
      }
      zone.ra = static_cast<float>(Hms2R(h, m, s));
      // Dms2R takes the sign apart from the degrees. -5 becomes minus 1 with 5 degrees. An integer
      // cannot hold -0, so a declination such as -0 30 0 needs the separate setting, which also
      // makes the degrees 0 whatever was stored.
      int16_t minus = 0, degrees = d;
      if (Int(Param::Plnr_search_de_neg_zero) == 1) {
        minus = 1;
        degrees = 0;
      } else if (d < 0) {
        minus = 1;
        degrees = static_cast<int16_t>(-d);
      }
      zone.dec = static_cast<float>(Dms2R(minus, degrees, dm, ds));
      break;
    }
  }
  switch (Int(Param::Plnr_search_diam)) {
    case 0:
      // The zone is a circle as wide as the longer side of the field. For a field of 3 by 2
      // degrees the radius is 1.5, so the corners, about 1.8 from the centre, lie outside.
      zone.diameter = std::max(view.FieldWidth, view.FieldHeight);
      break;
    case 1: {
      // Takes the widest field marker. With no width above 0 there is no diameter to search, and
      // the zone is refused.
      float largest = 0;
      for (float size : Tables::FieldMarkers().SizeX) largest = std::max(largest, size);
      if (largest <= 0) {
        WarnSearch(5497);
        return false;
      }
      zone.diameter = largest;
      break;
    }
    default: {
      const int16_t d = Int(Param::Plnr_search_diam_d), m = Int(Param::Plnr_search_diam_m),
                    s = Int(Param::Plnr_search_diam_s);
      // Allows up to 199 59 59. All three at 0 would leave a zone without extent and is refused.
      if (d < 0 || d > 199 || m < 0 || m > 59 || s < 0 || s > 59 || (d == 0 && m == 0 && s == 0)) {
        WarnSearch(5498);
        return false;
      }
      zone.diameter = static_cast<float>(Dms2R(0, d, m, s));
      break;
    }
  }
  return true;
}

Limits LimitsFromSettings(const SearchZone& zone) {
  // The sentinel has to survive the conversion. Turned into radians, -1000 would become about
  // -17.45, which PassesLimits would take for a real limit; as an upper one it would drop each
  // object.
  auto radians = [](float degrees) { return degrees <= -1000 ? -1000.0f : static_cast<float>(D2R(degrees)); };
  Limits l;
  l.zone = zone;
  l.magMin = Sng(Param::Plnr_mag_min);
  l.magMax = Sng(Param::Plnr_mag_max);
  l.azMin = radians(Sng(Param::Plnr_pos_az_min));
  l.azMax = radians(Sng(Param::Plnr_pos_az_max));
  l.altMin = radians(Sng(Param::Plnr_pos_alt_min));
  l.altMax = radians(Sng(Param::Plnr_pos_alt_max));
  return l;
}

// Tests the zone and the magnitude first, because they need no coordinate conversion. Azimuth and
// altitude are therefore set only when these two pass, and callers may use them only after true.
// Values equal to a limit are kept.
bool PassesLimits(const Limits& l, double ra, double dec, float magnitude, float& azimuth, float& altitude) {
  // The zone holds a diameter, the distance is measured from the centre, hence the half.
  if (l.zone.ra > -1000 && l.zone.dec > -1000 && AngularDistance(l.zone.ra, l.zone.dec, ra, dec) > l.zone.diameter / 2.0)
    return false;
  // Smaller magnitudes are brighter, so magMin cuts off bright objects and magMax faint ones: with
  // 2 and 6, an object of 1.5 or 6.5 is dropped. 1000 switches either limit off.
  if (l.magMin < 1000 && magnitude < l.magMin) return false;
  if (l.magMax < 1000 && magnitude > l.magMax) return false;
  const PlaceOfDate::Horizontal h = PlaceOfDate::HorizontalOfJ2000(
      ra, dec, Date2JulianDay(&SiteDate::Date()), SiteDate::LocalSiderealTime(), SiteDate::Site());
  azimuth = static_cast<float>(h.azimuth);
  altitude = static_cast<float>(h.altitude);
  if (l.azMin > -1000 && azimuth < l.azMin) return false;
  if (l.azMax > -1000 && azimuth > l.azMax) return false;
  if (l.altMin > -1000 && altitude < l.altMin) return false;
  if (l.altMax > -1000 && altitude > l.altMax) return false;
  return true;
}

bool AskDeepSkyLayer() {
  PlannerHost& host = CurrentPlannerHost();
  // Both are references into the settings, so the assignments below change the settings
  // themselves.
  int16_t& display = Int(Param::Display_deepsky);
  int16_t& database = Int(Param::Deepsky_database);
  int message = 0;
  if (display == 0 && database != 11) message = 5511;
  else if (database != 11) message = 5512;
  else if (display == 0) message = 5513;
  if (message == 0) return true;
  const System::Answer reply = host.AskYesNoCancel(Question(message));
  if (reply == System::Answer::Cancel) return false;
  // No goes on with the search and leaves layer and catalogue as they are.
  if (reply == System::Answer::No) return true;
  // 5511 asks for both changes and passes both tests; 5512 changes only the catalogue, 5513 only
  // the layer.
  if (message != 5512) {
    display = 1;
    PressMainButton("deepSky");
  }
  if (message != 5513) database = 11;
  return true;
}

namespace {

// Empties the list before any question, so a cancelled search does not bring the former results
// back. Planets come first, then asteroids and comets in table order, in the same list. A full
// list ends the search with 0; a refused question or a failed position ends it with -1, and
// entries added before that stay.
int16_t SearchSolarSystem(const Limits& limits) {
  PlannerHost& host = CurrentPlannerHost();
  auto& results = PlannerResults();
  results.count = 0;
  const bool planets = Int(Param::Plnr_solsys_planets) == 1;
  const bool asteroids = Int(Param::Plnr_solsys_asteroids) == 1;
  const bool comets = Int(Param::Plnr_solsys_comets) == 1;
  auto& repository = ToolAC::State().repository;
  const int32_t tableCount = repository ? repository->Table().Count() : 0;
  // An empty table is only reported. The planets are still searched, and the asteroid and comet
  // part below is skipped.
  if ((asteroids || comets) && tableCount == 0) {
    System::MessageBox box;
    box.title = Messages::Text(5480);
    box.text = Messages::Text(5514);
    box.icon = System::Icon::Information;
    System::Show(box);
  }
  if (planets) {
    if (Int(Param::Solsys_display) == 0) {
      // Unlike the asteroid question further down, No ends the search here.
      if (System::Show(Question(5524)) != System::Answer::Yes) return -1;
      Int(Param::Solsys_display) = 1;
      PressMainButton("solsys");
      Global::MainWindowServices().ShowMoonPhase(true);
      // The chart is recomputed before the loop reads the body arrays.
      Global::RecomputeChart(-1);
    }
    const auto& bodies = Solsys::SolarSystemBodies();
    for (int i = 0; i < Solsys::kBodyCount; ++i) {
      // The Sun's own magnitude would make a limit of -26 drop it.
      const float magnitude = i == Solsys::kSun ? -26.0f : static_cast<float>(bodies.Magnitude[i]);
      float az = 0, alt = 0;
      if (!PassesLimits(limits, bodies.RA[i], bodies.Dec[i], magnitude, az, alt)) continue;
      QString name = Tables::SolarSystemBodyNames()[static_cast<size_t>(i)];
      // Bodies without a name of their own take theirs from the string table, index 0 from message
      // 385.
      if (name.isEmpty()) name = Messages::Text(385 + i);
      if (!Append(MakeEntry(bodies.RA[i], bodies.Dec[i], az, alt, kKindSolarSystem, name, magnitude))) return 0;
    }
  }
  if ((asteroids || comets) && tableCount > 0) {
    if (Int(Param::Solsys_ac) == 0) {
      const System::Answer reply = host.AskYesNoCancel(Question(5515, System::Buttons::YesNo));
      if (reply == System::Answer::Cancel) return -1;
      if (reply == System::Answer::Yes) {
        Int(Param::Solsys_ac) = 1;
        PressMainButton("ac");
      }
    }
    const double jd = Date2JulianDay(&SiteDate::Date());
    // Kept in a named variable because the loop passes a pointer to its bytes on each call.
    const QByteArray ephemeris =
        QFile::encodeName(Param::Txt(Param::Catalog_path) + QLatin1Char('/') + Solsys::EphemerisRange().fileName);
    ShowStatus(Messages::Text(5517) + QStringLiteral(" (") + QLocale().toString(tableCount) + Messages::Text(5521) +
               QStringLiteral(")"));
    const auto& view = Global::ViewState();
    ToolAC::LibraryHost& library = ToolAC::CurrentLibraryHost();
    ToolAC::AcTable& table = repository->Table();
    // The table counts from 1, so Count() itself is a valid index.
    for (int32_t i = 1; i <= table.Count(); ++i) {
      ToolAC::AcRecord& r = table[i];
      // Cleared before the filters, so a record marked by an earlier search loses its mark when
      // this one passes it over.
      r.showPosition = 0;
      const bool taken = r.inUse == 1 && ((r.asteroid == 1 && asteroids) || (r.asteroid == 0 && comets));
      if (!taken) continue;
      float ra = 0, dec = 0, x = 0, y = 0, magnitude = 0;
      double distance = 0;
      const int16_t result =
          library.Position(r.asteroid, Int(Param::Solsys_topo), r.elements, r.h, r.g, r.magnitudeLaw, jd,
                           &SiteDate::Site(), view.CentreRA, view.CentreDec, view.FieldLarger, view.Rotation,
                           view.Mirror, Solsys::SolarSystemBodies().SunDistance, ephemeris.constData(), &ra, &dec, &x,
                           &y, &magnitude, &distance);
      // One failed position ends the whole search, before the database is saved.
      if (result < 0) {
        DefaultPointer();
        System::MessageBox box = System::ComposeMessage(891, 0);
        box.title = Messages::Text(573);
        System::Show(box);
        return -1;
      }
      float az = 0, alt = 0;
      if (!PassesLimits(limits, ra, dec, magnitude, az, alt)) continue;
      const int16_t kind = r.asteroid == 1 ? kKindAsteroid : kKindComet;
      // Appending comes first, so that a record which no longer fits into the list is not marked
      // as shown.
      if (!Append(MakeEntry(ra, dec, az, alt, kind, ToolAC::NameText(r), magnitude))) return 0;
      r.magnitude = magnitude;
      r.ra = ra;
      r.dec = dec;
      r.x = x;
      r.y = y;
      r.showPosition = 1;
    }
    // Saves the positions, magnitudes and marks which the loop has written into the records.
    host.SaveAcDatabase();
    ShowStatus(Messages::Text(5520));
  }
  return 0;
}

// The layer question comes before the list is touched, so Cancel leaves the former results in
// place. The search then writes straight into PlannerResults, bounded by the maxEntries of the
// criteria.
int16_t SearchDeepSky(const SearchZone& zone) {
  if (!AskDeepSkyLayer()) return -1;
  PlannerCriteria criteria;
  FillDeepSkyCriteria(criteria, zone);
  const QByteArray folder = QFile::encodeName(Param::Txt(Param::Catalog_path));
  ShowStatus(Messages::Text(5518));
  // Runs after the question, which may have changed the layer or the catalogue.
  Global::ComputeChartObjects();
  ShowStatus(Messages::Text(5519));
  int16_t message = 0;
  const RngcicSearch& search = Rngcic();
  const int16_t result =
      search ? search(folder.constData(), &criteria, PlannerResults().entries.data(), &PlannerResults().count, &message)
             : ComputePlannerRngcicIn(folder.constData(), &criteria, PlannerResults().entries.data(),
                                      &PlannerResults().count, &message);
  ShowStatus(Messages::Text(5520));
  if (result == 0) return 0;
  // A full list is no failure: its entries stay and the result is 0. Other messages are shown and
  // give -1.
  if (message == 5499) {
    WarnSearch(5499);
    return 0;
  }
  DefaultPointer();
  System::ShowMessage(message, -1);
  return -1;
}

}  // namespace

void FillDeepSkyCriteria(PlannerCriteria& c, const SearchZone& zone) {
  // Also sets all kinds to not wanted; the loop below turns on the chosen ones.
  std::memset(&c, 0, sizeof c);
  const QByteArray bytes = QFile::encodeName(Param::Txt(Param::Catalog_path));
  // The size must be smaller than the field to leave room for the zero byte: 127 bytes fit into
  // 128, 128 do not. The zero follows the path directly and blanks fill the rest.
  if (bytes.size() < static_cast<int>(sizeof c.catalogFolder)) {
    std::memset(c.catalogFolder, ' ', sizeof c.catalogFolder);
    std::memcpy(c.catalogFolder, bytes.constData(), static_cast<size_t>(bytes.size()));
    c.catalogFolder[bytes.size()] = '\0';
  }
  c.maxEntries = kResultCapacity;
  c.zoneRa = zone.ra;
  c.zoneDec = zone.dec;
  c.zoneDiameter = zone.diameter;
  // Shares the conversion of the solar-system search, so the angles are in radians and -1000 still
  // means no limit.
  const Limits l = LimitsFromSettings(zone);
  c.magnitudeMin = l.magMin;
  c.magnitudeMax = l.magMax;
  c.requireMagnitude = Int(Param::Plnr_mag_wo);
  c.photographic = Int(Param::Plnr_mag_type);
  const struct {
    Param::IntegerSetting setting;
    int kind;
  } kKinds[] = {{Param::Plnr_deepsky_g, 8},   {Param::Plnr_deepsky_dn, 12}, {Param::Plnr_deepsky_pn, 14},
                {Param::Plnr_deepsky_oc, 10}, {Param::Plnr_deepsky_gc, 11}, {Param::Plnr_deepsky_cn, 16}};
  // The kind number is the index: Plnr_deepsky_oc at 1 sets kinds[10].
  for (const auto& k : kKinds)
    if (Int(k.setting) == 1) c.kinds[k.kind] = 1;
  // Sizes go over as they are set, without the conversion the angles get.
  c.sizeMin = Sng(Param::Plnr_size_min);
  c.sizeMax = Sng(Param::Plnr_size_max);
  c.requireSize = Int(Param::Plnr_size_wo);
  c.azimuthMin = l.azMin;
  c.azimuthMax = l.azMax;
  c.altitudeMin = l.altMin;
  c.altitudeMax = l.altMax;
}

int16_t RunSearch() {
  SearchZone zone;
  if (!ComputeSearchZone(zone)) return 0;
  // Type 0 is the solar system, any other value the deep sky. Only the first needs Limits here, as
  // the other derives them from the zone while filling its criteria.
  if (Int(Param::Plnr_object_type) == 0) return SearchSolarSystem(LimitsFromSettings(zone));
  return SearchDeepSky(zone);
}

}  // namespace Planner

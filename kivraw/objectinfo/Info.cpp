/*
 * Joins the object information to the rest of the program. At start-up it registers the menu
 * commands and the entries through which other modules open the Find and information windows. On
 * demand it gathers the identified object, the settings, site, date and computed lists into one
 * InfoInputs value.
 */
#include "objectinfo/Info.h"

#include "chart/Labels.h"
#include "chart/Solsys.h"
#include "objectinfo/Actions.h"
#include "objectinfo/Find.h"
#include "objectinfo/Identify.h"
#include "objectinfo/InfoText.h"
#include "objectinfo/ObjectSteps.h"
#include "objectinfo/TextBuffer.h"
#include "objectinfo/fmInfo.h"
#include "settings/Commands.h"
#include "settings/Entries.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"

namespace Info {

// Narrows the argument to two values: -1 stays -1, and anything else, such as 1 or 5, becomes 0.
void ShowObjectInfo(int16_t fill) {
  fmInfo::Instance().ShowObjectInfo(fill == -1 ? -1 : 0);
}

void OpenInfoWindow(bool /*onTop*/) {
  // Reopened empty at start-up; topmost through Info_on_top.
  fmInfo::Instance().ShowObjectInfo(-1);
}

void LoadHiddenWindows() {
  Find::LoadHidden();
  fmInfo::Instance();
}


// Reads the state as it is at the call, so an object must be identified before this runs and a
// later identification needs a new call.
InfoInputs CurrentInputs() {
  InfoInputs in;
  in.object = IdentifiedObject().object;
  in.solsysTopo = Param::Int(Param::Solsys_topo);
  in.timeDisplayLocal = Param::Int(Param::Time_display_local_time);
  in.planetaryPos = Param::Int(Param::Solsys_planetary_pos);
  in.languageIsEnglish = Info::StringTableIsEnglish();
  in.site = SiteDate::Site();
  in.date = SiteDate::Date();
  in.siderealTime = SiteDate::LocalSiderealTime();
  in.ephemerisPath = Solsys::EphemerisPath();
  in.ephemerisFirst = Solsys::EphemerisRange().firstJd;
  in.ephemerisLast = Solsys::EphemerisRange().lastJd;
  const Solsys::SolarSystemBodiesRecord& b = Solsys::SolarSystemBodies();
  // The values are copied even if the bodies were not computed; bodiesComputed tells the reader
  // whether they count.
  for (size_t i = 0; i < 10; ++i) {
    in.bodyNames[i] = Messages::Text(385 + static_cast<int>(i));
    in.illuminated[i] = b.IlluminatedFraction[i];
    in.diameter[i] = b.ApparentDiameter[i];
    in.distance[i] = b.Distance[i];
    in.textRa[i] = b.TextRA[i];
    in.textDec[i] = b.TextDec[i];
  }
  in.bodiesComputed = b.computed;
  // Satellites and asteroids are copied whole and in order, because the identified object refers
  // to them by row number. Leaving out a hidden entry would shift the rows after it.
  for (const Solsys::SatellitePoint& s : Solsys::SatellitePoints()) in.satellites.push_back({s.name, s.offsetX, s.offsetY});
  for (const Candidates::AcRecordView& r : Candidates::AcTable()) in.acTable.push_back({r.number, r.name});
  in.findUserImage = [](const QString& name) { return Commands::Enter(Entries::FindUserImage, name); };
  // The step is looked up when the function is called, not now, so it may be set later. No step
  // gives nullopt, which differs from an empty list of catalogues.
  in.loadUserCatalogues = []() -> std::optional<std::vector<UserCatalogueFile>> {
    if (const auto& load = ObjectSteps().loadUserCatalogues) return load();
    return std::nullopt;
  };
  return in;
}

void RegisterCommands() {
  struct ChartAction {
    const char* item;
    int16_t action;
  };
  static constexpr ChartAction kChartActions[] = {
      {"InfosMenuItem", 1},      {"ImageMenuItem", 2},          {"CenterMenuItem", 3},
      {"PopupCalibrateMenuItem", 4}, {"PopupSlewMenuItem", 5}, {"VisibilityMenuItem", 6},
      {"PopupTelescopeCopyMenuItem", 7}};
  for (const ChartAction& a : kChartActions) {
    // The number is copied for the lambda to keep, since the handler runs long after this loop has
    // ended. "ImageMenuItem", for example, calls ActOnObjectAt with action 2 and the point of the
    // click context.
    const int16_t action = a.action;
    Commands::Register(QString::fromLatin1(a.item),
                       [action](const Commands::Context& c) { ActOnObjectAt(action, c.x, c.y); });
  }
  Commands::RegisterEntry(Entries::ShowFind, Find::ShowFind);
  Commands::RegisterEntry(Entries::ShowObjectInfo, ShowObjectInfo);
  Commands::RegisterEntry(Entries::OpenInfoWindow, OpenInfoWindow);
  Commands::Register(QStringLiteral("FindMenuItem"), [](const Commands::Context&) { Find::ShowFind(); });
  Commands::Register(QStringLiteral("TextBufferMenuItem"), [](const Commands::Context&) { ToggleTextBuffer(); });
}

}  // namespace Info

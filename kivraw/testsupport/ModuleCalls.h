// Test support: stands in for every module entry (settings/Entries.h) while it
// lives, records the entries that commands reach (ShowFind, ShowOptions 3,
// TelescopeSlewTo, ...) and runs none of them, so that no window of another
// subsystem opens during a test. Stand-ins sit in front of the modules' own
// entries, whether those are registered before or after. One at a time: the
// one that goes withdraws every stand-in.
#pragma once

#include <QStringList>
#include <functional>
#include <type_traits>
#include <vector>

#include "settings/Entries.h"

namespace testsupport {

class ModuleCalls {
 public:
  ModuleCalls() {
    const auto number = [](int16_t value) { return QString::number(value); };
    Record(Entries::CheckStarCatalogue, number, [this](int16_t database) {
      return !starCatalogueCheck || starCatalogueCheck(database);
    });
    Record(Entries::CheckDeepSkyCatalogue, number, [](int16_t) { return true; });
    Record(Entries::ShowFind);
    Record(Entries::ShowObjectInfo);
    Record(Entries::OpenInfoWindow);
    Record(Entries::ShowUserImages);
    // Queries for data are answered, not recorded.
    Answer(Entries::FindUserImage, false);
    Answer(Entries::LoadUserCatalogueList, false);
    Record(Entries::OpenImage, [](int16_t kind, const QString& path, const QString&, int16_t, int16_t, int16_t,
                         const QString&) { return QStringLiteral("%1 %2").arg(kind).arg(path); });
    Record(Entries::OpenImageWindow);
    Record(Entries::ShowBackgroundImages);
    Record(Entries::ShowBrowseTavlo);
    Record(Entries::ShowDss, number);
    Record(Entries::PrintMap);
    Record(Entries::ShowPageSetup, number);
    Record(Entries::ShowOptions, number);
    Record(Entries::ShowColorSetup);
    Record(Entries::ShowStarMagnitudeTable);
    Record(Entries::ShowDeepSkyMagnitudeTable);
    Record(Entries::ShowStarAdvanced);
    Record(Entries::ShowDeepSkyAdvanced);
    Record(Entries::ShowMapFonts);
    Record(Entries::ShowToolAC);
    Record(Entries::ShowToolACUpdate);
    Record(Entries::RunUpdateAndExit);
    Record(Entries::ShowEphemeris);
    Record(Entries::ShowMoonPhases);
    Record(Entries::ShowPlanetPositions);
    Record(Entries::ShowPlanetPositionsGraph);
    Record(Entries::ShowVisibilityGraph);
    Record(Entries::ShowSsTraj);
    Record(Entries::ShowPlanner);
    Record(Entries::ShowUserCatalogues);
    Record(Entries::ShowHandController);
    Record(Entries::TelescopeConnect);
    Record(Entries::ShowTelescopeOptions);
    Record(Entries::ShowTrackingTest);
    Record(Entries::TelescopeSlewTo);
    Record(Entries::TelescopeCalibrateOn);
    Record(Entries::TelescopeFillCalibrationFields);
    Record(Entries::TelescopeStartManualSwing);
    Record(Entries::LoadReferenceStars);
    Record(Entries::ClearReferenceStars);
  }
  ~ModuleCalls() {
    for (const auto& withdraw : withdrawals_) withdraw();
  }
  ModuleCalls(const ModuleCalls&) = delete;
  ModuleCalls& operator=(const ModuleCalls&) = delete;

  // The entries reached, in order (with their argument where the entry has a
  // telling one).
  QStringList calls;
  // The answer of the star catalogue file check (unset: it passes).
  std::function<bool(int16_t database)> starCatalogueCheck;

  // The names of the entries it stands in for: every entry of settings/Entries.h.
  const QStringList& StoodIn() const { return stoodIn_; }

 private:
  // Records the entry's name, followed by `argument`'s text of the call when
  // given, and answers with `answer` (unset: true).
  template <class R, class... A>
  void Record(const Commands::EntryName<R(A...)>& entry,
              std::type_identity_t<std::function<QString(A...)>> argument = nullptr,
              std::type_identity_t<std::function<R(A...)>> answer = nullptr) {
    const QString name = QString::fromLatin1(entry.name);
    StandIn(entry, std::function<R(A...)>([this, name, argument, answer](A... args) -> R {
              calls << (argument ? name + QLatin1Char(' ') + argument(args...) : name);
              if constexpr (std::is_void_v<R>) {
                return;
              } else {
                return answer ? answer(args...) : R(true);
              }
            }));
  }
  template <class R, class... A>
  void Answer(const Commands::EntryName<R(A...)>& entry, R value) {
    StandIn(entry, std::function<R(A...)>([value](A...) { return value; }));
  }
  template <class R, class... A>
  void StandIn(const Commands::EntryName<R(A...)>& entry, std::function<R(A...)> standIn) {
    Commands::StandIn(entry, std::move(standIn));
    stoodIn_ << QString::fromLatin1(entry.name);
    withdrawals_.push_back([entry] { Commands::StandIn(entry, std::function<R(A...)>()); });
  }

  std::vector<std::function<void()>> withdrawals_;
  QStringList stoodIn_;
};

}  // namespace testsupport

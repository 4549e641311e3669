// Test support: stands in for every module entry of the list in
// settings/Entries.h while it lives, records the entries that commands reach (ShowFind, ShowOptions 3,
// TelescopeSlewTo, ...) and runs none of them, so that no window of another
// subsystem opens during a test. Stand-ins sit in front of the modules' own
// entries, whether those are registered before or after. One at a time: the
// one that goes withdraws every stand-in.
#pragma once

#include <QStringList>
#include <functional>
#include <type_traits>

#include "settings/Entries.h"

namespace testsupport {

class ModuleCalls {
 public:
  ModuleCalls() {
    Entries::ForEach([this](const auto& entry) { Record(entry); });
    // Where the argument tells which call it was, it is recorded too.
    const auto number = [](int16_t value) { return QString::number(value); };
    Record(Entries::CheckStarCatalogue, number, [this](int16_t database) {
      return !starCatalogueCheck || starCatalogueCheck(database);
    });
    Record(Entries::ShowDss, number);
    Record(Entries::ShowPageSetup, number);
    Record(Entries::ShowOptions, number);
    Record(Entries::OpenImage, [](int16_t kind, const QString& path, const QString&, int16_t, int16_t, int16_t,
                                  const QString&) { return QStringLiteral("%1 %2").arg(kind).arg(path); });
    // Queries for data are answered, not recorded.
    Answer(Entries::FindUserImage, false);
    Answer(Entries::LoadUserCatalogueList, false);
  }
  ~ModuleCalls() {
    Entries::ForEach([](const auto& entry) { Withdraw(entry); });
  }
  ModuleCalls(const ModuleCalls&) = delete;
  ModuleCalls& operator=(const ModuleCalls&) = delete;

  // The entries reached, in order (with their argument where the entry has a
  // telling one).
  QStringList calls;
  // The answer of the star catalogue file check (unset: it passes).
  std::function<bool(int16_t database)> starCatalogueCheck;

 private:
  // Records the entry's name, followed by `argument`'s text of the call when
  // given, and answers with `answer` (unset: true).
  template <class R, class... A>
  void Record(const Commands::EntryName<R(A...)>& entry,
              std::type_identity_t<std::function<QString(A...)>> argument = nullptr,
              std::type_identity_t<std::function<R(A...)>> answer = nullptr) {
    const QString name = QString::fromLatin1(entry.name);
    Commands::StandIn(entry, std::function<R(A...)>([this, name, argument, answer](A... args) -> R {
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
    Commands::StandIn(entry, std::function<R(A...)>([value](A...) { return value; }));
  }
  template <class R, class... A>
  static void Withdraw(const Commands::EntryName<R(A...)>& entry) {
    Commands::StandIn(entry, std::function<R(A...)>());
  }
};

}  // namespace testsupport

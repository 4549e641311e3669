// Test support: records the module entries that commands reach (ShowFind,
// ShowOptions 3, TelescopeSlewTo, ...) and takes every call, so that no
// window of another subsystem opens during a main-window test.
#pragma once

#include <QStringList>
#include <functional>
#include <optional>

#include "settings/EntryProbe.h"

namespace testsupport {

class ModuleCalls {
 public:
  ModuleCalls() {
    previous_ = EntryProbe::Install([this](const QString& entry) -> std::optional<bool> {
      // Queries for data are answered, not recorded.
      if (entry.startsWith(QLatin1String("FindUserImage")) || entry == QLatin1String("LoadUserCatalogueList")) {
        return false;
      }
      calls << entry;
      if (entry.startsWith(QLatin1String("CheckStarCatalogue")) && starCatalogueCheck) {
        return starCatalogueCheck(entry.section(QLatin1Char(' '), 1).toShort());
      }
      return true;
    });
  }
  ~ModuleCalls() { EntryProbe::Install(std::move(previous_)); }
  ModuleCalls(const ModuleCalls&) = delete;
  ModuleCalls& operator=(const ModuleCalls&) = delete;

  // The entries reached, in order.
  QStringList calls;
  // The answer of the star catalogue file check (unset: it passes).
  std::function<bool(int16_t database)> starCatalogueCheck;

 private:
  EntryProbe::Probe previous_;
};

}  // namespace testsupport

// The setting catalogue: every setting's name, default text and
// configuration-file flag, table by table in walk order (index 1 is entry 0).
#pragma once

#include <cstdint>

#include "settings/SettingIndex.h"

namespace Param {

struct SettingEntry {
  const char* name;         // registry value name and configuration-file key
  const char* defaultText;  // before the machine-dependent defaults are filled in
  int16_t configFileFlag;   // 1: taken from a configuration file when one is loaded
};

constexpr int kIntegerCount = 356;
constexpr int kSingleCount = 84;
constexpr int kDoubleCount = 21;
constexpr int kTextCount = 96;
constexpr int kLongCount = 12;
constexpr int kSettingCount = kIntegerCount + kSingleCount + kDoubleCount + kTextCount + kLongCount;

extern const SettingEntry kIntegerCatalog[kIntegerCount];
extern const SettingEntry kSingleCatalog[kSingleCount];
extern const SettingEntry kDoubleCatalog[kDoubleCount];
extern const SettingEntry kTextCatalog[kTextCount];
extern const SettingEntry kLongCatalog[kLongCount];

}  // namespace Param

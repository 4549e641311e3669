// The five typed setting tables, their defaults and their persistence in the
// settings registry key.
//
// A setting is addressed by its table's index enum (SettingIndex.h), e.g.
// Param::Int(Param::Display_stars) or Param::Txt(Param::Catalog_path). Every
// walk over all settings takes the tables in the order Integer, Single,
// Double, Text, Long and each by ascending index.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <filesystem>

#include "settings/SettingCatalog.h"

namespace platform::registry {
class Store;
}

namespace Param {

enum class Table { Integer, Single, Double, Text, Long };
constexpr Table kWalkOrder[] = {Table::Integer, Table::Single, Table::Double, Table::Text, Table::Long};

int16_t& Int(IntegerSetting s);
float& Sng(SingleSetting s);
double& Dbl(DoubleSetting s);
QString& Txt(TextSetting s);
int32_t& Lng(LongSetting s);

int Count(Table t);
// Name, default text and flag of the setting at 1-based `index` of table `t`.
const char* Name(Table t, int index);
QString DefaultText(Table t, int index);
int16_t ConfigFileFlag(Table t, int index);
// The value as stored (numbers with "." as separator).
QString ValueText(Table t, int index);
// Converts and stores; false (value unchanged) when the text does not convert.
bool SetValueFromText(Table t, int index, const QString& text);

// The FTP passwords never go into the settings key or a configuration file;
// they live in a file of their own, readable by the user only.
bool IsSecret(Table t, int index);

// What the machine-dependent defaults are made of. CurrentEnvironment() reads
// the clock, the primary screen and the mounted file systems once.
struct SettingEnvironment {
  QDate localDate;
  QTime localTime;
  int screenWidthTwips = 0;
  int screenHeightTwips = 0;
  std::filesystem::path firstCdrom;    // first mounted ISO 9660/UDF file system, or the data folder
  std::filesystem::path programData;   // the program's own data folder (the catalogue folder)
  std::filesystem::path writableData;  // where the program writes its own files
};
SettingEnvironment CurrentEnvironment();
// The repository's data/ folder when run from the build tree, else the
// installed data folder beside the program (../share/kivra/data).
std::filesystem::path ProgramDataFolder();
// The mount point of the first mounted ISO 9660 or UDF file system listed in
// `mountsFile` (the format of /proc/mounts); empty when there is none.
std::filesystem::path FirstOpticalMount(const std::filesystem::path& mountsFile = "/proc/mounts");

// Fills the default texts of every setting, the machine-dependent ones from
// `env`. Leaves the values untouched.
void InitSettingTables(const SettingEnvironment& env);
// Sets every value to its default text converted to its table's type. The
// values then come from no store: the next save writes every one.
void ApplyDefaults();

// "Software\Kivra\Kivra pour Windows\" (message 916) followed by "2.0".
QString SettingsKeyPath();
// The store under platform::RegistryRoot() as it is named now.
platform::registry::Store& SettingsStore();

// Applies the defaults, then every value stored under `keyPath` of
// HKEY_LOCAL_MACHINE, of any length; a value of another type or one that does
// not convert keeps the default. Also reads the secrets file. What it read
// stays known to the saves that follow.
void LoadSettingsFromRegistry(platform::registry::Store& store, const QString& keyPath);

// The values in memory as the start-up left them, derived from those it
// loaded (the lists in their written form, a view's centre computed, the
// version that runs), count as what this run read: what it changes is
// counted from here. Nothing when the values were not loaded from a store.
void CountValuesAsLoaded();

// What a save writes. Two copies of the program may run at once (a picture
// opened from the file manager starts a second one): each keeps what the
// other stored.
enum class SaveScope {
  // The settings this run changed since it loaded them from this store and
  // key, and those whose stored value is still what the load read (or is
  // missing); a value another program stored since, for a setting this run
  // did not change, stays. Every setting when the values were not loaded
  // from this store and key.
  Changed,
  // Every setting, as it stands in memory (a configuration taken whole).
  Every,
};
// Writes the settings under `keyPath` in one atomic replace under the
// store's lock (and the secrets to their own file, when this run changed one
// or the file is missing). False when nothing could be written.
bool SaveSettingsToRegistry(platform::registry::Store& store, const QString& keyPath,
                            SaveScope scope = SaveScope::Changed);
// The secrets file beside the hives of `store`.
std::filesystem::path SecretsFile(const platform::registry::Store& store);

// The text up to its first NUL character.
QString CutAtNul(const QString& text);

}  // namespace Param

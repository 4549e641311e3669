#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "settings/SettingTables.h"

// Configuration files (.ccf): every setting that carries the configuration
// flag, one line each, ended by "$", with the background image list beside.
namespace System {

// Where a configuration to load comes from: chosen by the user in the
// program, or handed over from outside (command line, file manager).
enum class ConfigOrigin { User, Outside };

// Writes the configuration file at `path` (extension included); reports its
// own failures to the user. False when the file was not written.
bool SaveConfigFile(const QString& path);

// Reads and applies the configuration file at `path`; reports its own
// failures. On success the main window's start-up has run again before it
// returns. A file from outside is applied only after the user agreed. False
// when no setting of the file was applied (unreadable, damaged, declined).
bool LoadConfigFile(const QString& path);
bool LoadConfigFile(const QString& path, ConfigOrigin origin);

// ---- the file format, for the procedures above and their tests -------------

// One setting taken from a configuration file.
struct ConfigValue {
  Param::Table table;
  int index;      // 1-based in its table
  QString value;  // as read
};
struct ConfigParse {
  std::vector<ConfigValue> values;  // in file order, later lines override
  int errorLine = 0;                // 1-based line that failed; 0 none
  QString errorText;                // the line as read
  bool closed = false;              // the closing "$" line was read
};
// Reads the bytes of a .ccf file (CR LF or LF lines; each value in
// Windows-1252 or UTF-8, as platform/text/FileText.h reads them). Only
// settings with the configuration flag are taken; every value is checked to
// convert; nothing is applied.
ConfigParse ParseConfigText(const QByteArray& bytes);
// The whole file as written for the current settings (CR LF, "$" last; each
// value in Windows-1252 when that holds it whole, else in UTF-8);
// nothing when a Text value holds a line break (its name in `badSetting`).
std::optional<QByteArray> ConfigFileText(QString* badSetting = nullptr);

// Text settings that name a file the program writes or an address it
// downloads from: taken from a configuration file only with the user's
// confirmation.
bool IsGuardedSetting(Param::Table table, int index);

// Base path of the companions (the path less ".ccf") and the configuration
// name (its file-name part).
QString ConfigBasePath(const QString& path);
QString ConfigName(const QString& path);
// True when `name` can be a single folder name: not empty, no "/" or "\", not
// "." or "..".
bool IsPlainName(const QString& name);

// Message numbers of the program's own configuration questions and errors.
constexpr int16_t kMsgApplyOutsideConfig = 5910;
constexpr int16_t kMsgGuardedSettings = 5911;
constexpr int16_t kMsgLineBreakInValue = 5912;
constexpr int16_t kMsgBadConfigName = 5913;
constexpr int16_t kMsgNotAConfigFile = 6020;

}  // namespace System

#include "settings/SettingTables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <sstream>
#include <vector>

#include "platform/files/WholeFile.h"
#include "platform/paths/Folders.h"
#include "platform/registry/Registry.h"
#include "settings/SettingText.h"
#include "settings/StringTable.h"

namespace Param {
namespace {

namespace reg = platform::registry;
}  // namespace

const SettingEntry& Entry(Table t, int index);

namespace {

constexpr int kTwipsPerPixel = 15;

struct Values {
  std::array<int16_t, kIntegerCount + 1> ints{};
  std::array<float, kSingleCount + 1> singles{};
  std::array<double, kDoubleCount + 1> doubles{};
  std::array<QString, kTextCount + 1> texts{};
  std::array<int32_t, kLongCount + 1> longs{};
};

Values& TheValues() {
  static Values values;
  return values;
}

// Default texts, starting from the catalogue and completed by InitSettingTables.
struct Defaults {
  std::array<std::vector<QString>, 5> texts;
  Defaults() {
    for (Table t : kWalkOrder) {
      auto& v = texts[static_cast<int>(t)];
      v.resize(Count(t) + 1);
    }
  }
};

Defaults& TheDefaults() {
  static Defaults defaults = [] {
    Defaults d;
    for (Table t : kWalkOrder)
      for (int i = 1; i <= Count(t); ++i)
        d.texts[static_cast<int>(t)][i] = QString::fromUtf8(Entry(t, i).defaultText);
    return d;
  }();
  return defaults;
}

// What the last load read, for the saves after it: a save writes what this
// run changed, and leaves what another program stored since.
struct ReadBack {
  bool known = false;  // the values in memory came from `root` and `key`
  std::filesystem::path root;
  QString key;
  // By table and index: the setting's value as text once loaded (or saved
  // since), and the store's value of its name then (none when it had none).
  std::array<std::vector<QString>, 5> texts;
  std::array<std::vector<std::optional<reg::Value>>, 5> stored;
};

ReadBack& TheReadBack() {
  static ReadBack readBack;
  return readBack;
}

void SetDefault(Table t, int index, const QString& text) { TheDefaults().texts[static_cast<int>(t)][index] = text; }
void SetDefault(IntegerSetting s, int value) {
  SetDefault(Table::Integer, s, QString::fromStdString(IntegerToText(value)));
}
void SetDefault(SingleSetting s, double value) {
  SetDefault(Table::Single, s, QString::fromStdString(SingleToText(static_cast<float>(value))));
}
void SetDefault(TextSetting s, const std::filesystem::path& path) {
  SetDefault(Table::Text, s, QString::fromStdString(path.string()));
}

bool FileExistsNoCase(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (QString::fromStdString(entry.path().filename().string()).compare(QString::fromStdString(name),
                                                                         Qt::CaseInsensitive) == 0)
      return entry.is_regular_file(ec);
  }
  return false;
}

}  // namespace

const SettingEntry& Entry(Table t, int index) {
  switch (t) {
    case Table::Integer: return kIntegerCatalog[index - 1];
    case Table::Single: return kSingleCatalog[index - 1];
    case Table::Double: return kDoubleCatalog[index - 1];
    case Table::Text: return kTextCatalog[index - 1];
    case Table::Long: break;
  }
  return kLongCatalog[index - 1];
}

int16_t& Int(IntegerSetting s) { return TheValues().ints[s]; }
float& Sng(SingleSetting s) { return TheValues().singles[s]; }
double& Dbl(DoubleSetting s) { return TheValues().doubles[s]; }
QString& Txt(TextSetting s) { return TheValues().texts[s]; }
int32_t& Lng(LongSetting s) { return TheValues().longs[s]; }

int Count(Table t) {
  switch (t) {
    case Table::Integer: return kIntegerCount;
    case Table::Single: return kSingleCount;
    case Table::Double: return kDoubleCount;
    case Table::Text: return kTextCount;
    case Table::Long: break;
  }
  return kLongCount;
}

const char* Name(Table t, int index) { return Entry(t, index).name; }
QString DefaultText(Table t, int index) { return TheDefaults().texts[static_cast<int>(t)][index]; }
int16_t ConfigFileFlag(Table t, int index) { return Entry(t, index).configFileFlag; }

QString ValueText(Table t, int index) {
  Values& v = TheValues();
  switch (t) {
    case Table::Integer: return QString::fromStdString(IntegerToText(v.ints[index]));
    case Table::Single: return QString::fromStdString(SingleToText(v.singles[index]));
    case Table::Double: return QString::fromStdString(DoubleToText(v.doubles[index]));
    case Table::Text: return v.texts[index];
    case Table::Long: break;
  }
  return QString::fromStdString(IntegerToText(v.longs[index]));
}

namespace {
// `name` folded for a comparison without regard to case: as
// QString::toCaseFolded folds it, with a short way for the names of plain
// ASCII letters, digits and signs that every setting has (their folding is
// the lower case of A to Z; Unicode's folding tables are only needed for a
// name with another character).
QString FoldedSettingName(QString name) {
  for (const QChar c : name) {
    if (c.unicode() >= 0x80) return name.toCaseFolded();
  }
  for (QChar& c : name) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return name;
}

// Integer settings that index a table: a stored value outside the table
// (from a configuration file or an old registry) takes the default, so that
// no reader ever indexes with it.
int16_t KeptInRange(int index, int16_t value) {
  struct Range {
    int index;
    int16_t low, high;
  };
  static constexpr Range kRanges[] = {{SynthGaussian, 0, 2}, {SynthFieldVal, 0, 5}};
  for (const Range& r : kRanges) {
    if (r.index == index && (value < r.low || value > r.high)) {
      const auto fallback = TextToInteger(DefaultText(Table::Integer, index).toStdString());
      return fallback ? *fallback : r.low;
    }
  }
  return value;
}
}  // namespace

bool SetValueFromText(Table t, int index, const QString& text) {
  Values& v = TheValues();
  const std::string s = text.toStdString();
  switch (t) {
    case Table::Integer:
      if (auto x = TextToInteger(s)) return v.ints[index] = KeptInRange(index, *x), true;
      return false;
    case Table::Single:
      if (auto x = TextToSingle(s)) return v.singles[index] = *x, true;
      return false;
    case Table::Double:
      if (auto x = TextToDouble(s)) return v.doubles[index] = *x, true;
      return false;
    case Table::Text:
      v.texts[index] = text;
      return true;
    case Table::Long:
      break;
  }
  if (auto x = TextToLong(s)) return v.longs[index] = *x, true;
  return false;
}

bool IsSecret(Table t, int index) {
  return t == Table::Text && (index == Ac_imp_a_ftp_password || index == Ac_imp_c_ftp_password);
}

std::filesystem::path FirstOpticalMount(const std::filesystem::path& mountsFile) {
  std::ifstream in(mountsFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    if (type == "iso9660" || type == "udf") {
      // /proc/mounts writes blanks and backslashes of mount points as octal escapes.
      std::string decoded;
      for (size_t i = 0; i < mountPoint.size(); ++i) {
        if (mountPoint[i] == '\\' && i + 3 < mountPoint.size()) {
          int code = 0;
          bool ok = true;
          for (int k = 1; k <= 3; ++k) {
            char c = mountPoint[i + k];
            if (c < '0' || c > '7') ok = false;
            code = code * 8 + (c - '0');
          }
          if (ok) {
            decoded.push_back(static_cast<char>(code));
            i += 3;
            continue;
          }
        }
        decoded.push_back(mountPoint[i]);
      }
      return decoded;
    }
  }
  return {};
}

std::filesystem::path ProgramDataFolder() {
  const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  if (!appDir.isEmpty()) {
    QDir installed(appDir + QStringLiteral("/../share/kivra/data"));
    if (installed.exists()) return std::filesystem::path(installed.canonicalPath().toStdString());
  }
  return std::filesystem::path(KIVRA_SOURCE_DATA_DIR);
}

SettingEnvironment CurrentEnvironment() {
  SettingEnvironment env;
  const QDateTime now = QDateTime::currentDateTime();  // one reading for date and time
  env.localDate = now.date();
  env.localTime = now.time();
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = app->primaryScreen()) {
      env.screenWidthTwips = screen->size().width() * kTwipsPerPixel;
      env.screenHeightTwips = screen->size().height() * kTwipsPerPixel;
    }
  }
  env.programData = ProgramDataFolder();
  env.writableData = platform::WritableDataFolder();
  env.firstCdrom = FirstOpticalMount();
  if (env.firstCdrom.empty()) env.firstCdrom = env.programData;
  return env;
}

void InitSettingTables(const SettingEnvironment& env) {
  // Start again from the catalogue, then fill in what depends on the machine.
  for (Table t : kWalkOrder)
    for (int i = 1; i <= Count(t); ++i) SetDefault(t, i, QString::fromUtf8(Entry(t, i).defaultText));

  SetDefault(Date_day, env.localDate.day());
  SetDefault(Date_month, env.localDate.month());
  SetDefault(Date_year, env.localDate.year());
  SetDefault(Date_hours, env.localTime.hour());
  SetDefault(Date_minutes, env.localTime.minute());
  SetDefault(Date_seconds, 0);

  // Every screen result goes through single precision before it becomes text.
  const float w = static_cast<float>(env.screenWidthTwips);
  const float h = static_cast<float>(env.screenHeightTwips);
  SetDefault(Mainwin_left, w * 0.25f / 2);
  SetDefault(Mainwin_top, h * 0.25f / 2);
  SetDefault(Mainwin_width, w * 0.75f);
  SetDefault(Mainwin_height, h * 0.75f);
  for (SingleSetting s : {Ephem_left, Field_left, Find_left, Info_left, Planner_left, Ppos_left, Thc_left,
                          ToolAC_left, Visibility_left})
    SetDefault(s, w / 10);
  for (SingleSetting s : {Ephem_top, Field_top, Find_top, Info_top, Planner_top, Ppos_top, Thc_top, ToolAC_top,
                          Visibility_top})
    SetDefault(s, h / 10);
  // The height for the two left edges too, as the program always did.
  for (SingleSetting s : {Backimage_left, Backimage_top, Backimage_adj_left, Backimage_adj_top}) SetDefault(s, h / 10);
  // Crosswise to the other windows: the height for the left edge, the width for the top.
  SetDefault(Picture_left, h * 0.2f);
  SetDefault(Picture_top, w * 0.2f);

  const std::filesystem::path& disc = env.firstCdrom;
  SetDefault(Tavlo_images_path, disc / "Tavlo");
  SetDefault(GuideStar_path, disc / "Gsc");
  SetDefault(Usno_path, disc / "Usno");
  SetDefault(Usno_path_alt, disc);
  SetDefault(Tycho2_path, disc / "Tycho-2" / "Tycho-2.dat");
  SetDefault(Ucac1_path, disc / "Ucac1" / "Ucac1.dat");
  SetDefault(Ucac2_path, disc / "Ucac2");

  SetDefault(Catalog_path, env.programData);
  SetDefault(User_images_path, env.writableData / "User Images");
  SetDefault(Oe_out_dir, env.writableData / "orbital-elements");
  SetDefault(Oe_path_astorb, env.writableData / "astorb.dat");

  SetDefault(Table::Single, Global_field_value, QString::fromStdString(DoubleToText(6.28318530718 / 3)));

  // The BdL ephemeris ended in 2010: prefer SLP98 whenever its file is there.
  if (FileExistsNoCase(env.programData, "helvo.b98")) SetDefault(Solsys_planetary_pos, 1);
}

void ApplyDefaults() {
  for (Table t : kWalkOrder)
    for (int i = 1; i <= Count(t); ++i) SetValueFromText(t, i, DefaultText(t, i));
  TheReadBack() = ReadBack{};
}

QString SettingsKeyPath() { return Messages::Text(916) + QStringLiteral("2.0"); }

reg::Store& SettingsStore() {
  // The store of the root named now. A run of the program names one root;
  // a process that names another (each test its own folder) gets that
  // root's store, never the first one's, which went on writing there after
  // its folder was removed. A store once given stays, for the references
  // held to it.
  static std::mutex storesGuard;
  static std::map<std::filesystem::path, std::unique_ptr<reg::Store>> stores;
  const std::lock_guard<std::mutex> hold(storesGuard);
  const std::filesystem::path root = platform::RegistryRoot();
  std::unique_ptr<reg::Store>& store = stores[root];
  if (!store) store = std::make_unique<reg::Store>(root);
  return *store;
}

std::filesystem::path SecretsFile(const reg::Store& store) { return store.Root() / "kivra-secrets.hive"; }

namespace {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The first value of each name, names compared as the store compares them
// (the one a write of that name replaces).
std::unordered_map<std::string, const reg::Value*> FirstOfEachName(const std::vector<reg::Value>& values) {
  std::unordered_map<std::string, const reg::Value*> byName;
  byName.reserve(values.size());
  for (const auto& v : values) byName.emplace(LowerAscii(v.name), &v);
  return byName;
}

void ReadSecrets(const reg::Store& store) {
  std::ifstream in(SecretsFile(store), std::ios::binary);
  if (!in) return;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto keys = reg::DecodeHive(bytes);
  if (!keys || keys->size() != 1) return;
  for (const auto& v : (*keys)[0].values) {
    for (TextSetting s : {Ac_imp_a_ftp_password, Ac_imp_c_ftp_password})
      if (v.name == Name(Table::Text, s)) Txt(s) = QString::fromStdString(v.data);
  }
}

// Remembers the values in memory as those of `store` and `keyPath`, the store
// holding `stored` under the key.
void RememberReadBack(const reg::Store& store, const QString& keyPath, const std::vector<reg::Value>& stored) {
  ReadBack back;
  back.known = true;
  back.root = store.Root();
  back.key = keyPath;
  const auto byName = FirstOfEachName(stored);
  for (Table t : kWalkOrder) {
    auto& texts = back.texts[static_cast<int>(t)];
    auto& values = back.stored[static_cast<int>(t)];
    texts.resize(Count(t) + 1);
    values.resize(Count(t) + 1);
    for (int i = 1; i <= Count(t); ++i) {
      texts[i] = ValueText(t, i);
      const auto found = byName.find(LowerAscii(Name(t, i)));
      if (found != byName.end() && !IsSecret(t, i)) values[i] = *found->second;
    }
  }
  TheReadBack() = std::move(back);
}

}  // namespace

void LoadSettingsFromRegistry(reg::Store& store, const QString& keyPath) {
  ApplyDefaults();
  // A key that is not there has no values: the defaults stay.
  const std::vector<reg::Value> stored = store.Values(reg::Hive::LocalMachine, keyPath.toStdString());
  if (!stored.empty()) {
    // The first text value of each name, names compared without regard to
    // case (folded once each, not once per setting).
    QHash<QString, const reg::Value*> byName;
    byName.reserve(static_cast<qsizetype>(stored.size()));
    for (const auto& v : stored) {
      if (v.type != reg::kTypeString) continue;
      const QString name = FoldedSettingName(QString::fromStdString(v.name));
      if (!byName.contains(name)) byName.insert(name, &v);
    }
    for (Table t : kWalkOrder) {
      for (int i = 1; i <= Count(t); ++i) {
        if (IsSecret(t, i)) continue;
        const auto found = byName.constFind(FoldedSettingName(QString::fromUtf8(Name(t, i))));
        if (found == byName.cend()) continue;
        // Values of any length; one that does not convert keeps its default.
        const std::string& text = (*found)->data;
        SetValueFromText(t, i, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      }
    }
  }
  ReadSecrets(store);
  RememberReadBack(store, keyPath, stored);
}

void CountValuesAsLoaded() {
  ReadBack& back = TheReadBack();
  if (!back.known) return;
  for (Table t : kWalkOrder)
    for (int i = 1; i <= Count(t); ++i) back.texts[static_cast<int>(t)][i] = ValueText(t, i);
}

bool SaveSettingsToRegistry(reg::Store& store, const QString& keyPath, SaveScope scope) {
  ReadBack& back = TheReadBack();
  const bool sinceLoad = scope == SaveScope::Changed && back.known && back.root == store.Root() &&
                         back.key.compare(keyPath, Qt::CaseInsensitive) == 0;
  struct Setting {
    Table table;
    int index;
    std::string text;
    bool changed;  // since the load (always, when the values were not loaded from here)
  };
  std::vector<Setting> settings;
  std::vector<reg::Value> secrets;
  bool secretChanged = false;
  settings.reserve(kSettingCount);
  for (Table t : kWalkOrder) {
    for (int i = 1; i <= Count(t); ++i) {
      const QString text = ValueText(t, i);
      const bool changed = !sinceLoad || text != back.texts[static_cast<int>(t)][i];
      if (IsSecret(t, i)) {
        secrets.push_back({Name(t, i), reg::kTypeString, text.toStdString()});
        secretChanged = secretChanged || changed;
      } else {
        settings.push_back({t, i, text.toStdString(), changed});
      }
    }
  }
  std::vector<const Setting*> written;
  const auto choose = [&](const std::vector<reg::Value>& now) {
    written.clear();
    const auto byName = FirstOfEachName(now);
    std::vector<reg::Value> values;
    values.reserve(settings.size());
    for (const Setting& s : settings) {
      if (!s.changed) {
        // Unchanged here: what another program stored since stays.
        const auto found = byName.find(LowerAscii(Name(s.table, s.index)));
        const std::optional<reg::Value>& read = back.stored[static_cast<int>(s.table)][s.index];
        if (found != byName.end() &&
            !(read && found->second->type == read->type && found->second->data == read->data))
          continue;
      }
      values.push_back({Name(s.table, s.index), reg::kTypeString, s.text});
      written.push_back(&s);
    }
    return values;
  };
  if (store.SetValuesChosen(reg::Hive::LocalMachine, keyPath.toStdString(), choose) != reg::Status::Ok)
    return false;
  if (!sinceLoad) {
    // Every setting written: the store now holds the values in memory.
    std::vector<reg::Value> stored;
    for (const Setting* s : written) stored.push_back({Name(s->table, s->index), reg::kTypeString, s->text});
    RememberReadBack(store, keyPath, stored);
  } else {
    for (const Setting* s : written) {
      const int table = static_cast<int>(s->table);
      back.texts[table][s->index] = QString::fromStdString(s->text);
      back.stored[table][s->index] = reg::Value{Name(s->table, s->index), reg::kTypeString, s->text};
    }
  }
  std::error_code ec;
  if (sinceLoad && !secretChanged && std::filesystem::exists(SecretsFile(store), ec)) return true;
  // A secrets file that could not be written still holds the old password:
  // that is a failed save, not a partial success.
  if (!platform::WriteWholeFile(SecretsFile(store), reg::EncodeHive({reg::KeyRecord{"", secrets}}), nullptr,
                                platform::FileAccess::UserOnly))
    return false;
  for (const reg::Value& v : secrets) {
    for (TextSetting s : {Ac_imp_a_ftp_password, Ac_imp_c_ftp_password})
      if (v.name == Name(Table::Text, s)) back.texts[static_cast<int>(Table::Text)][s] = QString::fromStdString(v.data);
  }
  return true;
}

QString CutAtNul(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(u'\0'));
  return nul < 0 ? text : text.left(nul);
}

}  // namespace Param

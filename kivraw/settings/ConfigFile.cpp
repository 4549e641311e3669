#include "settings/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <set>
#include <string>

#include "platform/files/WholeFile.h"
#include "platform/paths/Folders.h"
#include "platform/registry/Registry.h"
#include "platform/text/FileText.h"
#include "settings/BackImageList.h"
#include "settings/LockWait.h"
#include "settings/NightVision.h"
#include "settings/SettingLists.h"
#include "settings/SettingText.h"
#include "settings/SettingsHost.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"

namespace System {
namespace {

bool Converts(Param::Table table, const QString& text) {
  const std::string t = text.toStdString();
  switch (table) {
    case Param::Table::Integer: return Param::TextToInteger(t).has_value();
    case Param::Table::Single: return Param::TextToSingle(t).has_value();
    case Param::Table::Double: return Param::TextToDouble(t).has_value();
    case Param::Table::Long: return Param::TextToLong(t).has_value();
    case Param::Table::Text: return true;
  }
  return false;
}

// The first setting of that exact name with the configuration flag.
bool Lookup(const QString& name, Param::Table& table, int& index) {
  const std::string n = name.toStdString();
  for (Param::Table t : Param::kWalkOrder) {
    for (int i = 1; i <= Param::Count(t); ++i) {
      if (n == Param::Name(t, i) && Param::ConfigFileFlag(t, i) == 1 && !Param::IsSecret(t, i)) {
        table = t;
        index = i;
        return true;
      }
    }
  }
  return false;
}

QString ImageFolderPath() { return QString::fromStdString(Backimages::ImageFolder().string()); }

std::filesystem::path FilePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A failure as every writer of the program tells it: the path the message
// names and, on the next line, the system's reason, preceded by the file or
// folder at fault when that is another (a folder that takes no new file).
QString FailureText(const QString& shown, const QString& atFault, const QString& reason) {
  return shown + QStringLiteral("\r\n") + (atFault == shown ? QString() : atFault + QStringLiteral(": ")) + reason;
}

// Written beside and renamed over. False with `why` set to the failure's
// text under the path `shown`.
bool WriteAtomically(const QString& path, const QByteArray& bytes, const QString& shown, QString* why) {
  platform::WriteFailure failure;
  if (platform::WriteWholeFile(FilePath(path), std::string_view(bytes.constData(), bytes.size()), &failure))
    return true;
  *why = platform::WriteFailureText(failure, FilePath(shown));
  return false;
}

bool CopyAtomically(const QString& from, const QString& to, const QString& shown, QString* why) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) {
    *why = FailureText(shown, from, in.errorString());
    return false;
  }
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) {
    *why = FailureText(shown, from, in.errorString());
    return false;
  }
  return WriteAtomically(to, bytes, shown, why);
}

// The companion list of a received configuration, read with every entry
// pointed at the configuration's own folder inside backimg/: whatever paths
// the list names, nothing is read or written outside that folder.
QByteArray ConfinedList(const QByteArray& bytes, const QString& folder) {
  QByteArray out;
  QList<QByteArray> lines = platform::WithoutUtf8Mark(bytes).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray raw : lines) {
    if (raw.endsWith('\r')) raw.chop(1);
    if (raw.startsWith('#')) continue;
    Backimages::BackImageEntry e;
    if (!Backimages::ParseLine(Backimages::DecodeLine(raw), e)) break;
    const QString image = FileNamePart(QString(e.imageFile).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString pic = FileNamePart(QString(e.picFile).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!IsPlainName(image)) continue;
    e.imageFile = folder + QLatin1Char('/') + image;
    e.picFile = IsPlainName(pic) ? folder + QLatin1Char('/') + pic : QString();
    if (!Backimages::IsStorableName(e.name)) continue;
    out += Backimages::EncodeLine(e);
    out += "\r\n";
  }
  return out;
}

}  // namespace

bool IsGuardedSetting(Param::Table table, int index) {
  if (table != Param::Table::Text) return false;
  static const std::set<int> kGuarded = {
      Param::Ac_exp_a_file,      Param::Ac_exp_c_file,       Param::Ac_imp_a_ftp_file, Param::Ac_imp_a_ftp_server,
      Param::Ac_imp_a_url,       Param::Ac_imp_c_ftp_file,   Param::Ac_imp_c_ftp_server, Param::Ac_imp_c_url,
      Param::Image_path,         Param::Thc_debug_trace_file, Param::Ascom_scope_driver_id,
      Param::Ascom_focuser_driver_id};
  return kGuarded.count(index) > 0;
}

QString ConfigBasePath(const QString& path) {
  return path.right(4).toLower() == QLatin1String(".ccf") ? path.left(path.size() - 4) : path;
}

QString ConfigName(const QString& path) { return FileNamePart(ConfigBasePath(path)); }

bool IsPlainName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('\0'));
}

ConfigParse ParseConfigText(const QByteArray& bytes) {
  ConfigParse result;
  QList<QByteArray> lines = platform::WithoutUtf8Mark(bytes).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  int number = 0;
  for (QByteArray raw : lines) {
    ++number;
    if (raw.endsWith('\r')) raw.chop(1);
    const QString line = platform::FileTextOf(raw);
    if (line == QLatin1String("$")) {
      result.closed = true;
      break;
    }
    const int space = line.indexOf(QLatin1Char(' '));
    if (space < 0) continue;
    Param::Table table;
    int index = 0;
    if (!Lookup(line.left(space), table, index)) continue;
    const QString value = line.mid(space + 1);
    if (!Converts(table, value)) {
      result.errorLine = number;
      result.errorText = line;
      return result;
    }
    result.values.push_back({table, index, value});
  }
  return result;
}

std::optional<QByteArray> ConfigFileText(QString* badSetting) {
  std::array<int32_t, 40> dayColours{};
  int16_t daySao = 0;
  const bool night = NightVision::DayValues(dayColours, daySao);
  QByteArray out;
  for (Param::Table t : Param::kWalkOrder) {
    for (int i = 1; i <= Param::Count(t); ++i) {
      QString value = Param::IsSecret(t, i) ? QString() : Param::ValueText(t, i);
      // While night vision is on the tables hold the night colours: the file
      // keeps the user's own.
      if (night && t == Param::Table::Text && i == Param::Color_preferences) {
        value = Param::FormatList(dayColours.data(), static_cast<int>(dayColours.size()));
      }
      if (night && t == Param::Table::Integer && i == Param::Colored_SAO_stars) value = QString::number(daySao);
      if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
        // The format has no escape: such a value would come back as two settings.
        if (badSetting) *badSetting = QString::fromLatin1(Param::Name(t, i));
        return std::nullopt;
      }
      out += Param::Name(t, i);
      out += ' ';
      out += platform::FileTextBytes(value);
      out += "\r\n";
    }
  }
  out += "$\r\n";
  return out;
}

bool SaveConfigFile(const QString& path) {
  const QString name = ConfigName(path);
  if (!IsPlainName(name)) {
    ShowMessageWithText(kMsgBadConfigName, path, -1);
    return false;
  }
  QString bad;
  const std::optional<QByteArray> text = ConfigFileText(&bad);
  if (!text) {
    ShowMessageWithText(kMsgLineBreakInValue, bad, -1);
    return false;
  }
  const QString list = QString::fromStdString(Backimages::ListFile().string());
  if (QFileInfo::exists(list) && Backimages::BackImageList().count > 0) {
    const QString folder = ImageFolderPath() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    for (int i = 0; i < Backimages::BackImageList().count; ++i) {
      Backimages::BackImageEntry& e = Backimages::BackImageList().entries[static_cast<size_t>(i)];
      if (e.inUse == -1 && QFileInfo::exists(e.imageFile)) {
        QString why;
        if (!CopyAtomically(e.imageFile, folder + QLatin1Char('/') + FileNamePart(e.imageFile), e.imageFile, &why)) {
          ShowMessageWithText(5113, why, -1);
          return false;
        }
        if (!e.picFile.isEmpty() && QFileInfo::exists(e.picFile) &&
            !CopyAtomically(e.picFile, folder + QLatin1Char('/') + FileNamePart(e.picFile), e.imageFile, &why)) {
          ShowMessageWithText(5113, why, -1);
          return false;
        }
      } else {
        Backimages::RemoveBackImage(static_cast<int16_t>(i));
      }
    }
    // Written after the entries whose images are gone were dropped, so that
    // the companion names only images the configuration carries.
    const QString companion = ConfigBasePath(path) + QStringLiteral(".bil");
    const std::optional<std::string> listText = Backimages::ListText();
    QString why;
    if (!listText) {
      // ListText has told which entry cannot be stored.
      ShowMessageWithText(5117, companion, -1);
      return false;
    }
    if (!WriteAtomically(companion, QByteArray::fromStdString(*listText), companion, &why)) {
      ShowMessageWithText(5117, why, -1);
      return false;
    }
  }
  // Written beside and renamed over: the old file stays whole until the new
  // one is complete.
  QString why;
  if (!WriteAtomically(path, *text, path, &why)) {
    ShowMessageWithText(953, why, -1);
    return false;
  }
  return true;
}

bool LoadConfigFile(const QString& path) { return LoadConfigFile(path, ConfigOrigin::User); }

bool LoadConfigFile(const QString& path, ConfigOrigin origin) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowMessageWithText(950, path, -1);
    return false;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  // The whole file is read and checked before anything changes.
  const ConfigParse parse = ParseConfigText(bytes);
  if (parse.errorLine > 0) {
    ShowMessageWithText(951,
                        path + QStringLiteral("\r\n") + Messages::Text(956) + QStringLiteral(": ") +
                            QString::number(parse.errorLine) + QStringLiteral("\r\n(") + parse.errorText +
                            QStringLiteral(")"),
                        -1);
    return false;
  }
  // Bytes that name no setting, or a file cut before its end, are no
  // configuration: applying them would re-run the start-up for nothing.
  if (parse.values.empty() || !parse.closed) {
    ShowMessageWithText(kMsgNotAConfigFile, path, -1);
    return false;
  }
  if (origin == ConfigOrigin::Outside) {
    MessageBox box = ComposeMessageWithText(kMsgApplyOutsideConfig, path, 0);
    box.icon = Icon::Question;
    box.buttons = Buttons::YesNo;
    if (Show(box) != Answer::Yes) return false;
  }
  // Paths the program writes to and addresses it downloads from change only
  // with the user's consent. An empty value names nothing to write to or
  // fetch from (the program's own files save an unused image path empty), so
  // it needs no question.
  QString guarded;
  for (const ConfigValue& v : parse.values) {
    if (IsGuardedSetting(v.table, v.index) && !v.value.isEmpty() && Param::ValueText(v.table, v.index) != v.value) {
      guarded += QString::fromLatin1(Param::Name(v.table, v.index)) + QStringLiteral(" = ") + v.value +
                 QStringLiteral("\r\n");
    }
  }
  bool takeGuarded = true;
  if (!guarded.isEmpty()) {
    MessageBox box = ComposeMessageWithText(kMsgGuardedSettings, guarded, 0);
    box.icon = Icon::Question;
    box.buttons = Buttons::YesNo;
    takeGuarded = Show(box) == Answer::Yes;
  }
  for (const ConfigValue& v : parse.values) {
    if (!takeGuarded && IsGuardedSetting(v.table, v.index)) continue;
    Param::SetValueFromText(v.table, v.index, v.value);
  }
  platform::registry::Store& store = Param::SettingsStore();
  // The configuration is taken whole: the store holds it as loaded, over
  // what another copy of the program stored.
  if (!Param::SaveSettingsToRegistry(store, Param::SettingsKeyPath(), Param::SaveScope::Every) &&
      store.LastLockFailure().kind != platform::registry::LockFailure::Kind::None) {
    // The configuration is in use, but the settings file keeps what it held.
    Show(ComposeLockFailure(store.LastLockFailure(),
                            QFile::decodeName(store.HiveFile(platform::registry::Hive::LocalMachine).c_str())));
  }

  const QString companion = ConfigBasePath(path) + QStringLiteral(".bil");
  const QString name = ConfigName(path);
  if (QFileInfo::exists(companion)) {
    QFile in(companion);
    if (!IsPlainName(name)) {
      ShowMessageWithText(5117, companion, -1);
      return true;
    }
    if (!in.open(QIODevice::ReadOnly)) {
      ShowMessageWithText(5117, FailureText(companion, companion, in.errorString()), -1);
      return true;
    }
    const QByteArray received = in.readAll();
    if (in.error() != QFileDevice::NoError) {
      ShowMessageWithText(5117, FailureText(companion, companion, in.errorString()), -1);
      return true;
    }
    const QByteArray list = ConfinedList(received, ImageFolderPath() + QLatin1Char('/') + name);
    in.close();
    const QString current = QString::fromStdString(Backimages::ListFile().string());
    const QString old = current + QStringLiteral(".old");
    platform::EnsurePrivateFolder(Backimages::ProgramFolder());
    // The former list is copied aside and the new one renamed over it, so
    // that a failure at any step leaves a whole helvo.bil in place.
    QString why;
    if (QFileInfo::exists(current) && !CopyAtomically(current, old, old, &why)) {
      ShowMessageWithText(5117, why, -1);
      return true;
    }
    if (!WriteAtomically(current, list, current, &why)) {
      ShowMessageWithText(5117, why, -1);
      return true;
    }
    Backimages::LoadBackImageList();
  }
  MouseWheel::UnhookMainWindow(-1);
  MouseWheel::UnhookPictureWindow(-1);
  Global::Settings().RunStartupAgain();
  return true;
}

}  // namespace System

// Every letter a user chose or typed survives every text file the program
// writes: the configuration file, the recent import sources, the background
// image list, the user catalogue list, the ephemeris and planner text files
// and the telescope's trace. Each file is written with the value where a
// user puts it and read back by the program's own reader; a file of an
// earlier version, in Windows-1252, reads right too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "MainWindowTestSupport.h"
#include "asteroids/RecentSources.h"
#include "planner/PlannerFiles.h"
#include "planner/UserCatalogue.h"
#include "platform/text/FileText.h"
#include "settings/BackImageList.h"
#include "settings/ConfigFile.h"
#include "settings/SettingTables.h"
#include "solarsystem/EphemerisFile.h"
#include "telescope/Telescope.h"

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The lines of a text file as the program's printouts read them.
QStringList Lines(const QByteArray& bytes) {
  QStringList lines;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    lines << platform::FileTextOf(line);
  }
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Values as users in Paris, Prague, Kyiv, Tokyo and Beijing type them:
// folder names of their desktops and words of their own.
struct Value {
  const char* name;
  const char* text;  // UTF-8
};
const Value kValues[] = {
    {"French", "T\u00e9l\u00e9chargements/N\u00e9buleuse d'Orion \u00e0 l'\u0153il"},
    {"Czech", "Sta\u017een\u00e9/Hv\u011bzdn\u00e1 mapa \u0159\u00edjen"},
    {"Ukrainian",
     "\u0417\u0430\u0432\u0430\u043d\u0442\u0430\u0436\u0435\u043d\u043d\u044f/"
     "\u0421\u043f\u043e\u0441\u0442\u0435\u0440\u0435\u0436\u0435\u043d\u043d\u044f \u0437 "
     "\u041e\u043b\u0435\u043a\u0441\u0430\u043d\u0434\u0440\u0456\u0432\u043a\u0438"},
    {"Japanese", "\u30c0\u30a6\u30f3\u30ed\u30fc\u30c9/\u661f\u56f3 \u30aa\u30ea\u30aa\u30f3"},
    {"Chinese", "\u4e0b\u8f7d/\u661f\u56fe \u730e\u6237\u5ea7"},
};

// The value an earlier version wrote in Windows-1252: "é" as the byte E9.
const char kOldValue[] = "/home/N\u00e9buleuse/Orion.bmp";
QByteArray OldBytes() { return QByteArray("/home/N\xE9" "buleuse/Orion.bmp"); }
// A line of an earlier version's file holding OldBytes between `before` and `after`.
QByteArray OldLine(const char* before, const char* after) { return before + OldBytes() + after; }

class FileTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    mainwindowtest::UseFreshSettings(dir_);
    QDir().mkpath(dir_.filePath(QStringLiteral("data")));
    Backimages::SetProgramFolder(dir_.filePath(QStringLiteral("data")).toStdString());
    Backimages::BackImageList() = {};
    previous_ = System::SetMessageSink(&sink_);
  }
  void TearDown() override {
    Telescope::CloseTraceFile();
    System::SetMessageSink(previous_);
    Backimages::SetProgramFolder({});
  }

 public:
  QString Path(const QString& name) const { return dir_.filePath(name); }

 protected:
  QTemporaryDir dir_;
  mainwindowtest::RecordingSink sink_;
  System::MessageSink* previous_ = nullptr;
};

// One file: the bytes it holds for a value put where a user puts it, and the
// value its reader takes back from such bytes (a null text when the reader
// finds none); whether the value is a path written as the file system's
// bytes; and the bytes of an earlier version holding kOldValue.
struct TextFile {
  const char* name;
  std::function<QByteArray(FileTextsTest&, const QString&)> write;
  std::function<QString(FileTextsTest&, const QByteArray&)> read;
  bool pathBytes;
  QByteArray oldFile;
};

QString ConfigValue(const QByteArray& bytes, Param::TextSetting setting) {
  const System::ConfigParse parse = System::ParseConfigText(bytes);
  for (const System::ConfigValue& v : parse.values)
    if (v.table == Param::Table::Text && v.index == setting) return v.value;
  return {};
}

TextFile ConfigSetting(const char* name, Param::TextSetting setting, const char* settingName) {
  return {name,
          [setting](FileTextsTest&, const QString& value) {
            Param::Txt(setting) = value;
            return System::ConfigFileText().value_or(QByteArray());
          },
          [setting](FileTextsTest&, const QByteArray& bytes) { return ConfigValue(bytes, setting); },
          false,
          OldLine("", "\r\n$\r\n").prepend(QByteArray(settingName) + ' ')};
}

const TextFile kFiles[] = {
    ConfigSetting(".ccf: the picture folder", Param::Image_path, "Image_path"),
    ConfigSetting(".ccf: the page-setup header", Param::Page_setup_text0, "Page_setup_text0"),
    ConfigSetting(".ccf: a field-marker label", Param::Fm_eyepiece_label1, "Fm_eyepiece_label1"),
    {"helvo.ref: an import's source file",
     [](FileTextsTest&, const QString& value) {
       ToolAC::RecentLists lists;
       lists[0].push_back({value, 1});
       return ToolAC::FormatRecentSources(lists);
     },
     [](FileTextsTest&, const QByteArray& bytes) {
       const ToolAC::RecentLists lists = ToolAC::ParseRecentSources(bytes);
       return lists[0].empty() ? QString() : lists[0][0].text;
     },
     false, OldLine("AFIL 1 ", "\r\n")},
    {"helvo.bil: a background image's name",
     [](FileTextsTest&, const QString& value) {
       return Backimages::EncodeLine({-1, value, QStringLiteral("/a.bmp"), QString(), 1, 0.5f, 0.1f, 0.1f, 0, 1});
     },
     [](FileTextsTest&, const QByteArray& bytes) {
       Backimages::BackImageEntry e;
       return Backimages::ParseLine(Backimages::DecodeLine(bytes), e) ? e.name : QString();
     },
     false, OldLine("", ";/a.bmp;null;1;0.5;0.1;0.1;0;1")},
    {"helvo.bil: a background image's file",
     [](FileTextsTest&, const QString& value) {
       return Backimages::EncodeLine({-1, QStringLiteral("M 42"), value, value + QStringLiteral(".pic"), 1, 0.5f,
                                      0.1f, 0.1f, 0, 1});
     },
     [](FileTextsTest&, const QByteArray& bytes) {
       Backimages::BackImageEntry e;
       return Backimages::ParseLine(Backimages::DecodeLine(bytes), e) ? e.imageFile : QString();
     },
     true, OldLine("M 42;", ";null;1;0.5;0.1;0.1;0;1")},
    {"helvo.ucl: a user catalogue",
     [](FileTextsTest&, const QString& value) { return UserCatalogue::ListBytes({{value, true, {}}}); },
     [](FileTextsTest& t, const QByteArray& bytes) {
       const QString list = t.Path(QStringLiteral("helvo.ucl"));
       if (!WriteBytes(list, bytes)) return QString();
       const UserCatalogue::ListReading reading = UserCatalogue::ReadList(list);
       return reading.entries.empty() ? QString() : reading.entries[0].path;
     },
     true, OldLine("1 ", "\r\n")},
    {"ephemeris table: a body's heading",
     [](FileTextsTest&, const QString& value) {
       std::vector<EphemerisFile::GridRow> grid(2);
       grid[0][0] = QStringLiteral("Date");
       grid[1][1] = value;
       return EphemerisFile::Build(grid, 1);
     },
     [](FileTextsTest&, const QByteArray& bytes) { return Lines(bytes).value(0); }, false, OldLine("", "\r\n")},
    {"planner text file: an object's name",
     [](FileTextsTest&, const QString& value) {
       return Planner::TextFileBytes({QStringList{QStringLiteral("Name")}, QStringList{value}}, true);
     },
     [](FileTextsTest&, const QByteArray& bytes) { return Lines(bytes).value(2).trimmed(); }, false,
     OldLine("Name\r\n----\r\n", "\r\n")},
    {"telescope trace: a line",
     [](FileTextsTest& t, const QString& value) {
       const QString trace = t.Path(QStringLiteral("trace.txt"));
       Param::Txt(Param::Thc_debug_trace_file) = trace;
       Param::Int(Param::Thc_debug_trace_in_file) = 1;
       Param::Int(Param::Thc_debug_trace_ticks) = 0;
       Telescope::OpenTraceFile();
       Telescope::WriteTraceLine(value);
       Telescope::CloseTraceFile();
       return ReadBytes(trace);
     },
     [](FileTextsTest&, const QByteArray& bytes) { return Lines(bytes).value(0); }, false, OldLine("", "\r\n")},
};

TEST_F(FileTextsTest, EveryLetterComesBackFromEveryFile) {
  for (const TextFile& file : kFiles) {
    for (const Value& v : kValues) {
      SCOPED_TRACE(std::string(file.name) + ", " + v.name);
      const QString value = QString::fromUtf8(v.text);
      const QByteArray bytes = file.write(*this, value);
      ASSERT_FALSE(bytes.isEmpty());
      EXPECT_EQ(file.read(*this, bytes).toStdString(), value.toStdString());
      // A user's absolute path is the same text after a slash.
      const QString path = QStringLiteral("/home/") + value + QStringLiteral(".bmp");
      EXPECT_EQ(file.read(*this, file.write(*this, path)).toStdString(), path.toStdString());
    }
  }
  EXPECT_TRUE(sink_.texts.isEmpty()) << sink_.texts.join(QStringLiteral(" | ")).toStdString();
}

// A value Windows-1252 holds whole is written in it, as earlier versions and
// other programs read it; the files whose paths are the file system's bytes
// keep those.
TEST_F(FileTextsTest, FrenchStaysWindows1252WhereTheFileHeldIt) {
  const QString french = QString::fromUtf8(kOldValue);
  for (const TextFile& file : kFiles) {
    SCOPED_TRACE(file.name);
    const QByteArray bytes = file.write(*this, french);
    EXPECT_TRUE(bytes.contains(file.pathBytes ? QFile::encodeName(french) : OldBytes()));
  }
}

TEST_F(FileTextsTest, FilesOfEarlierVersionsInWindows1252ReadRight) {
  for (const TextFile& file : kFiles) {
    SCOPED_TRACE(file.name);
    EXPECT_EQ(file.read(*this, file.oldFile).toStdString(), std::string(kOldValue));
  }
}

// File > Save of a configuration and File > Open of the same file: no
// question about changed paths, every value as it was.
TEST_F(FileTextsTest, ASavedConfigurationOpensAgainUnchangedWithoutAQuestion) {
  for (const Value& v : kValues) {
    SCOPED_TRACE(v.name);
    const QString value = QString::fromUtf8(v.text);
    const QString home = QStringLiteral("/home/") + value;
    Param::Txt(Param::Image_path) = home + QStringLiteral("/.local/share/kivra/_Kivraw_tmp.bmp");
    Param::Txt(Param::Ac_imp_a_file) = home + QStringLiteral("/MPCORB.DAT");
    Param::Txt(Param::Config_default_dir) = home;
    Param::Txt(Param::Page_setup_text0) = value;
    const QString path = Path(QString::fromUtf8("\u041c\u043e\u0457 \u043a\u0430\u0440\u0442\u0438.ccf"));
    ASSERT_TRUE(System::SaveConfigFile(path));
    Param::Txt(Param::Page_setup_text0) = QStringLiteral("changed");
    ASSERT_TRUE(System::LoadConfigFile(path));
    EXPECT_TRUE(sink_.texts.isEmpty()) << sink_.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Param::Txt(Param::Image_path).toStdString(),
              (home + QStringLiteral("/.local/share/kivra/_Kivraw_tmp.bmp")).toStdString());
    EXPECT_EQ(Param::Txt(Param::Ac_imp_a_file).toStdString(), (home + QStringLiteral("/MPCORB.DAT")).toStdString());
    EXPECT_EQ(Param::Txt(Param::Config_default_dir).toStdString(), home.toStdString());
    EXPECT_EQ(Param::Txt(Param::Page_setup_text0).toStdString(), value.toStdString());
    sink_.texts.clear();
  }
}

// An import from a folder named in Cyrillic, repeated: one entry, first, and
// the user's other recent sources kept.
TEST_F(FileTextsTest, RepeatedImportsKeepOneRecentLinePerSource) {
  const QString other = QStringLiteral("/home/a/MPCORB.DAT");
  const QString mine = QString::fromUtf8("/home/\u041e\u043b\u0435\u043a\u0441\u0430\u043d\u0434\u0440\u0430/"
                                         "\u0417\u0430\u0432\u0430\u043d\u0442\u0430\u0436\u0435\u043d\u043d\u044f/"
                                         "MPCORB.DAT");
  ToolAC::AddRecentSource(QStringLiteral("AFIL"), other, 1);
  for (int i = 0; i < 3; ++i) ToolAC::AddRecentSource(QStringLiteral("AFIL"), mine, 1);
  const ToolAC::RecentLists lists = ToolAC::ReadRecentSources(ToolAC::RecentSourcesPath());
  QStringList files;
  for (const ToolAC::RecentEntry& e : lists[0])
    if (!e.text.isEmpty()) files << e.text;
  EXPECT_EQ(files.join(QLatin1Char('\n')).toStdString(), (mine + QLatin1Char('\n') + other).toStdString());
}

}  // namespace

// The installed Kivra, used from its temporary prefix: the program finds its
// data and draws its first chart, Reset starts, and another program builds
// against the installed Helvo through pkg-config.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/session/RunningMark.h"
#include "settings/System.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "testsupport/AwkwardFolders.h"
#include "ShortTemporaryFolder.h"

namespace {

const QString kPrefix = QStringLiteral(KIVRA_INSTALL_PREFIX);

QString Installed(const QString& relative) { return kPrefix + QLatin1Char('/') + relative; }

// A process environment with a private settings root and data folder, so the
// installed programs never touch the user's own.
QProcessEnvironment PrivateEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("KIVRA_REGISTRY_ROOT"), home.filePath(QStringLiteral("registry")));
  env.insert(QStringLiteral("KIVRA_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  // Nothing from the build tree may help the installed programs.
  env.remove(QStringLiteral("LD_LIBRARY_PATH"));
  return env;
}

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(InstalledFiles, EverythingIsInItsPlace) {
  const char* const kFiles[] = {
      "bin/Kivraw",
      "bin/Reset",
      KIVRA_INSTALL_LIBDIR "/libhelvo.so",
      KIVRA_INSTALL_LIBDIR "/libtavlo32.so",
      KIVRA_INSTALL_LIBDIR "/pkgconfig/helvo.pc",
      KIVRA_INSTALL_LIBDIR "/pkgconfig/tavlo32.pc",
      "include/helvo.h",
      "include/helvo/helvo_time.h",
      "include/tavlo32.h",
      "share/kivra/data/helvo.s00",
      "share/kivra/data/helvo.mkw",
      "share/kivra/data/Kivraw_eng.bmp",
      "share/doc/Kivra/help/index.html",
      "share/applications/kivraw.desktop",
      "share/mime/packages/org.kivra.Kivra.xml",
      "share/icons/hicolor/scalable/apps/org.kivra.Kivra.svg",
      "share/icons/hicolor/256x256/apps/org.kivra.Kivra.png",
      "share/metainfo/org.kivra.Kivra.metainfo.xml",
  };
  for (const char* file : kFiles) EXPECT_TRUE(QFileInfo::exists(Installed(QString::fromLatin1(file)))) << file;
  EXPECT_TRUE(QFileInfo(Installed(QStringLiteral("bin/Kivraw"))).isExecutable());
  // The splash picture is data: only programs go to bin/.
  EXPECT_FALSE(QFileInfo::exists(Installed(QStringLiteral("bin/Kivraw_eng.bmp"))));
}

// The program computes its catalogue folder from where it runs; started from
// the prefix with fresh settings that look at Orion, its first chart must
// come from the installed data and hold Betelgeuse (SAO 113271).
TEST(InstalledKivraw, FindsItsDataAndDrawsTheFirstChart) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  qputenv("KIVRA_REGISTRY_ROOT", home.filePath(QStringLiteral("registry")).toUtf8());
  platform::registry::Store store(home.filePath(QStringLiteral("registry")).toStdString());
  // Only what the chart needs; every other setting, the catalogue folder
  // above all, is the program's own default.
  const std::vector<std::pair<const char*, const char*>> kSettings = {
      {"Display_welcome_window", "0"}, {"Ra_h", "5"}, {"Ra_m", "35"}, {"De_d", "0"},
      {"Field_x_d", "60"}, {"Field_y_d", "60"}, {"Date_PC_time", "0"}, {"Date_day", "15"},
      {"Date_month", "1"}, {"Date_year", "2024"}, {"Date_hours", "21"},
  };
  std::vector<platform::registry::Value> values;
  for (const auto& [name, text] : kSettings) values.push_back({name, platform::registry::kTypeString, text});
  ASSERT_EQ(store.SetValues(platform::registry::Hive::LocalMachine, Param::SettingsKeyPath().toStdString(), values),
            platform::registry::Status::Ok);

  const QString report = home.filePath(QStringLiteral("first-chart.txt"));
  QProcessEnvironment env = PrivateEnvironment(home);
  env.insert(QStringLiteral("KIVRA_FIRST_CHART_REPORT"), report);
  QProcess kivraw;
  kivraw.setProcessEnvironment(env);
  kivraw.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  kivraw.start(Installed(QStringLiteral("bin/Kivraw")), {});
  ASSERT_TRUE(kivraw.waitForFinished(120000)) << "Kivraw did not end";
  ASSERT_EQ(kivraw.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(kivraw.exitCode(), 0);

  const QStringList lines = ReadLines(report);
  ASSERT_FALSE(lines.isEmpty()) << "no report";
  const QString expectedData = QFileInfo(Installed(QStringLiteral("share/kivra/data"))).canonicalFilePath();
  EXPECT_EQ(lines.first(), QStringLiteral("catalog ") + expectedData);
  EXPECT_TRUE(lines.contains(QStringLiteral("object SAO 113271"))) << lines.join(QLatin1Char('\n')).left(2000).toStdString();
}

// Copies the folder `from` with everything in it to `to`, keeping the
// programs' permissions; false when a part cannot be copied.
bool CopyTree(const QString& from, const QString& to) {
  QProcess cp;
  cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("--"), from, to});
  return cp.waitForFinished(60000) && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0;
}

// The installed program copied under folders of every awkward name starts
// clean: its catalogue folder (its own data, below its program folder)
// gives the Sun, the Moon, the planets and the ecliptic without a box. A
// folder "Téléchargements" gave "Unable to open BdL polynom data file." twice
// and "Unable to open Ecliptic data file.".
TEST(InstalledKivraw, StartsCleanWhateverItsFolderIsCalled) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  for (const testsupport::AwkwardFolder& row : testsupport::AwkwardFolders()) {
    SCOPED_TRACE(row.name);
    const QString folder = testsupport::MakeAwkwardFolder(base.path(), row);
    ASSERT_FALSE(folder.isEmpty());
    const QString prefix = folder + QStringLiteral("/kivra");
    ASSERT_TRUE(CopyTree(kPrefix, prefix));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    platform::registry::Store store(home.filePath(QStringLiteral("registry")).toStdString());
    const std::vector<platform::registry::Value> values = {
        {"Display_welcome_window", platform::registry::kTypeString, "0"},
        {"Date_PC_time", platform::registry::kTypeString, "0"},
        {"Date_day", platform::registry::kTypeString, "15"},
        {"Date_month", platform::registry::kTypeString, "1"},
        {"Date_year", platform::registry::kTypeString, "2005"},
        {"Solsys_display", platform::registry::kTypeString, "1"},
        {"Solsys_ecliptic", platform::registry::kTypeString, "1"},
    };
    ASSERT_EQ(store.SetValues(platform::registry::Hive::LocalMachine, Param::SettingsKeyPath().toStdString(), values),
              platform::registry::Status::Ok);

    const QString report = home.filePath(QStringLiteral("first-chart.txt"));
    QProcessEnvironment env = PrivateEnvironment(home);
    env.insert(QStringLiteral("KIVRA_FIRST_CHART_REPORT"), report);
    QProcess kivraw;
    kivraw.setProcessEnvironment(env);
    kivraw.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kivraw.start(prefix + QStringLiteral("/bin/Kivraw"), {});
    ASSERT_TRUE(kivraw.waitForFinished(120000)) << "Kivraw did not end";
    EXPECT_EQ(kivraw.exitCode(), 0);

    const QStringList lines = ReadLines(report);
    ASSERT_FALSE(lines.isEmpty()) << "no report";
    const QString data = QFileInfo(prefix + QStringLiteral("/share/kivra/data")).canonicalFilePath();
    EXPECT_EQ(lines.first(), QStringLiteral("catalog ") + data);
    const QStringList boxes = lines.filter(QRegularExpression(QStringLiteral("^box ")));
    // The Sun, the Moon, the planets and the ecliptic come from files the
    // library takes by pointer, whatever the length.
    for (const int n : {379, 401})
      EXPECT_TRUE(boxes.filter(Messages::Text(n).section(QLatin1Char('\n'), 0, 0)).isEmpty()) << n;
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(lines.filter(QRegularExpression(QStringLiteral("^object "))).size(), 0);
    QDir(folder).removeRecursively();
  }
}

// A FITS header that promises a 10 x 10 image of 16-bit values, with no
// data after it: CFITSIO opens it, and the reading of the pixels fails.
QByteArray FitsHeaderWithoutData() {
  QByteArray header;
  for (const char* card : {"SIMPLE  =                    T", "BITPIX  =                   16",
                           "NAXIS   =                    2", "NAXIS1  =                   10",
                           "NAXIS2  =                   10", "END"}) {
    header += QByteArray(card).leftJustified(80, ' ');
  }
  return header.leftJustified(2880, ' ');
}

// Started by a file manager with a picture only, the program shows nothing
// but the picture window. When the picture cannot be opened, the user is
// told why (not there, not allowed, a folder, not a picture) and the
// program ends at once with status 1, letting go of the running mark. It
// ran on with no window at all: holding the mark against Reset, writing
// its settings at the logout; an unreadable JPEG was told "JPEG image file
// was not found", a folder "Empty input file", a missing FITS as a faulty
// one. The system's reasons are read in the C locale, where they are
// glibc's own texts.
TEST(InstalledKivraw, AStartWithAPictureThatDoesNotOpenEnds) {
  enum class Make { Nothing, Copy, Unreadable, Folder, Text, FitsHeader };
  struct Case {
    const char* name;
    const char* file;
    Make make;
    int exitCode;
    int message;         // the box's message, 0: no box
    const char* reason;  // the system's reason after the path; nullptr: the text below instead
    const char* text;    // the box's text after the message, when not the path and the reason
  };
  const Case kCases[] = {
      {"a picture that opens: its window, no box", "M31.jpg", Make::Copy, 0, 0, nullptr, nullptr},
      {"a JPEG that is not there", "M31.jpg", Make::Nothing, 1, 5718, nullptr, ""},
      {"a JPEG that may not be read", "M31.jpg", Make::Unreadable, 1, 93, "Permission denied", nullptr},
      {"a folder named as a JPEG", "M31.jpg", Make::Folder, 1, 93, "Is a directory", nullptr},
      {"a text named as a JPEG", "M31.jpg", Make::Text, 1, 5719, nullptr,
       "Not a JPEG file: starts with 0x68 0x69"},  // libjpeg's own message
      {"a FITS that is not there", "M31.fits", Make::Nothing, 1, 93, "No such file or directory", nullptr},
      {"a FITS whose data are missing", "M31.fits", Make::FitsHeader, 1, 5062, nullptr, nullptr},
  };
  // Root reads every file: the program is then run as nobody, whose own
  // home and picture folder the test hands over to it.
  // Nobody may not enter a folder only root may (a checkout under /root,
  // a folder made by mktemp -d): the program then failed to load its own
  // libraries. It runs from a copy in a folder anyone may enter, beside the
  // homes it is handed.
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  QTemporaryDir reachable(QString::fromStdString(kivratest::ShortTemporaryFolder()) +
                          QStringLiteral("/kivra-install-XXXXXX"));
  QString installed = kPrefix;
  if (root) {
    ASSERT_TRUE(reachable.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(reachable.path()).constData(), 0755), 0);
    installed = reachable.filePath(QStringLiteral("prefix"));
    ASSERT_TRUE(CopyTree(kPrefix, installed));
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home(root ? reachable.filePath(QStringLiteral("home-XXXXXX"))
                            : QDir::temp().filePath(QStringLiteral("install_tests-XXXXXX")));
    ASSERT_TRUE(home.isValid());
    const QString picture = home.filePath(QString::fromLatin1(c.file));
    switch (c.make) {
      case Make::Nothing: break;
      case Make::Copy:
        ASSERT_TRUE(QFile::copy(QStringLiteral(KIVRA_SOURCE_DIR "/tavlo32/tests/testdata/jpeg/m31.jpg"), picture));
        break;
      case Make::Unreadable:
        ASSERT_TRUE(QFile::copy(QStringLiteral(KIVRA_SOURCE_DIR "/tavlo32/tests/testdata/jpeg/m31.jpg"), picture));
        ASSERT_EQ(::chmod(QFile::encodeName(picture).constData(), 0), 0);
        break;
      case Make::Folder: ASSERT_TRUE(QDir().mkdir(picture)); break;
      case Make::Text: {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hi\n");
        break;
      }
      case Make::FitsHeader: {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FitsHeaderWithoutData());
        break;
      }
    }
    const QString report = home.filePath(QStringLiteral("report.txt"));
    QProcessEnvironment env = PrivateEnvironment(home);
    env.insert(QStringLiteral("KIVRA_FIRST_CHART_REPORT"), report);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home.path());
    QString program = installed + QStringLiteral("/bin/Kivraw");
    QStringList arguments = {picture};
    if (root) {
      for (const QString& path : {home.path(), picture}) {
        if (!QFileInfo::exists(path)) continue;
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0) << path.toStdString();
      }
      arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"), QStringLiteral("--"), program} + arguments;
      program = QStringLiteral("setpriv");
    }
    QProcess kivraw;
    kivraw.setProcessEnvironment(env);
    kivraw.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kivraw.start(program, arguments);
    ASSERT_TRUE(kivraw.waitForFinished(120000)) << "Kivraw did not end";
    ASSERT_EQ(kivraw.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kivraw.exitCode(), c.exitCode);

    const QStringList boxes = ReadLines(report).filter(QRegularExpression(QStringLiteral("^box ")));
    if (c.message == 0) {
      EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    } else {
      const QString text = c.reason ? picture + QStringLiteral("\r\n") + QString::fromLatin1(c.reason)
                           : c.text ? (*c.text ? QString::fromLatin1(c.text) : picture)
                                    : QString();
      const QString box = text.isEmpty() ? Messages::Text(static_cast<int16_t>(c.message))
                                         : System::ComposeMessageWithText(static_cast<int16_t>(c.message), text, -1).text;
      // The report writes each box on one line, its line ends as blanks.
      const QString line = QStringLiteral("box ") + QString(box).remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
      EXPECT_EQ(boxes.join(QLatin1Char('\n')).remove(QLatin1Char('\r')).toStdString(), line.toStdString());
    }
    // No process holds the mark any more: Reset may change the settings.
    const platform::session::SoleUse reset(QFile::encodeName(home.filePath(QStringLiteral("registry"))).toStdString());
    EXPECT_EQ(reset.Result(), platform::session::SoleUse::State::Sole);
  }
}

struct PrefixCase {
  const char* name;
  int bytes;      // of the install prefix, ".../kivra"
  QString letter;  // the letter its folders are named with
};

// The program installed under a prefix of any length draws its first chart
// from its own data (stars, constellations, grid, horizon, Milky Way) without
// a box. From 92 bytes on, a path of its default settings (the Tycho-2
// catalogue below its data folder) outgrew the chart record's 128-byte
// field: the first start said "This path is too long for the catalogue
// library" and drew an empty sky, and so at every zoom.
TEST(InstalledKivraw, DrawsTheFirstChartWhateverThePrefixLength) {
  const PrefixCase kCases[] = {
      {"92 bytes, ASCII", 92, QStringLiteral("a")},
      {"92 bytes, Cyrillic", 92, QString::fromUtf8("\u0417")},
      {"127 bytes, ASCII", 127, QStringLiteral("a")},
      {"127 bytes, Cyrillic", 127, QString::fromUtf8("\u0417")},
      {"200 bytes, ASCII", 200, QStringLiteral("a")},
      {"200 bytes, Cyrillic", 200, QString::fromUtf8("\u0417")},
      {"400 bytes, ASCII", 400, QStringLiteral("a")},
      {"400 bytes, Cyrillic", 400, QString::fromUtf8("\u0417")},
  };
  // The shortest rows need a short temporary folder.
  QTemporaryDir base(testsupport::ShortTemporaryTemplate());
  ASSERT_TRUE(base.isValid());
  for (const PrefixCase& row : kCases) {
    SCOPED_TRACE(row.name);
    const QString prefix = testsupport::PathOfBytes(base.path(), row.bytes, row.letter, QStringLiteral("/kivra"));
    ASSERT_EQ(QFile::encodeName(prefix).size(), row.bytes);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(prefix).path()));
    ASSERT_TRUE(CopyTree(kPrefix, prefix));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    platform::registry::Store store(home.filePath(QStringLiteral("registry")).toStdString());
    // Orion on a fixed date; every path is the program's own default.
    const std::vector<std::pair<const char*, const char*>> kSettings = {
        {"Display_welcome_window", "0"}, {"Ra_h", "5"}, {"Ra_m", "35"}, {"De_d", "0"},
        {"Field_x_d", "60"}, {"Field_y_d", "60"}, {"Date_PC_time", "0"}, {"Date_day", "15"},
        {"Date_month", "1"}, {"Date_year", "2024"}, {"Date_hours", "21"},
    };
    std::vector<platform::registry::Value> values;
    for (const auto& [name, text] : kSettings) values.push_back({name, platform::registry::kTypeString, text});
    ASSERT_EQ(store.SetValues(platform::registry::Hive::LocalMachine, Param::SettingsKeyPath().toStdString(), values),
              platform::registry::Status::Ok);

    const QString report = home.filePath(QStringLiteral("first-chart.txt"));
    QProcessEnvironment env = PrivateEnvironment(home);
    env.insert(QStringLiteral("KIVRA_FIRST_CHART_REPORT"), report);
    QProcess kivraw;
    kivraw.setProcessEnvironment(env);
    kivraw.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kivraw.start(prefix + QStringLiteral("/bin/Kivraw"), {});
    ASSERT_TRUE(kivraw.waitForFinished(120000)) << "Kivraw did not end";
    EXPECT_EQ(kivraw.exitCode(), 0);

    const QStringList lines = ReadLines(report);
    ASSERT_FALSE(lines.isEmpty()) << "no report";
    EXPECT_EQ(lines.first(),
              QStringLiteral("catalog ") + QFileInfo(prefix + QStringLiteral("/share/kivra/data")).canonicalFilePath());
    const QStringList boxes = lines.filter(QRegularExpression(QStringLiteral("^box ")));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("object SAO 113271")));  // Betelgeuse
    for (const char* list : {"grid", "constellations", "horizon", "milkyway"}) {
      const QStringList count = lines.filter(QRegularExpression(QStringLiteral("^%1 [1-9]").arg(QLatin1String(list))));
      EXPECT_EQ(count.size(), 1) << list;
    }
    QDir(prefix).removeRecursively();
  }
}

// Reset has no start-up check of its own: it must start from the prefix and
// wait in its window (a crash or a missing library ends it at once).
TEST(InstalledReset, Starts) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcess reset;
  reset.setProcessEnvironment(PrivateEnvironment(home));
  reset.start(Installed(QStringLiteral("bin/Reset")), {});
  ASSERT_TRUE(reset.waitForStarted(10000));
  EXPECT_FALSE(reset.waitForFinished(1500)) << "Reset ended: " << reset.readAllStandardError().toStdString();
  reset.kill();
  reset.waitForFinished(5000);
}

// The words of a text written for a shell, as pkg-config writes its flags:
// a backslash stands before each byte of a space, a sign or a letter beyond
// ASCII (a prefix under "Téléchargements").
QStringList ShellWords(const QByteArray& text) {
  QStringList words;
  QByteArray word;
  bool inWord = false, escaped = false;
  for (const char c : text) {
    if (escaped) {
      word += c;
      escaped = false;
    } else if (c == '\\') {
      escaped = inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words << QFile::decodeName(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words << QFile::decodeName(word);
  return words;
}

// Another program uses the installed library the way the pkg-config file
// tells it to.
TEST(InstalledHelvo, BuildsAndLinksThroughPkgConfig) {
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const QString source = work.filePath(QStringLiteral("jd.c"));
  {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "#include <stdio.h>\n"
        "#include <helvo.h>\n"
        "\n"
        "int main(void) {\n"
        "  ChartDate date = {1, 1, 2000, 12, 0, 0, 0.0};\n"
        "  printf(\"%.1f\\n\", Date2JulianDay(&date));\n"
        "  return TestHelvo() == 1 ? 0 : 1;\n"
        "}\n");
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PKG_CONFIG_PATH"), Installed(QStringLiteral(KIVRA_INSTALL_LIBDIR "/pkgconfig")));
  env.remove(QStringLiteral("LD_LIBRARY_PATH"));
  QProcess pkgConfig;
  pkgConfig.setProcessEnvironment(env);
  pkgConfig.start(QStringLiteral(KIVRA_PKG_CONFIG), {QStringLiteral("--cflags"), QStringLiteral("--libs"),
                                                    QStringLiteral("helvo"), QStringLiteral("tavlo32")});
  ASSERT_TRUE(pkgConfig.waitForFinished(30000));
  ASSERT_EQ(pkgConfig.exitCode(), 0) << pkgConfig.readAllStandardError().toStdString();
  QStringList flags = ShellWords(pkgConfig.readAllStandardOutput());
  ASSERT_TRUE(flags.contains(QStringLiteral("-lhelvo")));

  const QString program = work.filePath(QStringLiteral("jd"));
  QProcess compiler;
  compiler.setProcessEnvironment(env);
  compiler.setProcessChannelMode(QProcess::MergedChannels);
  QStringList arguments = {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Werror"), source,
                           QStringLiteral("-o"), program};
  arguments += flags;
  for (const QString& extra : QStringLiteral(KIVRA_C_SANITIZER_FLAGS).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    arguments << extra;
  // The test runs the program in place: find the library where pkg-config says.
  for (const QString& flag : flags) {
    if (flag.startsWith(QStringLiteral("-L"))) arguments << QStringLiteral("-Wl,-rpath,") + flag.mid(2);
  }
  compiler.start(QStringLiteral(KIVRA_C_COMPILER), arguments);
  ASSERT_TRUE(compiler.waitForFinished(60000));
  ASSERT_EQ(compiler.exitCode(), 0) << compiler.readAll().toStdString();

  QProcess run;
  run.setProcessEnvironment(env);
  run.start(program, {});
  ASSERT_TRUE(run.waitForFinished(10000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(), QStringLiteral("2451545.0"));
}

}  // namespace

// The program started by a file manager with a picture, as a process of its
// own under the window manager, after a session that left its tool windows
// open: the picture window comes up alone, and its end leaves the settings
// as that session stored them, so that the next session opens on the chart
// and the tools it left.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WindowManagerFixture.h"
#include "platform/registry/Registry.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"

namespace contracttest {
namespace {

namespace reg = platform::registry;

// Kivraw from the build, run with a home, settings and data folders of its
// own on the X server the test runs on.
class KivrawRun {
 public:
  KivrawRun(const QTemporaryDir& home, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {framed::kChildVariable, framed::kWindowManagerVariable, "KIVRA_FIRST_CHART_REPORT"})
      env.remove(QString::fromLatin1(variable));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("KIVRA_REGISTRY_ROOT"), home.filePath(QStringLiteral("registry")));
    env.insert(QStringLiteral("KIVRA_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(QStringLiteral(KIVRA_PROGRAM), arguments);
  }
  ~KivrawRun() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(framed::kAnswerMs);
  }
  KivrawRun(const KivrawRun&) = delete;
  KivrawRun& operator=(const KivrawRun&) = delete;

  // The titles of its windows the window manager manages and shows, sorted.
  QStringList Shown() const {
    QStringList titles;
    for (const WId id : Windows()) titles << framed::Title(id);
    titles.sort();
    return titles;
  }
  // Its shown window titled `title`; 0 when there is none.
  WId ShownTitled(const QString& title) const {
    for (const WId id : Windows())
      if (framed::Title(id) == title) return id;
    return 0;
  }
  // Waits for its end (an end asked for saves the settings); its exit
  // status, or -1 when it did not end in time.
  int Ended() {
    if (!framed::WaitUntil([this] { return process_.state() == QProcess::NotRunning; }, framed::kManageMs)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  // A logout's end: SIGTERM, which ends the program as File > Exit does.
  void Terminate() { process_.terminate(); }

 private:
  std::vector<WId> Windows() const {
    std::vector<WId> mine;
    const qint64 pid = process_.processId();
    for (const WId id : framed::RootList("_NET_CLIENT_LIST")) {
      const std::vector<quint32> owner = framed::Property(id, "_NET_WM_PID");
      if (!owner.empty() && owner.front() == pid && framed::ManagedAndShown(id)) mine.push_back(id);
    }
    return mine;
  }
  QProcess process_;
};

std::map<std::string, std::string> Stored(reg::Store& store) {
  std::map<std::string, std::string> values;
  for (const reg::Value& v : store.Values(reg::Hive::LocalMachine, Param::SettingsKeyPath().toStdString()))
    values[v.name] = v.data;
  return values;
}

// The windows of the session: the main window and the four tool windows its
// settings open at start (titles from the string table).
QStringList SessionWindows() {
  QStringList titles;
  for (const int16_t message : {3, 124, 130, 135, 5296}) titles << Messages::Text(message);
  titles.sort();
  return titles;
}

// A session started from the menu: its main window and the tools its
// settings bring up, all shown by the window manager; then its end by a
// logout, which stores the settings.
void RunTheSession(const QTemporaryDir& home) {
  KivrawRun session(home, {});
  const QStringList wanted = SessionWindows();
  EXPECT_TRUE(framed::WaitUntil([&] { return session.Shown() == wanted; }, framed::kManageMs))
      << "shown: " << session.Shown().join(QStringLiteral(" | ")).toStdString()
      << "\nwanted: " << wanted.join(QStringLiteral(" | ")).toStdString();
  session.Terminate();
  ASSERT_EQ(session.Ended(), 0);
}

struct PictureCase {
  const char* name;
  const char* source;  // below the source folder
  const char* file;    // as the file manager hands it over
};

// Find Object, Field Definition, Object Information and the hand controller
// came up with the picture, stacked over it, for a chart never shown: a
// Connect away from a second connection to the mount, a Quick Search away
// from a centre the next session would open on.
TEST_F(UnderAWindowManager, APictureFromTheFileManagerComesAloneAndLeavesTheSessionsSettings) {
  if (!qEnvironmentVariableIsSet(framed::kChildVariable)) {
    RunUnderTheWindowManager();
    return;
  }
  const PictureCase kCases[] = {
      {"a JPEG", "tavlo32/tests/testdata/jpeg/m31.jpg", "M31.jpg"},
      {"a FITS", "tavlo32/tests/testdata/fits/1904-66_AZP.fits", "Sky 1904-66.fits"},
  };
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  reg::Store store(home.filePath(QStringLiteral("registry")).toStdString());
  // The last session had its tools open, and looked at Orion on a fixed date.
  const std::vector<std::pair<const char*, const char*>> kSettings = {
      {"Display_welcome_window", "0"},   {"Thc_display_at_startup", "1"}, {"Find_displayed_at_launch", "1"},
      {"Field_displayed_at_launch", "1"}, {"Info_displayed_at_launch", "1"}, {"Info_auto_place", "0"},
      {"Map_field", "1"},                {"Ra_h", "5"},                    {"Ra_m", "35"},
      {"De_d", "0"},                     {"Field_x_d", "60"},              {"Field_y_d", "60"},
      {"Date_PC_time", "0"},             {"Date_day", "15"},               {"Date_month", "1"},
      {"Date_year", "2024"},             {"Date_hours", "21"},
  };
  std::vector<reg::Value> values;
  for (const auto& [name, text] : kSettings) values.push_back({name, reg::kTypeString, text});
  ASSERT_EQ(store.SetValues(reg::Hive::LocalMachine, Param::SettingsKeyPath().toStdString(), values), reg::Status::Ok);
  framed::Step(QStringLiteral("the session"));
  ASSERT_NO_FATAL_FAILURE(RunTheSession(home));
  const std::map<std::string, std::string> session = Stored(store);
  ASSERT_EQ(session.at("Find_displayed_at_launch"), "1");

  for (const PictureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    framed::Step(QStringLiteral("the picture run with ") + QLatin1String(c.name));
    const QString picture = home.filePath(QString::fromUtf8(c.file));
    QFile::remove(picture);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KIVRA_SOURCE_DIR "/") + QLatin1String(c.source), picture));
    KivrawRun run(home, {picture});
    const QString title = QString::fromUtf8(c.file);
    ASSERT_TRUE(framed::WaitUntil([&] { return run.ShownTitled(title) != 0; }, framed::kManageMs))
        << "no picture window; shown: " << run.Shown().join(QStringLiteral(" | ")).toStdString();
    // What the start-up showed before the picture came is up by then, and
    // nothing comes after it.
    EXPECT_TRUE(framed::Kept([&] { return run.Shown() == QStringList{title}; }))
        << "shown: " << run.Shown().join(QStringLiteral(" | ")).toStdString();
    // The user closes the picture, which ends the run.
    ASSERT_TRUE(framed::AskToClose(run.ShownTitled(title)));
    ASSERT_EQ(run.Ended(), 0);

    // Only the picture window's own: its place and the picture it showed.
    const std::set<std::string> own = {"Image_path", "Picture_left", "Picture_top"};
    std::map<std::string, std::string> changed;
    for (const auto& [name, text] : Stored(store)) {
      const auto before = session.find(name);
      const std::string was = before == session.end() ? "(none)" : before->second;
      if (!own.count(name) && text != was) changed[name] = was + " -> " + text;
    }
    std::string told;
    for (const auto& [name, change] : changed) told += name + ": " + change + "\n";
    EXPECT_EQ(told, "");
  }

  // The next session brings back the tools the last one left open.
  framed::Step(QStringLiteral("the session again"));
  ASSERT_NO_FATAL_FAILURE(RunTheSession(home));
}

}  // namespace
}  // namespace contracttest

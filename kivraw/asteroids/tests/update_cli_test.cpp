// "/update_orbel": the program run as a batch with local sources, its exit
// status and standard error, and a run killed in the middle of a transfer.
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

#include "NetImportSupport.h"
#include "platform/registry/Registry.h"

namespace {

using nettest::MpcLines;
using nettest::WriteText;
namespace fs = std::filesystem;

class UpdateCommandLineTest : public nettest::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    if (!QFile::exists(QStringLiteral(KIVRA_BUILD_DIR "/bin/Kivraw"))) GTEST_SKIP() << "the program is not built";
    ASSERT_TRUE(registryDir_.isValid());
    registry_ = fs::path(registryDir_.path().toStdString());
    out_ = folder_ / "out";
    fs::create_directories(out_);
    actest::WriteRecords(Path("helvo.ac"), {actest::MakeRecord(true, "Vesta", 4)});
    userDatabase_ = actest::ReadAll(Path("helvo.ac"));
    WriteText(serve_ / "brgt.txt", MpcLines(3, 1));
    WriteText(serve_ / "slow.txt", MpcLines(60, 1));
    for (const char* name : {"ast_brgt.kivra", "ast_crit.kivra"}) WriteText(out_ / name, "old output\n");
  }
  // Stores the settings of the program to run: no welcome window, only the
  // bright and critical runs, the given sources.
  // `welcome`: keeps the first start's welcome window setting (shown).
  void StoreSettings(const QString& bright, const QString& critical, bool welcome = false) {
    // The settings of a first start of the program, as it would make them.
    Param::SettingEnvironment env = Param::CurrentEnvironment();
    env.writableData = folder_;
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    if (!welcome) Param::Int(Param::Display_welcome_window) = 0;
    Param::Txt(Param::Oe_upd_sel) = QStringLiteral("0,0,0,1,1,0,0,0");
    Param::Txt(Param::Oe_path_astbrgt) = bright;
    Param::Txt(Param::Oe_path_astcrit) = critical;
    Param::Txt(Param::Oe_out_dir) = QString::fromStdString(out_.string());
    platform::registry::Store store(registry_);
    ASSERT_TRUE(Param::SaveSettingsToRegistry(store, Param::SettingsKeyPath()));
  }
  void Start(QProcess& program) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIVRA_REGISTRY_ROOT"), QString::fromStdString(registry_.string()));
    env.insert(QStringLiteral("KIVRA_DATA_HOME"), QString::fromStdString(folder_.string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProgram(QStringLiteral(KIVRA_BUILD_DIR "/bin/Kivraw"));
    program.setArguments({QStringLiteral("/update_orbel")});
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
  }

  // Waits for the run to end, within a bound no loaded machine reaches: the
  // program's own limits end each wait of a run (a connection within 30 s,
  // 60 s without a byte, a lock within 30 s), so a run that is only slow ends
  // long before. False, with where each of its threads waits, for a run that
  // is stuck; it is then killed.
  static bool Ended(QProcess& program, std::string& where) {
    constexpr int kNoLoadedMachineReaches = 10 * 60 * 1000;  // ms
    if (program.waitForFinished(kNoLoadedMachineReaches)) return true;
    where = ThreadsOf(static_cast<pid_t>(program.processId()));
    program.kill();
    program.waitForFinished(-1);
    return false;
  }
  // Each thread's state and kernel wait channel, and its stack when gdb is
  // at hand.
  static std::string ThreadsOf(pid_t pid) {
    std::string text;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(tasks, ec)) {
      const QByteArray stat = actest::ReadAll(task.path() / "stat");
      text += "thread " + task.path().filename().string() + ": " + stat.left(stat.indexOf(' ', stat.indexOf(')') + 2)).toStdString() +
              " wchan " + actest::ReadAll(task.path() / "wchan").toStdString() + "\n";
    }
    QProcess gdb;
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                                      QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
    if (gdb.waitForFinished(120000)) text += gdb.readAllStandardOutput().toStdString();
    return text;
  }

  QTemporaryDir registryDir_;
  fs::path registry_, out_;
  QByteArray userDatabase_;
};

TEST_F(UpdateCommandLineTest, ExitStatusTellsWhetherEveryRunWroteItsFile) {
  ASSERT_TRUE(StartHttp());
  struct Case {
    const char* name;
    QString critical;
    int status;
    QString stderrText;
  };
  const Case cases[] = {
      {"every source answers", http_.Http(QStringLiteral("/files/brgt.txt")), 0, Messages::Text(5017)},
      {"one source fails", http_.Http(QStringLiteral("/status/404")), 1,
       Messages::Text(5999) + QString::fromStdString((out_ / "ast_crit.kivra").string())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreSettings(http_.Http(QStringLiteral("/files/brgt.txt")), c.critical);
    QProcess program;
    Start(program);
    std::string where;
    ASSERT_TRUE(Ended(program, where)) << "the run is stuck:\n" << where;
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.status) << err.toStdString();
    EXPECT_TRUE(err.contains(c.stderrText)) << err.toStdString();
    EXPECT_EQ(actest::ReadAll(Path("helvo.ac")), userDatabase_);
    EXPECT_EQ(actest::ReadAll(out_ / "ast_brgt.kivra"), nettest::GoldenExport(1, 0, serve_ / "brgt.txt"));
  }
}

TEST_F(UpdateCommandLineTest, FirstStartSettingsNeverWaitForAPerson) {
  // A first start shows the welcome window; the unattended run must not,
  // nor any other window that waits for an answer.
  ASSERT_TRUE(StartHttp());
  StoreSettings(http_.Http(QStringLiteral("/files/brgt.txt")), http_.Http(QStringLiteral("/files/brgt.txt")),
                true);
  QProcess program;
  Start(program);
  std::string where;
  ASSERT_TRUE(Ended(program, where)) << "the run waits for a person:\n" << where;
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(err.contains(Messages::Text(5017))) << err.toStdString();
  EXPECT_EQ(actest::ReadAll(out_ / "ast_brgt.kivra"), nettest::GoldenExport(1, 0, serve_ / "brgt.txt"));
}

TEST_F(UpdateCommandLineTest, KilledDuringATransferLeavesEveryFileWhole) {
  ASSERT_TRUE(StartHttp());
  StoreSettings(http_.Http(QStringLiteral("/files/brgt.txt")), http_.Http(QStringLiteral("/slow/slow.txt")));
  QProcess program;
  Start(program);
  // Killed once the slow answer is under way.
  for (int i = 0; i < 300 && !http_.Log().contains(QStringLiteral("/slow/slow.txt")); ++i) program.waitForFinished(100);
  ASSERT_TRUE(http_.Log().contains(QStringLiteral("/slow/slow.txt")));
  program.waitForFinished(500);
  ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(actest::ReadAll(Path("helvo.ac")), userDatabase_);
  // The bright file was finished before the kill; the critical one is the old one.
  EXPECT_EQ(actest::ReadAll(out_ / "ast_brgt.kivra"), nettest::GoldenExport(1, 0, serve_ / "brgt.txt"));
  EXPECT_EQ(actest::ReadAll(out_ / "ast_crit.kivra"), QByteArray("old output\n"));
}

}  // namespace

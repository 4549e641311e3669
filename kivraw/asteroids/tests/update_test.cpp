// The orbital elements update with local sources: the files it writes, the
// fetches it makes, and what it never touches (the user's database, an older
// output when a run fails).
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <sys/stat.h>

#include "NetImportSupport.h"
#include "asteroids/ElementFiles.h"
#include "asteroids/fmToolACupdate.h"
#include "platform/files/WholeFile.h"

namespace {

using nettest::BowellLine;
using nettest::MpcLines;
using nettest::WriteText;
namespace fs = std::filesystem;

// Indexed by run number, as GoldenOf() is. The pieces of Oe_upd_sel stand in another order: the
// first three choose the astorb runs 5, 6 and 7, and the fourth starts at run 0. "0,1,0,0,0,0,0,0"
// thus writes only ast_1000.kivra, and "0,0,0,1,1,1,0,0" writes entries 0, 1 and 2.
const char* const kOutputs[] = {"ast_brgt.kivra", "ast_crit.kivra", "ast_nea.kivra",  "ast_dist.kivra",
                                "com_obs.kivra",  "ast_500.kivra",  "ast_1000.kivra", "ast_2000.kivra"};

// Each test puts sources and choices into Param, then calls Window(), which loads them into a
// fresh window, then Update(), and compares the written files byte for byte with GoldenOf(). The
// user's database is loaded beforehand in a changed state, so ExpectUserDatabaseUntouched() can
// tell at the end whether the update went near it. Tests that fetch call StartHttp() before
// HttpSources(), because the addresses come from the running server.
class UpdateTest : public nettest::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // The user's own database: two objects, one unsaved change.
    actest::WriteRecords(Path("helvo.ac"), {actest::MakeRecord(true, "Vesta", 4),
                                            actest::MakeRecord(false, "1P/Halley")});
    ToolAC::Repository().Load(ToolAC::DatabasePath());
    // The flag is raised by hand, so that an update that saved or reloaded this repository and
    // lowered it would be noticed.
    ToolAC::Repository().HasChanged = true;
    userDatabase_ = actest::ReadAll(Path("helvo.ac"));
    userCount_ = ToolAC::Table().Count();

    // Each list gets its own MpcLines arguments, so an output written from the wrong source does
    // not match its golden file.
    WriteText(serve_ / "brgt.txt", MpcLines(3, 1));
    WriteText(serve_ / "crit.txt", MpcLines(2, 10));
    WriteText(serve_ / "nea.txt", MpcLines(4, 20));
    WriteText(serve_ / "dist.txt", MpcLines(1, 30));
    const char* root = std::getenv("KIVRA_TEST_DATA");
    // Without KIVRA_TEST_DATA the excerpt is looked for below the current directory. copy_file
    // throws when it is not there, which fails the test in SetUp.
    fs::copy_file(fs::path(root ? root : ".") / "helvo/tests/testdata/orbits/cometels_excerpt.txt",
                  serve_ / "comets.txt");
    // 2100 lines are more than the largest cap of 2000, so each of the three astorb runs has to
    // cut the list: 500, 1000 and 2000 lines give three different files.
    std::string astorb;
    for (int i = 1; i <= 2100; ++i) astorb += BowellLine(i);
    WriteText(serve_ / "astorb.dat", astorb);
    // Only named here, not created: the update makes the folder itself, and one test relies on its
    // absence.
    out_ = folder_ / "out";
    // Both functions return references to state that outlives a test, so the values are copied
    // here and put back in TearDown().
    savedAstorb_ = ToolAC::AstorbFtp();
    savedLimit_ = ToolAC::UpdateFetchLimit();
  }
  void TearDown() override {
    ToolAC::AstorbFtp() = savedAstorb_;
    ToolAC::UpdateFetchLimit() = savedLimit_;
    // The window goes before the base fixture is torn down, and while echoed_, which its echo
    // callback writes to, still exists.
    window_.reset();
    NetTest::TearDown();
  }
  // The sources through the local server; `astorb` as given.
  void HttpSources(const QString& astorb) {
    // Every source and the output folder are overwritten, so a test that wants another value for
    // one of them must set it after this call.
    Param::Txt(Param::Oe_path_astbrgt) = http_.Http(QStringLiteral("/files/brgt.txt"));
    Param::Txt(Param::Oe_path_astcrit) = http_.Http(QStringLiteral("/files/crit.txt"));
    Param::Txt(Param::Oe_path_astnea) = http_.Http(QStringLiteral("/files/nea.txt"));
    Param::Txt(Param::Oe_path_astdist) = http_.Http(QStringLiteral("/files/dist.txt"));
    Param::Txt(Param::Oe_path_comobs) = http_.Http(QStringLiteral("/files/comets.txt"));
    Param::Txt(Param::Oe_path_astorb) = astorb;
    Param::Txt(Param::Oe_out_dir) = QString::fromStdString(out_.string());
  }
  fmToolACupdate& Window() {
    // A second call in one test destroys the former window, so a reference from an earlier call
    // must not be used afterwards. Settings must be in place before the call, since FormLoad()
    // reads them.
    window_ = std::make_unique<fmToolACupdate>();
    window_->FormLoad();
    // The callback is set after FormLoad(), so echoed_ holds only what is shown from then on. The
    // list keeps growing from window to window until a test clears it.
    window_->echo = [this](const QString& t) { echoed_ << t; };
    return *window_;
  }
  QByteArray Golden(int16_t asteroids, int16_t maxLines, const fs::path& source) {
    return nettest::GoldenExport(asteroids, maxLines, source);
  }
  // The expected bytes of run `run`. Run 4 is the only one exported as comets (first argument 0).
  // Runs 5 to 7 share one source and differ only in the line cap; the others pass 0 as the cap.
  QByteArray GoldenOf(int run) {
    switch (run) {
      case 0: return Golden(1, 0, serve_ / "brgt.txt");
      case 1: return Golden(1, 0, serve_ / "crit.txt");
      case 2: return Golden(1, 0, serve_ / "nea.txt");
      case 3: return Golden(1, 0, serve_ / "dist.txt");
      case 4: return Golden(0, 0, serve_ / "comets.txt");
      case 5: return Golden(1, 500, serve_ / "astorb.dat");
      case 6: return Golden(1, 1000, serve_ / "astorb.dat");
      default: return Golden(1, 2000, serve_ / "astorb.dat");
    }
  }
  // Checks the disk and the memory separately: the file's bytes, then the loaded table's count and
  // its flag for unsaved changes, and last that no helvo.acu has appeared in the folder.
  void ExpectUserDatabaseUntouched() {
    EXPECT_EQ(actest::ReadAll(Path("helvo.ac")), userDatabase_);
    EXPECT_EQ(ToolAC::Table().Count(), userCount_);
    EXPECT_TRUE(ToolAC::Repository().HasChanged);
    EXPECT_FALSE(fs::exists(Path("helvo.acu")));
  }
  // The server's log covers the whole test, so a test with several cases must compare the counts
  // before and after each one.
  int Requests(const QString& path) const { return static_cast<int>(http_.Log().count(path)); }
  // Finds the text anywhere within a shown line, so a case can give just the start of a message.
  // Exact lines are counted with echoed_.count() instead.
  bool Echoed(const QString& text) const {
    for (const QString& e : echoed_)
      if (e.contains(text)) return true;
    return false;
  }

  std::unique_ptr<fmToolACupdate> window_;
  fs::path out_;
  QByteArray userDatabase_;
  int32_t userCount_ = 0;
  QStringList echoed_;

 private:
  ToolAC::AstorbFtpSource savedAstorb_;
  std::chrono::milliseconds savedLimit_{};
};

TEST_F(UpdateTest, EightRunsWriteTheirFilesFromOneAstorbFetch) {
  ASSERT_TRUE(StartHttp());
  HttpSources(http_.Http(QStringLiteral("/files/astorb.dat")));
  fmToolACupdate& w = Window();
  EXPECT_TRUE(w.Update());
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(kOutputs[i]);
    const QByteArray written = actest::ReadAll(out_ / kOutputs[i]);
    EXPECT_FALSE(written.isEmpty());
    EXPECT_EQ(written, GoldenOf(i));
  }
  // Runs 5, 6 and 7 all need the astorb file, yet the server may see a single request: the first
  // fetch has to serve the other two.
  EXPECT_EQ(Requests(QStringLiteral("/files/astorb.dat")), 1);
  EXPECT_EQ(w.FilesWritten(), 8);
  EXPECT_EQ(w.FilesFailed(), 0);
  EXPECT_TRUE(Echoed(Messages::Text(6030) + QStringLiteral("8") + Messages::Text(6031) + QStringLiteral("0")));
  EXPECT_EQ(nettest::Names(out_).size(), 8u);  // no temporary file left
  ExpectUserDatabaseUntouched();
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(UpdateTest, AstorbSourcesAndChoices) {
  ASSERT_TRUE(StartHttp());
  // Without pyftpdlib only the ftp case is left out; the HTTP and local cases still run.
  const bool ftpServer = nettest::HasPyftpdlib();
  nettest::LocalServer ftp;
  if (ftpServer) {
    ASSERT_TRUE(ftp.Start(QStringLiteral("ftp_server.py"), serve_, {"guestuser:guestuser"}));
    // The "ftp" text names no server of its own, so the update takes host and path from here.
    // Pointing them at the local server keeps the test off the network.
    ToolAC::AstorbFtp().server = ftp.Host();
    ToolAC::AstorbFtp().path = QStringLiteral("astorb.dat");
  }
  const QString local = QString::fromStdString((serve_ / "astorb.dat").string());
  struct Case {
    const char* name;
    QString astorb;
    QString selection;
    std::vector<int> written;  // runs whose file exists afterwards
    int requests;              // HTTP requests of the astorb file
    bool needsFtp;
  };
  const Case cases[] = {
      {"astorb address, all three", http_.Http("/files/astorb.dat"), "1,1,1,0,0,0,0,0", {5, 6, 7}, 1, false},
      {"only the 1000 run fetches for itself", http_.Http("/files/astorb.dat"), "0,1,0,0,0,0,0,0", {6}, 1, false},
      {"local astorb read by each run", local, "1,1,1,0,0,0,0,0", {5, 6, 7}, 0, false},
      {"ftp text fetches the astorb server as its guest", "ftp whatever follows", "1,0,1,0,0,0,0,0", {5, 7}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsFtp && !ftpServer) continue;
    // Files of the previous case would otherwise count as written by this one, since the loop
    // below judges by existence.
    fs::remove_all(out_);
    const int before = Requests(QStringLiteral("/files/astorb.dat"));
    HttpSources(c.astorb);
    Param::Txt(Param::Oe_upd_sel) = c.selection;
    fmToolACupdate& w = Window();
    EXPECT_TRUE(w.Update());
    for (int i = 0; i < 8; ++i) {
      // Runs that were not chosen must leave no file at all, so all eight names are checked in
      // each case.
      const bool expected = std::find(c.written.begin(), c.written.end(), i) != c.written.end();
      EXPECT_EQ(fs::exists(out_ / kOutputs[i]), expected) << kOutputs[i];
      if (expected) {
        EXPECT_EQ(actest::ReadAll(out_ / kOutputs[i]), GoldenOf(i)) << kOutputs[i];
      }
    }
    EXPECT_EQ(Requests(QStringLiteral("/files/astorb.dat")) - before, c.requests);
    EXPECT_TRUE(fs::exists(serve_ / "astorb.dat"));  // a local astorb file is never deleted
    ExpectUserDatabaseUntouched();
  }
  if (ftpServer) {
    // The ftp case chooses two runs, 5 and 7, and still one login and one transfer are expected,
    // as with HTTP.
    EXPECT_EQ(ftp.Log().count(QStringLiteral("login guestuser")), 1);
    EXPECT_EQ(ftp.Log().count(QStringLiteral("retr astorb.dat")), 1);
  }
}

// The source under test belongs to run 1, between runs 0 and 2, so each case shows both that the
// earlier output stays and that the run after a failure still takes place.
TEST_F(UpdateTest, FailedRunsKeepTheirOldOutputAndTheOthersGoOn) {
  ASSERT_TRUE(StartHttp());
  WriteText(serve_ / "bad.txt", "00001 this is no MPC line at all, but long enough to be read as one ...........\n");
  const bool ftpServer = nettest::HasPyftpdlib();
  nettest::LocalServer ftp;
  if (ftpServer) {
    ASSERT_TRUE(ftp.Start(QStringLiteral("ftp_server.py"), serve_, {}));
  }
  struct Case {
    const char* name;
    QString critSource;  // the source of run 2, "ast_crit.kivra"
    bool written;        // a new ast_crit.kivra
    QString echoed;      // a text the run shows
    bool needsFtp;
  };
  const QString output = QString::fromStdString((out_ / "ast_crit.kivra").string());
  const Case cases[] = {
      {"404 source", http_.Http("/status/404"), false, Messages::Text(5999) + output, false},
      {"malformed list", http_.Http("/files/bad.txt"), false, Messages::Text(5999) + output, false},
      {"HTTP in capitals is a local name", "HTTP://127.0.0.1/files/crit.txt", false, Messages::Text(5999), false},
      {"ftp text without a server", "ftp crit.txt", false, Messages::Text(6032) + "ftp crit.txt", false},
      {"ftp address of a server", "ftp://" + (ftpServer ? ftp.Host() : QString()) + "/crit.txt", true,
       Messages::Text(5017), true},
      {"local file", QString::fromStdString((serve_ / "crit.txt").string()), true, Messages::Text(5017), false},
  };
  const QByteArray old = "the output of an earlier update\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsFtp && !ftpServer) continue;
    fs::create_directories(out_);
    // Old content is put back for each case, because a case that succeeds replaces it.
    WriteText(out_ / "ast_crit.kivra", old.toStdString());
    HttpSources(QString());
    Param::Txt(Param::Oe_path_astcrit) = c.critSource;
    Param::Txt(Param::Oe_upd_sel) = QStringLiteral("0,0,0,1,1,1,0,0");
    echoed_.clear();
    sink.boxes.clear();
    fmToolACupdate& w = Window();
    EXPECT_EQ(w.Update(), c.written);
    EXPECT_EQ(actest::ReadAll(out_ / "ast_crit.kivra"), c.written ? GoldenOf(1) : old);
    EXPECT_TRUE(Echoed(c.echoed));
    // The runs before and after it still write theirs.
    EXPECT_EQ(actest::ReadAll(out_ / "ast_brgt.kivra"), GoldenOf(0));
    EXPECT_EQ(actest::ReadAll(out_ / "ast_nea.kivra"), GoldenOf(2));
    // Three runs are chosen: a good source gives 3 written and 0 failed, a bad one 2 and 1.
    EXPECT_EQ(w.FilesWritten(), c.written ? 3 : 2);
    EXPECT_EQ(w.FilesFailed(), c.written ? 0 : 1);
    // 5017 once per file written, never for the failed run.
    EXPECT_EQ(echoed_.count(Messages::Text(5017)), w.FilesWritten());
    // The three names are the same whether run 1 wrote or kept its file, so a fourth one would be
    // a leftover temporary.
    EXPECT_EQ(nettest::Names(out_).size(), 3u);
    ExpectUserDatabaseUntouched();
  }
}

// A source written with a user name and password: the run may use it, but
// neither the window's log nor an unattended run's standard error shows the
// password, and closing the window does not store the address in the clear
// (the settings are plain text); a pasted line break is not stored either.
TEST_F(UpdateTest, PasswordsInSourcesAreNeitherShownNorStored) {
  ASSERT_TRUE(StartHttp());
  HttpSources(QString());
  QString withPassword = http_.Http(QStringLiteral("/files/crit.txt"));
  // "%40" is an encoded "@" within the password. The search below for "s3cr" finds the password in
  // its encoded and its decoded form alike.
  withPassword.replace(QLatin1String("http://"), QLatin1String("http://user:s3cr%40t@"));
  Param::Txt(Param::Oe_path_astcrit) = withPassword;
  Param::Txt(Param::Oe_path_astnea) = QStringLiteral("ftp://user:s3cr%40t@/nea.txt");
  Param::Txt(Param::Oe_upd_sel) = QStringLiteral("0,0,0,0,1,1,0,0");
  fmToolACupdate& w = Window();
  w.Update();
  EXPECT_EQ(actest::ReadAll(out_ / "ast_crit.kivra"), GoldenOf(1));
  // Without any echoed line the loop below would pass without checking anything.
  ASSERT_FALSE(echoed_.isEmpty());
  for (const QString& e : echoed_) EXPECT_FALSE(e.contains(QLatin1String("s3cr"))) << e.toStdString();
  EXPECT_TRUE(Echoed(Messages::Text(6032) + QStringLiteral("ftp:///nea.txt")));

  // Close() must keep the former setting when the box holds a password, and show the address
  // without user and password in message 6034. The other box only loses its line break and is
  // stored.
  const QString before = Param::Txt(Param::Oe_path_astdist);
  w.findChild<QLineEdit*>(QStringLiteral("txtAstDist"))->setText(QStringLiteral("https://me:pw@h/dist.txt"));
  w.findChild<QLineEdit*>(QStringLiteral("txtComObs"))->setText(QStringLiteral("https://h/Soft00Cmt.txt\r\n"));
  sink.boxes.clear();
  w.Close();
  EXPECT_EQ(Param::Txt(Param::Oe_path_astdist), before);
  EXPECT_EQ(Param::Txt(Param::Oe_path_comobs), QStringLiteral("https://h/Soft00Cmt.txt"));
  ASSERT_GE(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes.back().text, Messages::Text(6034) + QStringLiteral("\r\nhttps://h/dist.txt"));
}

// The first run meets a source slower than the 800 ms limit. Reaching the limit ends the whole
// update, unlike a failed source, after which the next run goes on.
TEST_F(UpdateTest, TimeLimitStopsTheWholeUpdateAndItsTransfer) {
  WriteText(serve_ / "slow.txt", MpcLines(40));
  ASSERT_TRUE(StartHttp());
  HttpSources(QString());
  Param::Txt(Param::Oe_path_astbrgt) = http_.Http(QStringLiteral("/slow/slow.txt"));
  ToolAC::UpdateFetchLimit() = std::chrono::milliseconds(800);
  fmToolACupdate& w = Window();
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(w.Update());
  // Far above the 800 ms limit, to allow for a slow machine, while still showing that the transfer
  // was not waited out.
  EXPECT_LT(clock.elapsed(), 5000);
  ASSERT_FALSE(sink.boxes.empty());
  EXPECT_EQ(sink.boxes.back().text, Messages::Text(5021));
  EXPECT_FALSE(fs::exists(out_ / "ast_brgt.kivra"));
  EXPECT_FALSE(fs::exists(out_ / "ast_crit.kivra"));  // no later run
  EXPECT_EQ(Requests(QStringLiteral("/files/crit.txt")), 0);
  // The server sees the connection closed.
  for (int i = 0; i < 50 && !http_.Log().contains(QStringLiteral("closed /slow/slow.txt")); ++i) {
    // Waits in an event loop instead of sleeping, so that Qt events of this process are still
    // handled. With 50 rounds of 100 ms the server has about 5 seconds to log the closed
    // connection.
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
  EXPECT_TRUE(http_.Log().contains(QStringLiteral("closed /slow/slow.txt")));
  ExpectUserDatabaseUntouched();
}

TEST_F(UpdateTest, EmptyOutputFolderDoesNothingButSayIt) {
  HttpSources(QString());
  // Must follow HttpSources(), which fills in the folder. No server is started, since the update
  // has to stop before any fetch.
  Param::Txt(Param::Oe_out_dir).clear();
  fmToolACupdate& w = Window();
  EXPECT_FALSE(w.Update());
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5018));
  EXPECT_EQ(sink.boxes[0].title, Messages::Text(5019));
  EXPECT_FALSE(fs::exists(out_));
  ExpectUserDatabaseUntouched();
}

TEST_F(UpdateTest, SelectionsLoadAndCloseStoresTheBoxes) {
  struct Case {
    const char* text;
    std::array<bool, 8> ticks;
  };
  // Anything but eight pieces selects all runs, as the seven-piece and the empty text show. With
  // eight, a piece ticks its box when its number is 1: "1.0" does, "2" and "x" do not.
  const Case cases[] = {
      {"1,1,1,1,1,1,1", {true, true, true, true, true, true, true, true}},  // seven pieces: all
      {"1,0,1,0,1,0,1,0", {true, false, true, false, true, false, true, false}},
      {"1,2,1.0,x,1,1,1,0", {true, false, true, false, true, true, true, false}},
      {"", {true, true, true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToolAC::ParseUpdateSelection(QLatin1String(c.text)), c.ticks);
  }
  Param::Txt(Param::Oe_upd_sel) = QStringLiteral("1,1,1,1,1,1,1");
  fmToolACupdate& w = Window();
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("chkSelect_%1").arg(i))->isChecked());
  w.findChild<QCheckBox*>(QStringLiteral("chkSelect_2"))->setChecked(false);
  w.findChild<QLineEdit*>(QStringLiteral("txtOutputDir"))->setText(QStringLiteral("/tmp/x"));
  w.Close();
  // Seven pieces were loaded, but Close() writes all eight from the boxes. Box 2 is the third
  // piece, hence the single 0 there.
  EXPECT_EQ(Param::Txt(Param::Oe_upd_sel), QStringLiteral("1,1,0,1,1,1,1,1"));
  EXPECT_EQ(Param::Txt(Param::Oe_out_dir), QStringLiteral("/tmp/x"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Orbital Elements Update"));
}

TEST_F(UpdateTest, ScreenshotAfterARunWithOneFailedSource) {
  ASSERT_TRUE(StartHttp());
  HttpSources(QString());
  Param::Txt(Param::Oe_path_astcrit) = http_.Http(QStringLiteral("/status/404"));
  Param::Txt(Param::Oe_upd_sel) = QStringLiteral("0,0,0,1,1,0,0,0");
  fmToolACupdate& w = Window();
  w.show();
  EXPECT_FALSE(w.Update());
  // QPixmap::save() does not create missing folders.
  QDir().mkpath(QStringLiteral(KIVRA_BUILD_DIR "/screenshots"));
  EXPECT_TRUE(w.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/update_one_failed.png")));
  EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtLegend"))->text(),
            Messages::Text(6030) + QStringLiteral("1") + Messages::Text(6031) + QStringLiteral("1"));
  EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->isEnabled());
}

}  // namespace

namespace {

// The update's list is written as every file of the program: through a
// symbolic link to the file it names (the link stays), in the mode the
// file had, and a write that fails keeps the old list and tells the list
// and the system's reason.
TEST_F(UpdateTest, TheListIsWrittenByTheRuleOfEveryWriter) {
  // The list's place, its mode and the outcome of the write vary here; source and selection are
  // the same for each case, run 1 alone from a local file.
  struct Case {
    const char* name;
    bool linked;      // ast_crit.kivra is a link to a file in another folder
    mode_t mode;      // of the old list
    bool fullDisc;    // the list's write meets a full disc
  };
  const Case cases[] = {
      {"a 0600 list stays 0600", false, 0600, false},
      {"a link: the linked list is written, the link stays", true, 0640, false},
      {"a full disc: the old list kept, the reason told", false, 0644, true},
  };
  const QByteArray old = "the output of an earlier update\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out_);
    fs::create_directories(out_);
    // Outside out_, so the linked file shows whether the write went through the link, and the
    // count of names in out_ is not disturbed.
    const fs::path kept = folder_ / "lists" / "critical.kivra";
    const fs::path list = c.linked ? kept : out_ / "ast_crit.kivra";
    fs::create_directories(list.parent_path());
    WriteText(list, old.toStdString());
    // Set with chmod after writing, because the mode of a newly created file depends on the umask.
    ASSERT_EQ(::chmod(list.c_str(), c.mode), 0);
    if (c.linked) fs::create_symlink(kept, out_ / "ast_crit.kivra");
    HttpSources(QString());
    Param::Txt(Param::Oe_path_astcrit) = QString::fromStdString((serve_ / "crit.txt").string());
    Param::Txt(Param::Oe_upd_sel) = QStringLiteral("0,0,0,0,1,0,0,0");
    if (c.fullDisc) {
      // Matches by the start of the name, so a temporary file whose name begins with that of the
      // list meets the fault too.
      platform::SetWriteFault([](const fs::path& file) {
        return file.filename().string().rfind("ast_crit.kivra", 0) == 0;
      });
    }
    echoed_.clear();
    sink.boxes.clear();
    fmToolACupdate& w = Window();
    const bool written = w.Update();
    // Lifted right after the update and before the checks, because an ASSERT that fails leaves the
    // test at once and the fault would stay set for later writes.
    platform::SetWriteFault({});
    EXPECT_EQ(written, !c.fullDisc);
    EXPECT_EQ(actest::ReadAll(list), c.fullDisc ? old : GoldenOf(1));
    struct stat st {};
    ASSERT_EQ(::stat(list.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(fs::is_symlink(out_ / "ast_crit.kivra"), c.linked);
    if (c.fullDisc) {
      const QString output = QString::fromStdString((out_ / "ast_crit.kivra").string());
      // The message names the path in the output folder and then the system's text for a full
      // disc.
      EXPECT_TRUE(Echoed(Messages::Text(5999) + output + QStringLiteral(" (No space left on device)")))
          << echoed_.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(nettest::Names(out_), std::set<std::string>{"ast_crit.kivra"}) << "no temporary stays";
    ExpectUserDatabaseUntouched();
  }
}

}  // namespace

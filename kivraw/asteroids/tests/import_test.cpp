// The import dialog against local HTTP and FTP servers, and its rules.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <utility>

#include "NetImportSupport.h"
#include "RefusedPort.h"
#include "asteroids/RecentSources.h"
#include "asteroids/fmToolACimport.h"
#include "settings/ProgramEnd.h"

namespace {

using nettest::After;
using nettest::MpcLine;
using nettest::MpcLines;
using nettest::WriteText;

class ImportTest : public nettest::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ToolAC::Repository();  // the program's database, empty
    ToolAC::State().display = &display;
    dialog = &ToolAC::ImportDialog();
    dialog->hide();
  }
  void TearDown() override {
    dialog->hide();
    ToolAC::State().display = nullptr;
    NetTest::TearDown();
  }
  template <typename T>
  T* Child(const char* name) {
    T* w = dialog->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Shows the dialog with the asteroids kind and `source` chosen.
  void Open(int source, int16_t asteroids = 1) {
    Param::Int(Param::Ac_mem_imp_asteroid) = asteroids;
    Param::Int(asteroids ? Param::Ac_imp_a_source : Param::Ac_imp_c_source) = static_cast<int16_t>(source);
    dialog->show();
  }
  int32_t Count() { return ToolAC::Table().Count(); }
  bool TemporaryLeft() const { return std::filesystem::exists(ToolAC::ImportTemporaryPath()); }
  QStringList Recent(int category) const {
    QStringList t;
    const ToolAC::RecentLists lists = ToolAC::ReadRecentSources(ToolAC::RecentSourcesPath());
    for (const auto& e : lists[static_cast<size_t>(category - 1)])
      if (!e.text.isEmpty()) t << e.text;
    return t;
  }
  QString LastLegend() const { return display.texts.empty() ? QString() : display.texts.back(); }

  nettest::RecordingDisplay display;
  fmToolACimport* dialog = nullptr;
};

TEST_F(ImportTest, WebAnswersImportOnlyWhenCompleteAndNotAnErrorPage) {
  WriteText(serve_ / "mpc.txt", MpcLines(3));
  WriteText(serve_ / "page.html", "<html><body>" + std::string(220, 'x') + "</body></html>\n");
  WriteText(serve_ / "errpage.txt", "<html><title>Error 404</title></html>\n");
  // "error" only after the first 1024 bytes, in a name.
  WriteText(serve_ / "laterror.txt", MpcLines(6) + MpcLine(7, "error"));
  std::string big;
  for (int i = 0; i < 30; ++i) big += MpcLine(i + 1);
  WriteText(serve_ / "big.txt", big);
  ASSERT_TRUE(StartHttp());
  const QString failure = Messages::Text(631) + QStringLiteral("\r\n");
  struct Case {
    const char* name;
    QString path;  // on the local server, or a whole address
    int64_t cap;
    int32_t added;
    QString box;  // the start of the one box expected, empty none
    int legend;   // the tool window's last text: 579 imported, 5998 the import failed, 0 no import
    std::chrono::milliseconds idle = platform::net::Limits{}.idle;  // shortened where it ends the transfer
  };
  const kivratest::RefusedPort nothingListens;
  const QString refused = QStringLiteral("http://127.0.0.1:%1/files/mpc.txt").arg(nothingListens.Port());
  const Case cases[] = {
      {"refused connection, then the dialog works again", refused, 1 << 20, 0, failure + "7 : ", 0},
      {"MPC lines", "/files/mpc.txt", 1 << 20, 3, {}, 579},
      {"301 to 200", "/redirect/301?to=/files/mpc.txt", 1 << 20, 3, {}, 579},
      {"error only in a later chunk", "/files/laterror.txt", 1 << 20, 7, {}, 579},
      {"404", "/status/404", 1 << 20, 0, failure + "404 : Not Found", 0},
      {"500", "/status/500", 1 << 20, 0, failure + "500 : Internal Server Error", 0},
      {"body shorter than its length", "/short", 1 << 20, 0, failure + "18 : ", 0},
      {"error in the first 1024 bytes", "/files/errpage.txt", 1 << 20, 0, Messages::Text(634), 0},
      {"HTML page reaches the parser", "/files/page.html", 1 << 20, 0, Messages::Text(5716), 5998},
      {"body over the cap", "/files/big.txt", 2000, 0, failure, 0},
      {"redirect to file:", "/redirect/302?to=file:///etc/hostname", 1 << 20, 0, failure + "1 : ", 0},
      {"server never answers", "/never", 1 << 20, 0, failure + "28 : ", 0, std::chrono::milliseconds(1500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::net::CurrentLimits().maxBytes = c.cap;
    platform::net::CurrentLimits().idle = c.idle;
    sink.boxes.clear();
    display.texts.clear();
    ToolAC::Repository().HasChanged = false;
    const int32_t before = Count();
    Open(1);
    const QString address = c.path.startsWith(QLatin1String("http")) ? c.path : http_.Http(c.path);
    Child<QLineEdit>("txtUrl")->setText(address);
    Child<QComboBox>("cmbFormat")->setCurrentIndex(1);  // MPC
    dialog->Ok();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Busy());
    EXPECT_EQ(Count() - before, c.added);
    EXPECT_EQ(ToolAC::Repository().HasChanged, c.added > 0);
    EXPECT_FALSE(TemporaryLeft());
    if (c.box.isEmpty()) {
      EXPECT_TRUE(sink.boxes.empty()) << (sink.boxes.empty() ? "" : sink.boxes[0].text.toStdString());
    } else {
      ASSERT_FALSE(sink.boxes.empty());
      EXPECT_TRUE(sink.boxes[0].text.startsWith(c.box)) << sink.boxes[0].text.toStdString();
    }
    // 579 only for what was imported; the parser's failure shows its own text.
    EXPECT_EQ(LastLegend(), c.legend ? Messages::Text(c.legend) : QString());
    EXPECT_TRUE(Recent(2).contains(address));  // every started request is remembered
    EXPECT_EQ(Param::Txt(Param::Ac_imp_a_url), address);
  }
}

TEST_F(ImportTest, WebRequestsThatNeverStartAndEmptyAddresses) {
  const QString stored = QStringLiteral("https://stored.example/list.txt");
  struct Case {
    const char* name;
    QString address;
    QString box;     // the one box expected, empty none
    QString stored;  // Ac_imp_a_url afterwards
  };
  const Case cases[] = {
      {"empty address", "", {}, ""},
      {"not an address", "no address at all", Messages::Text(887), "no address at all"},
      {"file address", "file:///etc/hostname", Messages::Text(887), "file:///etc/hostname"},
      // Settings and helvo.ref are plain text: the address is refused, not
      // fetched, and the one stored before stays.
      {"address with a password", "https://me:pw@127.0.0.1/x.txt",
       Messages::Text(6034) + QStringLiteral("\r\nhttps://127.0.0.1/x.txt"), stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    Param::Txt(Param::Ac_imp_a_url) = stored;
    Open(1);
    Child<QLineEdit>("txtUrl")->setText(c.address);
    dialog->Ok();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Count(), 0);
    ASSERT_EQ(static_cast<int>(sink.boxes.size()), c.box.isEmpty() ? 0 : 1);
    if (!c.box.isEmpty()) {
      EXPECT_EQ(sink.boxes[0].text, c.box);
    }
    EXPECT_EQ(Param::Txt(Param::Ac_imp_a_url), c.stored);  // stored even so, but never a password
    EXPECT_FALSE(Recent(2).contains(c.address));
  }
}

// An address pasted with its line end (or broken over two lines) is stored
// as one line: helvo.ref gains no line, and the setting does not stop the
// configuration file from being saved.
TEST_F(ImportTest, PastedAddressIsStoredOnOneLine) {
  WriteText(serve_ / "mpc.txt", MpcLines(2));
  ASSERT_TRUE(StartHttp());
  const QString address = http_.Http(QStringLiteral("/files/mpc.txt"));
  Open(1);
  Child<QLineEdit>("txtUrl")->setText(address.left(12) + QStringLiteral("\n") + address.mid(12) +
                                       QStringLiteral("\r\n"));
  Child<QComboBox>("cmbFormat")->setCurrentIndex(1);  // MPC
  dialog->Ok();
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Param::Txt(Param::Ac_imp_a_url), address);
  EXPECT_EQ(Recent(2), QStringList{address});
}

TEST_F(ImportTest, FtpImportsOneRemotePathWithItsOwnLogin) {
  if (!nettest::HasPyftpdlib()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  WriteText(serve_ / "mpc.txt", MpcLines(2));
  std::filesystem::create_directories(serve_ / "a b ..");
  WriteText(serve_ / "a b .." / "outside", MpcLines(4));
  nettest::LocalServer ftp;
  const QString password = QStringLiteral("p:a@s/s");
  ASSERT_TRUE(ftp.Start(QStringLiteral("ftp_server.py"), serve_, {"kivra:" + password}));
  struct Case {
    const char* name;
    QString file, user, password;
    int32_t added;
  };
  const Case cases[] = {
      {"password with : @ /", "mpc.txt", "kivra", password, 2},
      {"odd name is one remote path", "a b ../outside", "kivra", password, 4},
      {"refused login", "mpc.txt", "kivra", "wrong", 0},
      {"missing file", "none.txt", "kivra", password, 0},
  };
  const auto before = nettest::Names(folder_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    ToolAC::Repository().Load(Path("none.ac"));  // empty
    Open(2);
    Child<QLineEdit>("txtFtpServer")->setText(ftp.Host());
    Child<QLineEdit>("txtFtpFile")->setText(c.file);
    Child<QLineEdit>("txtFtpUserName")->setText(c.user);
    Child<QLineEdit>("txtFtpPassword")->setText(c.password);
    Child<QComboBox>("cmbFormat")->setCurrentIndex(1);
    dialog->Ok();
    EXPECT_EQ(Count(), c.added);
    EXPECT_EQ(BoxesStartingWith(Messages::Text(631)), c.added ? 0 : 1);
    for (const auto& b : sink.boxes) EXPECT_FALSE(b.text.contains(password));
    EXPECT_FALSE(TemporaryLeft());
    EXPECT_TRUE(Recent(3).contains(ftp.Host() + QStringLiteral(" | ") + c.file));
  }
  // Nothing was written locally but the temporary file, which is gone.
  auto after = nettest::Names(folder_);
  after.erase("helvo.ref");
  after.erase("helvo.ac");
  auto expected = before;
  expected.erase("helvo.ac");
  EXPECT_EQ(after, expected);
  EXPECT_FALSE(std::filesystem::exists("outside"));
  EXPECT_TRUE(ftp.Log().contains(QStringLiteral("retr a b ../outside")));
  EXPECT_EQ(Param::Txt(Param::Ac_imp_a_ftp_password), password);  // the settings keep it apart
}

// Every way of leaving the dialog during a transfer ends it at once:
// nothing imported, no box, no temporary left, the dialog hidden.
TEST_F(ImportTest, CancelEscAndClosingDuringATransferEndItAtOnce) {
  // The whole slow answer takes about 40 s, so a transfer that runs to its
  // end is told from one ended by the leave however busy the machine is.
  WriteText(serve_ / "mpc.txt", MpcLines(60));
  ASSERT_TRUE(StartHttp());
  struct Case {
    const char* name;
    std::function<void(fmToolACimport*)> leave;
    bool hides;  // the dialog goes away too
  };
  const Case kCases[] = {
      {"title bar", [](fmToolACimport* d) { d->close(); }, true},
      {"Esc",
       [](fmToolACimport* d) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(d, &esc);
       },
       true},
      {"Cancel", [](fmToolACimport* d) { d->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); }, true},
      // A logout while the dialog stands without being modal: nothing closes
      // it, its transfer stops all the same.
      {"the program ending by itself", [](fmToolACimport*) { System::EndNestedLoops(); }, false},
  };
  bool screenshot = true;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    Open(1);
    Child<QLineEdit>("txtUrl")->setText(http_.Http(QStringLiteral("/slow/mpc.txt")));
    Child<QComboBox>("cmbFormat")->setCurrentIndex(1);
    bool busyWhenLeft = false, visibleAfter = true;
    After(600, [&] {
      busyWhenLeft = dialog->Busy();
      if (std::exchange(screenshot, false)) {
        // The screenshot of a transfer in progress.
        QDir().mkpath(QStringLiteral(KIVRA_BUILD_DIR "/screenshots"));
        EXPECT_TRUE(dialog->grab().save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/import_web_transfer.png")));
      }
      c.leave(dialog);
      visibleAfter = dialog->isVisible();
    });
    QElapsedTimer clock;
    clock.start();
    dialog->Ok();
    const bool ending = System::ProgramEnding();
    System::ResetProgramEnd();
    EXPECT_TRUE(busyWhenLeft);
    if (c.hides) { EXPECT_FALSE(visibleAfter); }
    EXPECT_LT(clock.elapsed(), 20000);  // half the whole answer
    if (c.hides) { EXPECT_FALSE(dialog->isVisible()); }
    EXPECT_EQ(ending, !c.hides);
    EXPECT_FALSE(dialog->Busy());
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(TemporaryLeft());
    EXPECT_TRUE(sink.boxes.empty());
  }
  // Without a transfer, Esc hides the dialog.
  Open(1);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog, &esc);
  EXPECT_FALSE(dialog->isVisible());
}

// A server dripping a byte now and then, often enough for the idle limit,
// is given up by the low-speed limit, not held to the total limit.
TEST_F(ImportTest, ASlowDripEndsWithTheLowSpeedLimit) {
  WriteText(serve_ / "mpc.txt", MpcLines(5));
  ASSERT_TRUE(StartHttp());
  platform::net::CurrentLimits().lowSpeed = 100;
  platform::net::CurrentLimits().lowSpeedTime = std::chrono::seconds(2);
  Open(1);
  Child<QLineEdit>("txtUrl")->setText(http_.Http(QStringLiteral("/trickle/mpc.txt")));
  Child<QComboBox>("cmbFormat")->setCurrentIndex(1);
  QElapsedTimer clock;
  clock.start();
  dialog->Ok();
  EXPECT_LT(clock.elapsed(), 10000);  // the drip would last a minute
  EXPECT_FALSE(dialog->Busy());
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(TemporaryLeft());
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(Messages::Text(631) + QStringLiteral("\r\n28 : ")))
      << sink.boxes[0].text.toStdString();
}

TEST_F(ImportTest, OpeningFollowsTheStoredKindSourceAndFormat) {
  struct Case {
    const char* name;
    int16_t asteroids;
    int16_t source;
    int16_t storedFormat;
    int checkedSource;
    int formats;
    int selected;
  };
  const Case cases[] = {
      {"asteroids from the Web", 1, 1, 3, 1, 5, 3},
      {"source 7 opens with the file source", 1, 7, 0, 0, 5, 0},
      {"comets have no Bowell format", 0, 0, 2, 0, 4, 2},
      {"a stored format outside the list selects the first", 0, 2, 9, 2, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog->hide();
    const bool a = c.asteroids == 1;
    Param::Int(a ? Param::Ac_imp_a_file_format : Param::Ac_imp_c_file_format) = c.storedFormat;
    Param::Int(a ? Param::Ac_imp_a_url_format : Param::Ac_imp_c_url_format) = c.storedFormat;
    Param::Int(a ? Param::Ac_imp_a_ftp_format : Param::Ac_imp_c_ftp_format) = c.storedFormat;
    Open(c.source, c.asteroids);
    auto* formats = Child<QComboBox>("cmbFormat");
    EXPECT_EQ(formats->count(), c.formats);
    EXPECT_EQ(formats->currentIndex(), c.selected);
    EXPECT_EQ(formats->findText(Messages::Text(662)) >= 0, a);
    EXPECT_TRUE(Child<QRadioButton>(c.checkedSource == 0   ? "optImportSource_0"
                                     : c.checkedSource == 1 ? "optImportSource_1"
                                                            : "optImportSource_2")
                    ->isChecked());
    EXPECT_EQ(Child<QLineEdit>("txtFile")->isEnabled(), c.checkedSource == 0);
    EXPECT_EQ(Child<QLineEdit>("txtUrl")->isEnabled(), c.checkedSource == 1);
    EXPECT_EQ(Child<QLineEdit>("txtFtpServer")->isEnabled(), c.checkedSource == 2);
  }
  EXPECT_EQ(Child<QLineEdit>("txtFtpPassword")->echoMode(), QLineEdit::Password);
}

TEST_F(ImportTest, FileAndClipboardSources) {
  WriteText(folder_ / "mine.txt", MpcLines(2));
  struct Case {
    const char* name;
    int source;
    QString file;
    QString clipboard;
    int32_t added;
    QString box;
  };
  const Case cases[] = {
      {"file imported and kept", 0, QString::fromStdString((folder_ / "mine.txt").string()), {}, 2, {}},
      {"relative name found in the data folder", 0, "Exemple_asteroides.kivra", {}, -1, {}},
      {"empty file name", 0, "", {}, 0, Messages::Text(549)},
      {"missing file", 0, "/nonexistent/x.txt", {}, 0, Messages::Text(551)},
      {"clipboard lines", 3, {}, QString::fromStdString(MpcLines(3)), 3, {}},
      {"empty clipboard", 3, {}, "", 0, Messages::Text(5711)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    ToolAC::Repository().Load(Path("none.ac"));  // empty
    QGuiApplication::clipboard()->setText(c.clipboard);
    Open(c.source);
    Child<QLineEdit>("txtFile")->setText(c.file);
    Child<QComboBox>("cmbFormat")->setCurrentIndex(c.added == -1 ? 0 : 1);  // Kivra for the example
    dialog->Ok();
    if (c.added >= 0) {
      EXPECT_EQ(Count(), c.added);
    }
    else EXPECT_GT(Count(), 0);
    ASSERT_EQ(sink.boxes.size(), c.box.isEmpty() ? 0u : 1u);
    if (!c.box.isEmpty()) {
      EXPECT_EQ(sink.boxes[0].text, c.box);
    }
    EXPECT_FALSE(TemporaryLeft());
  }
  EXPECT_TRUE(std::filesystem::exists(folder_ / "mine.txt"));  // a chosen file is never deleted
}

TEST_F(ImportTest, RecentFtpReferenceFillsServerAndFile) {
  ToolAC::AddRecentSource(QStringLiteral("AFTP"), QStringLiteral("ftp.example.org | pub/a b.dat"), 2);
  ToolAC::ModalRunner() = [](QDialog& d) {
    d.show();
    d.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
  };
  Open(2);
  Child<QPushButton>("cmdRecentFTPs")->click();
  EXPECT_EQ(Child<QLineEdit>("txtFtpServer")->text(), QStringLiteral("ftp.example.org"));
  EXPECT_EQ(Child<QLineEdit>("txtFtpFile")->text(), QStringLiteral("pub/a b.dat"));
  EXPECT_EQ(Child<QComboBox>("cmbFormat")->currentIndex(), 2);
}

// A recent entry chosen for another source than the one of the last import
// selects its own source, and OK imports that entry: the dialog's return
// from the picker (the window system activates it again, after the picker
// has closed or while it closes) keeps the user's choice. The other sources
// are not reached, and their stored texts, which differ from the recent
// entries, stay as they were.
TEST_F(ImportTest, ARecentEntryChosenIsTheSourceImported) {
  if (!nettest::HasPyftpdlib()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  enum Source { kFile = 0, kWeb = 1, kFtp = 2 };
  // Each source's recent entry holds its own number of objects; the stored
  // texts name decoys of yet other numbers.
  const int32_t kObjects[] = {2, 3, 4};
  const int32_t kDecoyObjects = 5;
  const std::filesystem::path ftpRoot = serve_ / "ftp";
  std::filesystem::create_directories(ftpRoot);
  WriteText(folder_ / "recent.txt", MpcLines(kObjects[kFile]));
  WriteText(folder_ / "decoy.txt", MpcLines(kDecoyObjects, 10));
  WriteText(serve_ / "recent.txt", MpcLines(kObjects[kWeb]));
  WriteText(serve_ / "decoy.txt", MpcLines(kDecoyObjects, 10));
  WriteText(ftpRoot / "recent.txt", MpcLines(kObjects[kFtp]));
  WriteText(ftpRoot / "decoy.txt", MpcLines(kDecoyObjects, 10));
  ASSERT_TRUE(StartHttp());
  nettest::LocalServer ftp;
  ASSERT_TRUE(ftp.Start(QStringLiteral("ftp_server.py"), ftpRoot));
  const QString recent[] = {QString::fromStdString((folder_ / "recent.txt").string()),
                            http_.Http(QStringLiteral("/files/recent.txt")),
                            ftp.Host() + QStringLiteral(" | recent.txt")};
  constexpr int16_t kMpc = 1;
  ToolAC::AddRecentSource(QStringLiteral("AFIL"), recent[kFile], kMpc);
  ToolAC::AddRecentSource(QStringLiteral("AURL"), recent[kWeb], kMpc);
  ToolAC::AddRecentSource(QStringLiteral("AFTP"), recent[kFtp], kMpc);
  const char* const kOption[] = {"optImportSource_0", "optImportSource_1", "optImportSource_2"};
  const char* const kRecentButton[] = {"cmdRecentFiles", "cmdRecentURLs", "cmdRecentFTPs"};
  enum class Return { AfterPicker, WhilePickerCloses };
  const struct {
    const char* name;
    Source last;    // the source of the last import, stored
    Source chosen;  // the source whose recent entry the user picks
    Return activation;
  } kCases[] = {
      {"after the Web, a recent file", kWeb, kFile, Return::AfterPicker},
      {"after FTP, a recent file", kFtp, kFile, Return::AfterPicker},
      {"after a file, a recent URL", kFile, kWeb, Return::AfterPicker},
      {"after FTP, a recent URL", kFtp, kWeb, Return::AfterPicker},
      {"after a file, a recent FTP reference", kFile, kFtp, Return::AfterPicker},
      {"after the Web, a recent FTP reference", kWeb, kFtp, Return::AfterPicker},
      {"after the Web, a recent file, activated while the picker closes", kWeb, kFile, Return::WhilePickerCloses},
      {"after a file, a recent URL, activated while the picker closes", kFile, kWeb, Return::WhilePickerCloses},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    ToolAC::Repository().Load(Path("none.ac"));  // empty
    // What the last import left: its source, and decoys in every text.
    const QString decoyFile = QString::fromStdString((folder_ / "decoy.txt").string());
    const QString decoyUrl = http_.Http(QStringLiteral("/files/decoy.txt"));
    Param::Txt(Param::Ac_imp_a_file) = decoyFile;
    Param::Txt(Param::Ac_imp_a_url) = decoyUrl;
    Param::Txt(Param::Ac_imp_a_ftp_server) = ftp.Host();
    Param::Txt(Param::Ac_imp_a_ftp_file) = QStringLiteral("decoy.txt");
    Param::Txt(Param::Ac_imp_a_ftp_username) = QString();
    for (Param::IntegerSetting s : {Param::Ac_imp_a_file_format, Param::Ac_imp_a_url_format,
                                    Param::Ac_imp_a_ftp_format})
      Param::Int(s) = kMpc;
    const qsizetype httpRequests = http_.Log().size();
    const qsizetype ftpLines = ftp.Log().size();
    Open(c.last);
    ToolAC::ModalRunner() = [&](QDialog& picker) {
      picker.show();
      picker.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
      if (c.activation == Return::WhilePickerCloses) dialog->WindowActivated(true);
    };
    Child<QRadioButton>(kOption[c.chosen])->click();
    Child<QPushButton>(kRecentButton[c.chosen])->click();
    // The window system activates the dialog again: a return from the
    // program's own window.
    if (c.activation == Return::AfterPicker) dialog->WindowActivated(true);
    EXPECT_TRUE(Child<QRadioButton>(kOption[c.chosen])->isChecked());
    dialog->Ok();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(sink.boxes.empty()) << (sink.boxes.empty() ? "" : sink.boxes[0].text.toStdString());
    EXPECT_EQ(Count(), kObjects[c.chosen]) << "not the recent entry chosen";
    EXPECT_EQ(Param::Int(Param::Ac_imp_a_source), c.chosen);
    // The other sources were not reached and keep their stored texts.
    const QStringList httpLog = http_.Log().mid(httpRequests);
    const QStringList ftpLog = ftp.Log().mid(ftpLines);
    EXPECT_EQ(httpLog, c.chosen == kWeb ? QStringList{QStringLiteral("/files/recent.txt")} : QStringList{});
    EXPECT_EQ(ftpLog.filter(QStringLiteral("retr")),
              c.chosen == kFtp ? QStringList{QStringLiteral("retr recent.txt")} : QStringList{});
    EXPECT_EQ(Param::Txt(Param::Ac_imp_a_file), c.chosen == kFile ? recent[kFile] : decoyFile);
    EXPECT_EQ(Param::Txt(Param::Ac_imp_a_url), c.chosen == kWeb ? recent[kWeb] : decoyUrl);
    EXPECT_EQ(Param::Txt(Param::Ac_imp_a_ftp_file),
              c.chosen == kFtp ? QStringLiteral("recent.txt") : QStringLiteral("decoy.txt"));
    EXPECT_FALSE(TemporaryLeft());
  }
  EXPECT_TRUE(std::filesystem::exists(folder_ / "recent.txt"));  // a chosen file is never deleted
  // A new showing starts from the stored settings again.
  Open(kWeb);
  EXPECT_TRUE(Child<QRadioButton>(kOption[kWeb])->isChecked());
  EXPECT_EQ(Child<QLineEdit>("txtUrl")->text(), Param::Txt(Param::Ac_imp_a_url));
}

TEST(ImportRulesTest, TextsOfTheDialog) {
  struct Split {
    QString reference, server, file;
  };
  const Split splits[] = {
      {"srv | dir/f", "srv", "dir/f"},
      {"srv|f", "srv", "f"},
      {"srv  |  f", "srv ", " f"},  // only one blank on each side belongs to the bar
      {"no bar", "no bar", ""},
  };
  for (const Split& s : splits) {
    QString server, file;
    ToolAC::SplitFtpReference(s.reference, &server, &file);
    EXPECT_EQ(server, s.server);
    EXPECT_EQ(file, s.file);
  }
  for (int format : {547, 546, 662, 562, 5709})
    EXPECT_TRUE(ToolAC::ImportFileFilter(format).endsWith(QStringLiteral("All Files (*)")));
  EXPECT_TRUE(ToolAC::ImportFileFilter(547).startsWith(QStringLiteral("Kivra Format (*.kivra)")));
  struct Page {
    QByteArray answer;
    bool error;
  };
  const Page pages[] = {
      {"<html>ERROR</html>", true},
      {QByteArray(1019, 'x') + "Error", true},
      {QByteArray(1020, 'x') + "Error", false},  // starts in the first chunk, ends after it
      {"plain elements", false},
  };
  for (const Page& p : pages) EXPECT_EQ(ToolAC::LooksLikeErrorPage(p.answer), p.error);
  EXPECT_EQ(ToolAC::ClipboardFileText(QStringLiteral("C\u00e9r\u4e00s")), QByteArray("C\xe9r?s\r\n"));
}

}  // namespace

// The transfer layer against local HTTP and FTP servers: what reaches the
// target, what never does, and the states on the way.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <set>

#include "platform/net/Transfer.h"
#include "platform/net/tests/LocalServers.h"
#include "platform/testsupport/FullFileSystem.h"
#include "RefusedPort.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

namespace net = platform::net;
namespace fs = std::filesystem;

QByteArray ReadFile(const fs::path& p) {
  QFile f(QString::fromStdString(p.string()));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void WriteFile(const fs::path& p, const QByteArray& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(data.constData(), data.size());
}
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

class TransferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "platform_tests";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
  }
  void SetUp() override {
    ASSERT_TRUE(serveDir_.isValid());
    ASSERT_TRUE(outDir_.isValid());
    serve_ = fs::path(serveDir_.path().toStdString());
    out_ = fs::path(outDir_.path().toStdString());
    QByteArray body;
    for (int i = 0; i < 200; ++i) body += "line " + QByteArray::number(i) + " of the element list\r\n";
    fixture_ = body;
    WriteFile(serve_ / "list.txt", fixture_);
    target_ = out_ / "download.tmp";
    WriteFile(target_, "old contents");
    saved_ = net::CurrentLimits();
  }
  void TearDown() override { net::CurrentLimits() = saved_; }

  // Runs one transfer to the end, recording its states.
  bool Run(net::Transfer& t, const net::Request& r) {
    states_.clear();
    t.stateChanged = [this](int s) { states_.push_back(s); };
    if (!t.Start(r)) return false;
    return t.Wait();
  }
  net::Request Get(const QString& address) const {
    net::Request r;
    r.address = address;
    r.target = target_;
    return r;
  }
  // The states rise one by one from 1 and end with `last`.
  void ExpectStates(int last) const {
    ASSERT_FALSE(states_.empty());
    EXPECT_EQ(states_.front(), 1);
    EXPECT_EQ(states_.back(), last);
    for (size_t i = 1; i + 1 < states_.size(); ++i) EXPECT_EQ(states_[i], states_[i - 1] + 1);
    if (last == 12) {
      EXPECT_EQ(states_[states_.size() - 2], 10);
    }
  }

  QTemporaryDir serveDir_, outDir_;
  fs::path serve_, out_, target_;
  QByteArray fixture_;
  std::vector<int> states_;
  net::Limits saved_;
};

TEST_F(TransferTest, HttpAnswersReachTheTargetOnlyWhenComplete) {
  nettest::LocalServer server;
  ASSERT_TRUE(server.Start(QStringLiteral("http_server.py"), serve_));
  const kivratest::RefusedPort nothingListens;
  const QString ftpElsewhere = QStringLiteral("ftp://127.0.0.1:%1/list.txt").arg(nothingListens.Port());
  struct Case {
    const char* name;
    QString path;
    bool ok;
    int code;  // HTTP status, or libcurl's error number
    QByteArray body;
  };
  const Case cases[] = {
      {"plain 200", "/files/list.txt", true, 200, fixture_},
      {"301 then 200", "/redirect/301?to=/files/list.txt", true, 200, fixture_},
      {"five redirects are allowed", "/chain/5", true, 200, "chain end\n"},
      {"a sixth redirect is refused", "/chain/6", false, 47, {}},
      {"404", "/status/404", false, 404, {}},
      {"500", "/status/500", false, 500, {}},
      {"204 is not a body", "/status/204", false, 204, {}},
      {"body shorter than its length", "/short", false, 18, {}},
      {"redirect to file:", "/redirect/302?to=file:///etc/hostname", false, 1, {}},
      {"redirect to ftp:", "/redirect/302?to=" + ftpElsewhere, false, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(target_, "old contents");
    net::Transfer t;
    EXPECT_EQ(Run(t, Get(server.Http(c.path))), c.ok);
    EXPECT_EQ(t.ResponseCode(), c.code) << t.ResponseInfo().toStdString();
    EXPECT_EQ(ReadFile(target_), c.ok ? c.body : QByteArray("old contents"));
    EXPECT_EQ(Names(out_), std::set<std::string>{"download.tmp"});  // no temporary file left
    ExpectStates(c.ok ? 12 : 11);
  }
  net::Transfer t;
  Run(t, Get(server.Http("/status/404")));
  EXPECT_EQ(t.ResponseInfo(), QStringLiteral("Not Found"));
}

TEST_F(TransferTest, LimitsEndTransfersThatWouldNotEnd) {
  nettest::LocalServer server;
  ASSERT_TRUE(server.Start(QStringLiteral("http_server.py"), serve_));
  const kivratest::RefusedPort nothingListens;
  struct Case {
    const char* name;
    QString address;
    int64_t cap;
    bool timed;  // the row is about the time limits: short ones; else none a loaded machine reaches
    int code;    // libcurl's, for the limit that ends it
  };
  const Case cases[] = {
      {"server that never answers", server.Http("/never"), 1 << 20, true, CURLE_OPERATION_TIMEDOUT},
      {"answer that stalls", server.Http("/stall/list.txt"), 1 << 20, true, CURLE_OPERATION_TIMEDOUT},
      // A byte every 0.2 s never trips the idle limit; the whole body
      // (over 6 kB) would take twenty minutes.
      {"answer that trickles", server.Http("/trickle/list.txt"), 1 << 20, true, CURLE_OPERATION_TIMEDOUT},
      {"body over the size cap", server.Http("/files/list.txt"), 1000, false, CURLE_FILESIZE_EXCEEDED},
      {"refused connection", QStringLiteral("http://127.0.0.1:%1/x").arg(nothingListens.Port()), 1 << 20, false,
       CURLE_COULDNT_CONNECT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net::CurrentLimits().idle = std::chrono::milliseconds(c.timed ? 700 : 60000);
    net::CurrentLimits().total = std::chrono::milliseconds(c.timed ? 2500 : 120000);
    net::CurrentLimits().maxBytes = c.cap;
    net::Transfer t;
    EXPECT_FALSE(Run(t, Get(c.address)));
    // Ended by the limits (told by libcurl's code), not by the server's own
    // hour-long answers.
    EXPECT_EQ(t.ResponseCode(), c.code) << t.ResponseInfo().toStdString();
    EXPECT_EQ(ReadFile(target_), QByteArray("old contents"));
    EXPECT_EQ(Names(out_), std::set<std::string>{"download.tmp"});
    ExpectStates(11);
    EXPECT_FALSE(t.ResponseInfo().isEmpty());
  }
}

// A server dripping a byte now and then sends often enough for the idle
// limit and would hold the transfer to the total limit (an hour in the
// program): the low-speed limit ends it, while a slow answer that keeps
// above it arrives whole. The slow answer (320 bytes a second) lasts longer
// than the low-speed window, so the limit is tried on it; the window and the
// idle limit are long enough that a loaded machine's pause in the server
// (its start of the answer included) does not bring its average under it.
TEST_F(TransferTest, LowSpeedLimitEndsADripButNotASlowAnswer) {
  nettest::LocalServer server;
  ASSERT_TRUE(server.Start(QStringLiteral("http_server.py"), serve_));
  const QByteArray slowBody = fixture_.left(3200);
  WriteFile(serve_ / "small.txt", slowBody);
  net::CurrentLimits().idle = std::chrono::seconds(8);
  net::CurrentLimits().total = std::chrono::seconds(60);
  net::CurrentLimits().lowSpeed = 100;
  net::CurrentLimits().lowSpeedTime = std::chrono::seconds(6);
  struct Case {
    const char* name;
    QString address;
    bool ok;
  };
  const Case cases[] = {
      {"a byte every 0.2 s", server.Http("/trickle/list.txt"), false},
      {"64 bytes every 0.2 s for 10 s", server.Http("/slow/small.txt"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(target_, "old contents");
    net::Transfer t;
    EXPECT_EQ(Run(t, Get(c.address)), c.ok) << t.ResponseInfo().toStdString();
    EXPECT_EQ(ReadFile(target_), c.ok ? slowBody : QByteArray("old contents"));
    EXPECT_EQ(Names(out_), std::set<std::string>{"download.tmp"});
    ExpectStates(c.ok ? 12 : 11);
    if (!c.ok) {
      EXPECT_EQ(t.ResponseCode(), CURLE_OPERATION_TIMEDOUT);
      // The low-speed limit's own words: the total limit says "timed out".
      EXPECT_TRUE(t.ResponseInfo().contains(QStringLiteral("too slow"))) << t.ResponseInfo().toStdString();
    }
  }
}

// A download onto a full disc: a failure of the file, told with the
// system's reason, and the file before stays byte for byte. Trusting
// QSaveFile's commit() (Qt 6.4) replaced it by an empty file, and the import
// then said that no object was loaded.
TEST_F(TransferTest, AFullDiscIsAFailureOfTheFileAndKeepsTheOldOne) {
  nettest::LocalServer server;
  ASSERT_TRUE(server.Start(QStringLiteral("http_server.py"), serve_));
  WriteFile(serve_ / "large.txt", QByteArray(600 * 1024, 'e'));
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"a short answer, refused when the file is completed", "/files/list.txt"},
      {"a long answer, refused while it arrives", "/files/large.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testsupport::FullFileSystem disc;
    if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
    disc.Put("helvo.aci", "old contents");
    ASSERT_TRUE(disc.Fill());
    net::Request r = Get(server.Http(QString::fromLatin1(c.path)));
    r.target = disc.Root() / "helvo.aci";
    net::Transfer t;
    EXPECT_FALSE(Run(t, r));
    EXPECT_TRUE(t.WriteFailed());
    EXPECT_EQ(t.ResponseInfo(), QStringLiteral("No space left on device"));
    EXPECT_EQ(ReadFile(r.target), QByteArray("old contents"));
    EXPECT_EQ(Names(disc.Root()), (std::set<std::string>{".filler", "helvo.aci"}));
    ExpectStates(11);
  }
}

TEST_F(TransferTest, StartRefusesWhatItMustNotFetch) {
  struct Case {
    const char* name;
    QString address;
    fs::path target;
    bool writeFailed;  // the local file, not the address, stopped it
  };
  const Case cases[] = {
      {"file address", QStringLiteral("file:///etc/hostname"), target_, false},
      {"other protocol", QStringLiteral("gopher://127.0.0.1/"), target_, false},
      {"no scheme", QStringLiteral("127.0.0.1/list.txt"), target_, false},
      {"empty", QString(), target_, false},
      // A file holds the name of the target's folder: no folder can be made.
      {"target folder cannot be made", QStringLiteral("http://127.0.0.1:1/x"), target_ / "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net::Transfer t;
    net::Request r = Get(c.address);
    r.target = c.target;
    EXPECT_FALSE(Run(t, r));
    EXPECT_TRUE(states_.empty());
    EXPECT_FALSE(t.Running());
    EXPECT_FALSE(t.Error().isEmpty());
    EXPECT_EQ(t.WriteFailed(), c.writeFailed);
    EXPECT_EQ(ReadFile(target_), QByteArray("old contents"));
    EXPECT_EQ(Names(out_), std::set<std::string>{"download.tmp"});
  }
}

// The first download of a new account goes into a folder not made yet: it
// is made, readable by the user only, with the folders above it.
TEST_F(TransferTest, ATargetsMissingFoldersAreMade) {
  nettest::LocalServer server;
  ASSERT_TRUE(server.Start(QStringLiteral("http_server.py"), serve_));
  struct Case {
    const char* name;
    QString path;
    bool ok;
    bool writeFailed;
  };
  const Case cases[] = {
      {"200: the file in its new folder", "/files/list.txt", true, false},
      {"404: a failure of the server, not of the file", "/status/404", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path top = out_ / c.name;
    net::Request r = Get(server.Http(c.path));
    r.target = top / "share" / "kivra" / "helvo.aci";
    net::Transfer t;
    EXPECT_EQ(Run(t, r), c.ok);
    EXPECT_EQ(t.WriteFailed(), c.writeFailed);
    EXPECT_EQ(fs::exists(r.target), c.ok);
    if (c.ok) {
      EXPECT_EQ(ReadFile(r.target), fixture_);
    }
    for (const fs::path& folder : {top, top / "share", top / "share" / "kivra"}) {
      EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    }
  }
}

TEST_F(TransferTest, ARefusedOptionStopsTheStartWithItsName) {
  struct Case {
    const char* name;
    QString address;
    int refused;         // the option the seam refuses; -1: none (libcurl itself refuses)
    net::Access access;
    const char* named;   // the option's name in Error()
  };
  // libcurl refuses a text option longer than 8,000,000 bytes
  // (CURL_MAX_INPUT_LENGTH of lib/setopt.c).
  const QString longAddress = QStringLiteral("http://127.0.0.1/") + QString(8000001, QLatin1Char('a'));
  const Case cases[] = {
      {"protocol list", QStringLiteral("http://127.0.0.1:1/x"), CURLOPT_PROTOCOLS_STR, net::Access::Direct,
       "PROTOCOLS_STR"},
      {"no proxy", QStringLiteral("http://127.0.0.1:1/x"), CURLOPT_PROXY, net::Access::Direct, "PROXY"},
      {"named proxy", QStringLiteral("http://127.0.0.1:1/x"), CURLOPT_PROXY, net::Access::NamedProxy, "PROXY"},
      {"size limit", QStringLiteral("ftp://127.0.0.1:1/x"), CURLOPT_MAXFILESIZE_LARGE, net::Access::Direct,
       "MAXFILESIZE_LARGE"},
      {"password", QStringLiteral("ftp://127.0.0.1:1/x"), CURLOPT_PASSWORD, net::Access::Direct, "PASSWORD"},
      {"address too long for libcurl", longAddress, -1, net::Access::Direct, "URL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net::CurrentOptionFault() = [&c](int option) { return option == c.refused ? CURLE_BAD_FUNCTION_ARGUMENT : 0; };
    net::Transfer t;
    net::Request r = Get(c.address);
    r.access = c.access;
    r.proxy = QStringLiteral("127.0.0.1:1");
    r.userName = QStringLiteral("kivra");
    r.password = QStringLiteral("s3cret-word");
    const bool ran = Run(t, r);
    net::CurrentOptionFault() = {};
    EXPECT_FALSE(ran);
    EXPECT_TRUE(states_.empty());
    EXPECT_FALSE(t.Running());
    EXPECT_TRUE(t.Error().startsWith(QStringLiteral("libcurl refused the option ") + c.named + ":"))
        << t.Error().toStdString();
    EXPECT_FALSE(t.Error().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(ReadFile(target_), QByteArray("old contents"));
    EXPECT_EQ(Names(out_), std::set<std::string>{"download.tmp"});
  }
}

TEST_F(TransferTest, CancelStopsAtOnceAndKeepsTheTarget) {
  nettest::LocalServer server;
  ASSERT_TRUE(server.Start(QStringLiteral("http_server.py"), serve_));
  net::Transfer t;
  std::vector<int> states;
  t.stateChanged = [&](int s) {
    states.push_back(s);
    if (s == 7) t.Cancel();
  };
  ASSERT_TRUE(t.Start(Get(server.Http("/slow/list.txt"))));
  t.Wait();
  EXPECT_FALSE(t.Running());
  EXPECT_FALSE(t.Succeeded());
  EXPECT_EQ(states.back(), 7);  // nothing reported after the cancel
  EXPECT_EQ(ReadFile(target_), QByteArray("old contents"));
  EXPECT_EQ(Names(out_), std::set<std::string>{"download.tmp"});
}

TEST_F(TransferTest, AccessTypesChooseTheProxy) {
  nettest::LocalServer server;
  ASSERT_TRUE(server.Start(QStringLiteral("http_server.py"), serve_));
  // The proxy (the local server) answers for a host that is never resolved.
  const QString viaProxy = QStringLiteral("http://kivra.invalid/files/list.txt");
  const kivratest::RefusedPort nothingListens;
  const QString closed = QStringLiteral("http://127.0.0.1:%1/files/list.txt").arg(nothingListens.Port());
  const QByteArray proxyVariable = "http://" + server.Host().toLatin1();
  struct Case {
    const char* name;
    net::Access access;
    QString address;
    bool environmentProxy;
    bool ok;
  };
  const Case cases[] = {
      {"named proxy", net::Access::NamedProxy, viaProxy, false, true},
      {"system settings read http_proxy", net::Access::System, viaProxy, true, true},
      {"direct ignores http_proxy", net::Access::Direct, closed, true, false},
  };
  const QByteArray oldProxy = qgetenv("http_proxy"), oldNoProxy = qgetenv("no_proxy");
  qunsetenv("no_proxy");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.environmentProxy) qputenv("http_proxy", proxyVariable);
    else qunsetenv("http_proxy");
    net::Transfer t;
    net::Request r = Get(c.address);
    r.access = c.access;
    r.proxy = server.Host();
    EXPECT_EQ(Run(t, r), c.ok) << t.ResponseInfo().toStdString();
  }
  qputenv("http_proxy", oldProxy);
  if (!oldNoProxy.isEmpty()) qputenv("no_proxy", oldNoProxy);
  EXPECT_EQ(server.Log().count(QStringLiteral("/files/list.txt")), 2);
}

// Addresses as users paste them: line breaks go before an address is
// stored, and what is shown or logged never carries the credentials.
TEST(AddressTextTest, PastedLinesAndCredentials) {
  struct Case {
    const char* name;
    QString typed, clean;
    bool credentials;
    QString shown;
  };
  const Case cases[] = {
      {"plain", "https://h/a.txt", "https://h/a.txt", false, "https://h/a.txt"},
      {"pasted with a line end", " https://h/a.txt\r\n", "https://h/a.txt", false, "https://h/a.txt"},
      {"broken across lines", "https://h/\nCmt.txt", "https://h/Cmt.txt", false, "https://h/Cmt.txt"},
      {"user and password", "ftp://user:secret@h:21/x", "ftp://user:secret@h:21/x", true, "ftp://h:21/x"},
      {"password with @ and :", "ftp://u:s@c:r@t@h/x", "ftp://u:s@c:r@t@h/x", true, "ftp://h/x"},
      {"user only", "https://me@h/", "https://me@h/", true, "https://h/"},
      {"@ in the path only", "https://h/a@b", "https://h/a@b", false, "https://h/a@b"},
      {"@ in the query only", "https://h?mail=a@b", "https://h?mail=a@b", false, "https://h?mail=a@b"},
      {"not an address", "C:\\a@b.txt", "C:\\a@b.txt", false, "C:\\a@b.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(net::CleanAddress(c.typed), c.clean);
    EXPECT_EQ(net::HoldsCredentials(c.typed), c.credentials);
    EXPECT_EQ(net::WithoutCredentials(c.clean), c.shown);
  }
}

TEST(FtpAddressTest, SegmentsAreEncodedAndServersChecked) {
  struct Case {
    const char* name;
    QString server, path, address;
  };
  const Case cases[] = {
      {"plain", "127.0.0.1:2121", "pub/elgb/astorb.dat", "ftp://127.0.0.1:2121/pub/elgb/astorb.dat"},
      {"leading slash dropped", "ftp.example.org", "/pub/a.txt", "ftp://ftp.example.org/pub/a.txt"},
      {"blanks and dots stay names", "h", "a b ../outside", "ftp://h/a%20b%20../outside"},
      {"parent folder is a name", "h", "../x", "ftp://h/%2E%2E/x"},
      {"query and fragment characters", "h", "x#y?z;type=a", "ftp://h/x%23y%3Fz%3Btype%3Da"},
      {"server written as an address", "ftp://h/", "f", "ftp://h/f"},
      {"empty server", "", "f", ""},
      {"server with a path", "h/evil", "f", ""},
      {"server with credentials", "user:pw@h", "f", ""},
      {"server with a blank", "h x", "f", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(net::FtpAddress(c.server, c.path), c.address);
  }
}

TEST_F(TransferTest, FtpRetrievesOneRemotePathWithSeparateCredentials) {
  if (!nettest::HasPyftpdlib()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  fs::create_directories(serve_ / "a b ..");
  WriteFile(serve_ / "a b .." / "outside", "inside the odd folder\n");
  WriteFile(serve_ / "outside", "the wrong file\n");
  nettest::LocalServer server;
  const QString password = QStringLiteral("p:a@s/s");
  ASSERT_TRUE(server.Start(QStringLiteral("ftp_server.py"), serve_, {"kivra:" + password}));
  struct Case {
    const char* name;
    QString user, password, path;
    bool ok;
    QByteArray body;
  };
  const Case cases[] = {
      {"password with : @ /", "kivra", password, "list.txt", true, fixture_},
      {"anonymous", "", "", "list.txt", true, fixture_},
      {"odd name is one remote path", "kivra", password, "a b ../outside", true, "inside the odd folder\n"},
      {"refused login", "kivra", "wrong", "list.txt", false, {}},
      {"missing file", "kivra", password, "none.txt", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(target_, "old contents");
    net::Transfer t;
    net::Request r = Get(net::FtpAddress(server.Host(), c.path));
    r.userName = c.user;
    r.password = c.password;
    EXPECT_EQ(Run(t, r), c.ok) << t.ResponseInfo().toStdString();
    EXPECT_EQ(ReadFile(target_), c.ok ? c.body : QByteArray("old contents"));
    EXPECT_EQ(Names(out_), std::set<std::string>{"download.tmp"});
    EXPECT_FALSE(t.ResponseInfo().contains(password));
    ExpectStates(c.ok ? 12 : 11);
  }
  EXPECT_TRUE(server.Log().contains(QStringLiteral("retr a b ../outside")));
  EXPECT_TRUE(server.Log().contains(QStringLiteral("login kivra")));
}

}  // namespace

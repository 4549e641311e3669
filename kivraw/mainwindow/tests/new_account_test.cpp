// The first use on a new account, whose home holds no .local/share and no
// .config yet: every writer of the program makes its folder (private to the
// user) and writes its file, and a file that cannot be written is told as
// such, never as a failed Internet connection.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "DssServerSupport.h"
#include "asteroids/ACrepository.h"
#include "asteroids/RecentSources.h"
#include "asteroids/ToolAC.h"
#include "asteroids/fmToolACimport.h"
#include "chart/ChartCompute.h"
#include "images/Dss.h"
#include "images/DssDownload.h"
#include "images/Picture.h"
#include "images/fmPicture.h"
#include "planner/Planner.h"
#include "planner/PlannerFiles.h"
#include "planner/fmUserCatalogue.h"
#include "platform/files/WholeFile.h"
#include "platform/paths/Folders.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/FullFileSystem.h"
#include "settings/BackImageList.h"
#include "settings/LockWait.h"
#include "settings/RestorePoint.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "testsupport/NewAccountHome.h"
#include "testsupport/ToolACStandIn.h"
#include "tavlo32.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;
using imagestest::SurveyServer;
using Messages::Text;

// A bound on a wait for the local server, that only a hung test reaches.
constexpr int kHungMs = 120000;

class AnsweringSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return System::Answer::Ok;
  }
  std::vector<System::MessageBox> boxes;
};

// The MPC (soft00) line of Ceres, as the Minor Planet Center publishes it.
QByteArray CeresLine() {
  return "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
         "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      "
         "(1) Ceres              20190915\n";
}

void AddCeres(ToolAC::ACrepository& repository) {
  double elements[ToolAC::kElementCount] = {};
  elements[ToolAC::kA] = 2.7676569;
  elements[ToolAC::kE] = 0.0775571;
  elements[ToolAC::kEpoch] = 2451545.0;
  repository.Add(true, QStringLiteral("Ceres"), 1, elements, 3.4f, 0.15f, 0, 0, 0, 3);
}

class NewAccountTest : public ::testing::Test {
 public:  // the rows' actions take the fixture as their argument
  void SetUp() override {
    ASSERT_TRUE(outside_.isValid());
    previousSink_ = System::SetMessageSink(&sink);
    ToolAC::State().repository.reset();
    ToolAC::State().display = nullptr;
  }
  void TearDown() override {
    if (import_) import_->hide();
    if (fmPicture::IsLoaded()) delete &fmPicture::Instance();
    Backimages::BackImageList() = {};
    ToolAC::State().repository.reset();
    System::SetMessageSink(previousSink_);
  }

  // A fresh home, and the settings of a first start in it.
  void NewHome() {
    home_.reset();
    home_.emplace();
    ASSERT_TRUE(home_->Valid());
    Param::SettingEnvironment env;
    env.localDate = QDate(2026, 12, 15);
    env.localTime = QTime(21, 0, 0);
    env.programData = "/nonexistent/kivra/data";
    env.writableData = platform::WritableDataFolder();
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    Backimages::SetProgramFolder({});
    Backimages::BackImageList() = {};
    // The program's element database, read at the start: none yet.
    ToolAC::State().repository.reset();
    ToolAC::Repository();
    sink.boxes.clear();
  }

  // The Web import of File > Import with the MPC format, from `address`.
  void ImportFromTheWeb(const QString& address) {
    import_ = &ToolAC::ImportDialog();
    Param::Int(Param::Ac_mem_imp_asteroid) = 1;
    Param::Int(Param::Ac_imp_a_source) = 1;
    import_->show();
    import_->findChild<QLineEdit*>(QStringLiteral("txtUrl"))->setText(address);
    import_->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->setCurrentIndex(1);
    import_->Ok();
  }

  // A sky survey request of a GIF plate, waited for to its end.
  bool RequestPlate() {
    Dss::SetBaseAddresses(server.Base(), server.Base());
    Dss::RequestValues r;
    r.format = 0;
    int finished = 0;
    download.hooks.finished = [&finished] { ++finished; };
    if (!download.Start(r, 0, {})) return false;
    return QTest::qWaitFor([&] { return finished > 0; }, kHungMs);
  }

  fs::path Outside(const char* name) const { return fs::path(outside_.path().toStdString()) / name; }

  static std::optional<unsigned> ModeOf(const fs::path& folder) {
    struct stat s {};
    if (::stat(folder.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) return std::nullopt;
    return s.st_mode & 07777;
  }

  AnsweringSink sink;
  std::optional<testsupport::NewAccountHome> home_;
  SurveyServer server;
  Dss::Download download;
  testsupport::ToolACLibraryStandIn library_;
  fmToolACimport* import_ = nullptr;

 private:
  QTemporaryDir outside_;  // the user's own files, outside the program's folders
  System::MessageSink* previousSink_ = nullptr;
};

// Each writer, first thing on a new account: its file is there afterwards,
// its folder and the folders above it made readable by the user only, and
// nothing was told.
TEST_F(NewAccountTest, EachWriterWritesItsFileOnANewAccount) {
  struct Case {
    const char* name;
    std::function<bool(NewAccountTest&)> write;  // false: the writer said it failed
    const char* file;                            // expected, relative to the home
    bool configFolder;                           // ~/.config/kivra, else ~/.local/share/kivra
  };
  const Case kCases[] = {
      {"user catalogue list (File > User Catalogues, Add, OK)",
       [](NewAccountTest& t) {
         auto& dialog = UserCatalogue::fmUserCatalogue::Instance();
         dialog.show();
         const bool added = dialog.AddPath(QString::fromStdString(t.Outside("galaxies.txt").string()));
         dialog.cmdOkClick();
         // OK computes the chart again, which tells of the catalogues this
         // test has not installed; only a list not written concerns the row.
         const bool told = std::any_of(t.sink.boxes.begin(), t.sink.boxes.end(), [](const System::MessageBox& b) {
           return b.text.startsWith(Text(Planner::kFileNotWrittenMessage));
         });
         t.sink.boxes.clear();
         return added && !told;
       },
       ".local/share/kivra/helvo.ucl", false},
      {"planning file",
       [](NewAccountTest&) {
         return Planner::WriteFileSafely(QFile::decodeName((platform::WritableDataFolder() / "tonight.kivra").c_str()),
                                         Planner::PlanningFileBytes(Planner::PlannerResults()));
       },
       ".local/share/kivra/tonight.kivra", false},
      {"element database",
       [](NewAccountTest&) {
         ToolAC::ACrepository repository;
         AddCeres(repository);
         return repository.Save(ToolAC::DatabasePath());
       },
       ".local/share/kivra/helvo.ac", false},
      {"kept copy of the element database",
       [](NewAccountTest&) {
         ToolAC::ACrepository repository;
         AddCeres(repository);
         return !repository.KeepBeside(ToolAC::DatabasePath()).empty();
       },
       ".local/share/kivra/helvo.ac.unsaved", false},
      {"recent import sources",
       [](NewAccountTest&) {
         return ToolAC::AddRecentSource(QStringLiteral("AURL"), QStringLiteral("https://example.org/a.txt"), 1);
       },
       ".local/share/kivra/helvo.ref", false},
      {"background image list (an image laid under the chart)",
       [](NewAccountTest& t) {
         std::ofstream(t.Outside("m31.jpg"), std::ios::binary) << "\xff\xd8\xff\xd9";
         return Backimages::AddBackImage(QStringLiteral("M 31"),
                                         QString::fromStdString(t.Outside("m31.jpg").string()), QString(), 0.19f,
                                         0.72f, 0.05f, 0.05f, 0, 1) >= 0;
       },
       ".local/share/kivra/helvo.bil", false},
      {"sky survey plate",
       [](NewAccountTest& t) {
         t.server.answer.body = imagestest::TinyGif(3000);
         return t.RequestPlate() && t.server.requests.size() == 1;
       },
       ".local/share/kivra/_Kivraw_tmp.gif", false},
      {"Web import's download, and its recent entry",
       [](NewAccountTest& t) {
         t.server.answer.body = CeresLine();
         const QString address = t.server.Base() + QStringLiteral("/elements/mpcorb.txt");
         t.ImportFromTheWeb(address);
         const ToolAC::RecentLists recent = ToolAC::ReadRecentSources(ToolAC::RecentSourcesPath());
         return t.server.requests.size() == 1 && ToolAC::Table().Count() == 1 && !recent[1].empty() &&
                recent[1][0].text == address;
       },
       ".local/share/kivra/helvo.ref", false},
      {"picture of a JPEG opened in the picture window",
       [](NewAccountTest&) {
         const char* root = std::getenv("KIVRA_TEST_DATA");
         const QString jpeg = QString::fromLocal8Bit(root ? root : ".") + QStringLiteral("/tavlo32/tests/testdata/jpeg/m31.jpg");
         Picture::OpenImage(5, jpeg, QStringLiteral("M 31"), 0, -1, 0, QString());
         return Picture::LastImageOpen().path == jpeg;
       },
       ".local/share/kivra/_Kivraw_tmp.bmp", false},
      {"restore point",
       [](NewAccountTest& t) {
         reg::Store store(platform::RegistryRoot());
         const bool made = RestorePoint::Create(store, platform::WritableDataFolder());
         // Its success is told.
         const bool told = t.sink.boxes.size() == 1 && t.sink.boxes[0].text == Text(5816);
         t.sink.boxes.clear();
         return made && told;
       },
       ".local/share/kivra/kivra.rpf", false},
      {"settings",
       [](NewAccountTest&) {
         reg::Store store(platform::RegistryRoot());
         return Param::SaveSettingsToRegistry(store, Param::SettingsKeyPath());
       },
       ".config/kivra/HKEY_LOCAL_MACHINE.hive", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NewHome();
    ASSERT_FALSE(fs::exists(home_->Home() / ".local"));
    ASSERT_FALSE(fs::exists(home_->Home() / ".config"));
    EXPECT_TRUE(c.write(*this));
    EXPECT_TRUE(fs::is_regular_file(home_->Home() / c.file));
    for (const auto& box : sink.boxes) ADD_FAILURE() << "told: " << box.text.toStdString();
    const fs::path folder = c.configFolder ? home_->ConfigFolder() : home_->DataFolder();
    EXPECT_EQ(ModeOf(folder), 0700u);
    if (!c.configFolder) {
      // The folders above it, made by the same writer for a new account.
      EXPECT_EQ(ModeOf(home_->Home() / ".local"), 0700u);
      EXPECT_EQ(ModeOf(home_->Home() / ".local/share"), 0700u);
    }
    server.requests.clear();
    if (import_) import_->hide();
    QCoreApplication::processEvents();
  }
}

// A data folder that cannot be made (a file holds its name, as a device
// that refuses every write would): each writer tells that a file could not
// be written, and a download asks nothing of the server.
TEST_F(NewAccountTest, AFileThatCannotBeWrittenIsToldAsSuch) {
  struct Case {
    const char* name;
    std::function<void(NewAccountTest&)> act;
    int told;            // the message of the one box expected
    const char* file;    // the file it names next, in the data folder
    size_t requests;     // requests that reached the server
    bool refusedFolder;  // the data folder's name is taken by a file
  };
  const Case kCases[] = {
      {"sky survey plate: nothing sent, the file named",
       [](NewAccountTest& t) {
         t.server.answer.body = imagestest::TinyGif(3000);
         EXPECT_FALSE(t.RequestPlate());
       },
       Dss::kImageNotWrittenMessage, "_Kivraw_tmp.dss", 0, true},
      {"Web import: nothing sent, the file named",
       [](NewAccountTest& t) {
         t.server.answer.body = CeresLine();
         t.ImportFromTheWeb(t.server.Base() + QStringLiteral("/elements/mpcorb.txt"));
         EXPECT_EQ(ToolAC::Table().Count(), 0);
       },
       6009, "helvo.aci", 0, true},
      {"user catalogue list",
       [](NewAccountTest& t) {
         auto& dialog = UserCatalogue::fmUserCatalogue::Instance();
         dialog.show();
         dialog.AddPath(QString::fromStdString(t.Outside("galaxies.txt").string()));
         Param::Int(Param::Display_user_catalogues) = 1;  // nothing asked after the write
         dialog.cmdOkClick();
         // The chart computed again after OK tells of the catalogues this
         // test has not installed; the list's box comes before.
         if (t.sink.boxes.size() > 1) t.sink.boxes.resize(1);
       },
       Planner::kNewFileNotWrittenMessage, "helvo.ucl", 0, true},
      {"element database",
       [](NewAccountTest&) {
         ToolAC::ACrepository repository;
         EXPECT_FALSE(repository.Save(ToolAC::DatabasePath()));
       },
       5991, "helvo.ac", 0, true},
      {"recent import sources refused after a Web import that worked: told, the import kept",
       [](NewAccountTest& t) {
         t.server.answer.body = CeresLine();
         platform::SetWriteFault([](const fs::path& file) { return file.filename() == "helvo.ref"; });
         t.ImportFromTheWeb(t.server.Base() + QStringLiteral("/elements/mpcorb.txt"));
         platform::SetWriteFault({});
         EXPECT_EQ(ToolAC::Table().Count(), 1);
       },
       ToolAC::kRecentNotWrittenMessage, "helvo.ref", 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NewHome();
    if (c.refusedFolder) {
      fs::create_directories(home_->DataFolder().parent_path());
      std::ofstream(home_->DataFolder()) << "not a folder";
    }
    c.act(*this);
    EXPECT_EQ(sink.boxes.size(), 1u);
    const QString text = sink.boxes.empty() ? QString() : sink.boxes[0].text;
    const QString file = QFile::decodeName((platform::WritableDataFolder() / c.file).c_str());
    EXPECT_TRUE(text.startsWith(Text(c.told) + QStringLiteral("\r\n") + file)) << text.toStdString();
    for (int network : {5060, 5260, 887, 631, 5031}) EXPECT_FALSE(text.contains(Text(network))) << network;
    EXPECT_EQ(server.requests.size(), c.requests);
    server.requests.clear();
    if (import_) import_->hide();
    // What the hidden windows left queued runs, as the program's own loop
    // runs it before the user's next command.
    QCoreApplication::processEvents();
  }
}

// The data folder on a full disc (a small file system of its own, filled):
// each writer keeps the file that was there byte for byte and tells the file
// and the system's reason. Trusting QSaveFile's commit() (Qt 6.4), the user
// catalogue list was left empty without a box, and a Web import said that no
// object was loaded.
TEST_F(NewAccountTest, OnAFullDataFolderEachWriterKeepsItsFileAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(NewAccountTest&)> act;
    int told;          // the message of the first box
    const char* file;  // the file it names next, in the data folder
    // A file was there before and stays. A Web import removes its earlier
    // download first (a failed one never imports the earlier one), which
    // would free room: its row has none.
    bool kept = true;
  };
  const Case kCases[] = {
      {"user catalogue list (File > User Catalogues, Add, OK)",
       [](NewAccountTest& t) {
         auto& dialog = UserCatalogue::fmUserCatalogue::Instance();
         dialog.show();
         dialog.AddPath(QString::fromStdString(t.Outside("galaxies.txt").string()));
         Param::Int(Param::Display_user_catalogues) = 1;
         dialog.cmdOkClick();
       },
       Planner::kFileNotWrittenMessage, "helvo.ucl"},
      {"element database",
       [](NewAccountTest&) {
         ToolAC::ACrepository repository;
         AddCeres(repository);
         EXPECT_FALSE(repository.Save(ToolAC::DatabasePath()));
       },
       5991, "helvo.ac"},
      {"Web import: the download",
       [](NewAccountTest& t) {
         t.server.answer.body = CeresLine();
         t.ImportFromTheWeb(t.server.Base() + QStringLiteral("/elements/mpcorb.txt"));
         EXPECT_EQ(ToolAC::Table().Count(), 0);
       },
       6009, "helvo.aci", false},
      {"clipboard import: the file the parser reads",
       [](NewAccountTest& t) {
         QGuiApplication::clipboard()->setText(QString::fromLatin1(CeresLine()));
         t.import_ = &ToolAC::ImportDialog();
         Param::Int(Param::Ac_mem_imp_asteroid) = 1;
         Param::Int(Param::Ac_imp_a_source) = 3;
         t.import_->show();
         t.import_->Ok();
         EXPECT_EQ(ToolAC::Table().Count(), 0);
       },
       5713, "helvo.aci"},
      {"recent import sources (a file import)",
       [](NewAccountTest& t) {
         std::ofstream(t.Outside("mpcorb.txt"), std::ios::binary) << CeresLine().toStdString() << "\n";
         t.import_ = &ToolAC::ImportDialog();
         Param::Int(Param::Ac_mem_imp_asteroid) = 1;
         Param::Int(Param::Ac_imp_a_source) = 0;
         t.import_->show();
         t.import_->findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(
             QString::fromStdString(t.Outside("mpcorb.txt").string()));
         t.import_->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->setCurrentIndex(1);
         t.import_->Ok();
       },
       ToolAC::kRecentNotWrittenMessage, "helvo.ref"},
  };
  const std::string old = "the file as it was\r\n";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NewHome();
    platform::testsupport::FullFileSystem disc(64 * 1024, home_->DataFolder());
    if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
    if (c.kept) disc.Put(c.file, old);
    ASSERT_TRUE(disc.Fill());
    c.act(*this);
    ASSERT_FALSE(sink.boxes.empty());
    const QString file = QFile::decodeName((home_->DataFolder() / c.file).c_str());
    EXPECT_EQ(sink.boxes[0].text,
              Text(c.told) + QStringLiteral("\r\n") + file + QStringLiteral("\r\nNo space left on device"));
    std::ifstream in(home_->DataFolder() / c.file, std::ios::binary);
    EXPECT_EQ(in.is_open(), c.kept);
    if (c.kept) {
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
    }
    sink.boxes.clear();
    if (import_) import_->hide();
    QCoreApplication::processEvents();
  }
}

// Each writer whose folder cannot be made, with a file in the folder's place
// or in a home that cannot be written: it says what failed, on which folder
// or file, and the system's reason; never a lock file that is missing, a
// picture that cannot be read, or a request still under way.
TEST_F(NewAccountTest, EachWriterTellsWhatFailedWhereAndWhy) {
  const auto testData = [](const char* name) {
    const char* root = std::getenv("KIVRA_TEST_DATA");
    return QString::fromLocal8Bit(root ? root : ".") + QStringLiteral("/tavlo32/tests/testdata/") +
           QLatin1String(name);
  };
  struct Case {
    const char* name;
    std::function<void(NewAccountTest&)> act;
    int told;                  // the message that begins the first box
    const char* folder;        // the writer's folder, relative to the home: a file takes its place
    const char* readOnlyNamed;  // the folder named in a home that cannot be written
    std::vector<int> notTold;  // messages of a wrong cause
  };
  QString legend;
  const Case kCases[] = {
      {"JPEG opened in the picture window",
       [&](NewAccountTest&) { Picture::OpenImage(5, testData("jpeg/m31.jpg"), QStringLiteral("M 31"), 0, -1, 0, QString()); },
       6014, ".local/share/kivra", ".local", {5719, 5718}},
      {"FITS opened in the picture window",
       [&](NewAccountTest&) {
         Picture::OpenImage(4, testData("fits/dss.14.29.56-62.41.05.fits.gz"), QStringLiteral("dss"), 0, -1, 0, QString());
       },
       6014, ".local/share/kivra", ".local", {5062}},
      {"PIC opened in the picture window (its display file)",
       [&](NewAccountTest& t) {
         const fs::path pic = t.Outside("m31.pic");
         ImageFileInfo info{};
         info.width = 4;
         info.height = 4;
         info.highThreshold = 100;
         const std::vector<int16_t> pixels(16, 50);
         EXPECT_EQ(writepicWithPath(&info, pic.c_str(), pixels.data()), 0);
         Picture::OpenImage(1, QString::fromStdString(pic.string()), QStringLiteral("M 31"), 0, -1, 0, QString());
       },
       6014, ".local/share/kivra", ".local", {99}},
      {"settings at the exit",
       [](NewAccountTest&) {
         reg::Store store(platform::RegistryRoot());
         if (!Param::SaveSettingsToRegistry(store, Param::SettingsKeyPath())) System::TellSettingsNotSaved(store);
       },
       6015, ".config/kivra", ".config", {6024, 6025, 6026}},
      {"restore point",
       [](NewAccountTest&) {
         reg::Store store(platform::RegistryRoot());
         RestorePoint::Create(store, platform::WritableDataFolder());
       },
       5817, ".local/share/kivra", ".config", {6026}},
      {"sky survey plate: nothing sent, the request not shown as under way",
       [&](NewAccountTest& t) {
         t.server.answer.body = imagestest::TinyGif(3000);
         t.download.hooks.legend = [&legend](const QString& text) { legend = text; };
         EXPECT_FALSE(t.RequestPlate());
         EXPECT_EQ(legend, Text(5035));
         t.download.hooks.legend = nullptr;
       },
       Dss::kImageNotWrittenMessage, ".local/share/kivra", ".local", {5034, 5031}},
      {"user catalogue list: there was none to keep",
       [](NewAccountTest& t) {
         auto& dialog = UserCatalogue::fmUserCatalogue::Instance();
         dialog.show();
         dialog.AddPath(QString::fromStdString(t.Outside("galaxies.txt").string()));
         Param::Int(Param::Display_user_catalogues) = 1;  // nothing asked after the write
         dialog.cmdOkClick();
         // The chart computed again after OK tells of the catalogues this
         // test has not installed; the list's box comes first.
         if (t.sink.boxes.size() > 1) t.sink.boxes.resize(1);
       },
       Planner::kNewFileNotWrittenMessage, ".local/share/kivra", ".local", {Planner::kFileNotWrittenMessage}},
  };
  enum class Refusal { FileInPlace, ReadOnlyHome };
  for (const Refusal refusal : {Refusal::FileInPlace, Refusal::ReadOnlyHome}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (refusal == Refusal::FileInPlace ? ", a file in the folder's place"
                                                                          : ", a home that cannot be written"));
      NewHome();
      fs::path named;
      int error = 0;
      if (refusal == Refusal::FileInPlace) {
        named = home_->Home() / c.folder;
        fs::create_directories(named.parent_path());
        std::ofstream(named) << "not a folder";
        error = ENOTDIR;
      } else {
        // Root may write anywhere: the home refuses every new folder as
        // its permission bits would for its user.
        const fs::path home = home_->Home();
        platform::SetFolderFault([home](const fs::path& folder) {
          return folder.string().rfind(home.string() + "/", 0) == 0 ? EACCES : 0;
        });
        named = home / c.readOnlyNamed;
        error = EACCES;
      }
      c.act(*this);
      platform::SetFolderFault(nullptr);
      EXPECT_FALSE(sink.boxes.empty());
      const QString text = sink.boxes.empty() ? QString() : sink.boxes[0].text;
      EXPECT_TRUE(text.startsWith(Text(c.told))) << text.toStdString();
      // What failed: the folder, whole, and right after it the system's
      // reason (on its line, or on the next).
      const QString folder = QFile::decodeName(named.c_str());
      const QString reason = QString::fromLocal8Bit(std::strerror(error));
      EXPECT_TRUE(text.contains(folder + QStringLiteral(": ") + reason) ||
                  text.contains(folder + QStringLiteral("\r\n") + reason))
          << text.toStdString();
      EXPECT_FALSE(text.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << text.toStdString();
      for (int wrong : c.notTold) {
        for (const auto& box : sink.boxes) EXPECT_FALSE(box.text.contains(Text(wrong))) << wrong;
      }
      EXPECT_EQ(server.requests.size(), 0u);
      server.requests.clear();
      if (import_) import_->hide();
      QCoreApplication::processEvents();
    }
  }
}

}  // namespace

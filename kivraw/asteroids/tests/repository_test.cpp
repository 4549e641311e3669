// The database in memory and in helvo.ac: loading, importing, saving,
// adding, packing and filtering.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "AsteroidTestSupport.h"
#include "helvo.h"
#include "platform/testsupport/FullFileSystem.h"

namespace {

using actest::AsteroidTest;
using actest::MakeRecord;
using actest::ReadAll;
using actest::WriteRecords;
using ToolAC::ACrepository;
using ToolAC::AcRecord;
using ToolAC::kAcRecordBytes;

using RepositoryTest = AsteroidTest;

TEST_F(RepositoryTest, CodecKeepsEveryFieldAtItsOffset) {
  AcRecord r = MakeRecord(true, "Ceres", 1);
  for (int i = 0; i < ToolAC::kElementCount; ++i) r.elements[i] = 1.5 * (i + 1);
  r.hidden = 1, r.showPosition = 1, r.showTrajectory = 1;
  r.h = 3.34f, r.g = 0.12f, r.magnitudeLaw = 2;
  r.trajectoryStart = 2451545.25, r.trajectoryEnd = 2451600.5, r.trajectorySteps = -3, r.trajectoryUnit = 6;
  r.magnitude = 7.5f, r.ra = 1.25f, r.dec = -0.5f, r.x = 0.25f, r.y = -0.75f;
  unsigned char b[ToolAC::kAcRecordBytes];
  ToolAC::EncodeRecord(r, b);
  // Offsets of the file form: number at 53, H at 129, step count at 155, y at 175.
  int32_t number = 0;
  std::memcpy(&number, b + 53, 4);
  EXPECT_EQ(number, 1);
  float h = 0, y = 0;
  std::memcpy(&h, b + 129, 4);
  std::memcpy(&y, b + 175, 4);
  EXPECT_EQ(h, 3.34f);
  EXPECT_EQ(y, -0.75f);
  int16_t steps = 0;
  std::memcpy(&steps, b + 155, 2);
  EXPECT_EQ(steps, -3);
  AcRecord back;
  ToolAC::DecodeRecord(b, &back);
  unsigned char again[ToolAC::kAcRecordBytes];
  ToolAC::EncodeRecord(back, again);
  EXPECT_EQ(std::memcmp(b, again, sizeof b), 0);
}

TEST_F(RepositoryTest, ReadsWhatTheLibraryParserWrites) {
  // One MPC asteroid line through the library's parser, read with our codec.
  const auto source = Path("one.txt");
  {
    std::ofstream out(source);
    out << "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
           "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      "
           "(1) Ceres              20190915\n";
  }
  int32_t line = 0;
  ASSERT_EQ(ParseACmpc(1, source.c_str(), Path("helvo.act").c_str(), &line), 0);
  ACrepository repository;
  repository.Load(Path("helvo.act"));
  ASSERT_EQ(repository.Table().Count(), 1);
  const AcRecord& r = repository.Table()[1];
  EXPECT_EQ(r.inUse, 1);
  EXPECT_EQ(r.asteroid, 1);
  EXPECT_EQ(ToolAC::NameText(r), QStringLiteral("Ceres"));
  EXPECT_EQ(r.number, 1);
  EXPECT_NEAR(r.elements[ToolAC::kA], 2.7676569, 1e-9);
  EXPECT_NEAR(r.elements[ToolAC::kE], 0.0775571, 1e-9);
  EXPECT_FLOAT_EQ(r.h, 3.4f);
  EXPECT_EQ(r.trajectoryUnit, 3);
  EXPECT_EQ(r.magnitude, ToolAC::kNoValue);
}

// Records read apart and taken over in one step land exactly where one
// record at a time would have put them, whatever the table held before (no
// block, a block partly used, a block full), across block edges; records
// already there keep their place in memory; a table changed meanwhile still
// gets them, after its new records; an append dropped unused changes nothing.
TEST_F(RepositoryTest, AppendReadApartIsTakenOverWhereOneByOneWouldPutIt) {
  struct Case {
    const char* name;
    int32_t before, added;
    bool changedMeanwhile;
  };
  const Case kCases[] = {
      {"empty table, past the first block", 0, 1500, false},
      {"first block partly used", 500, 700, false},
      {"first block full", 1000, 10, false},
      {"second block nearly full, two more blocks", 60999, 60003, false},
      {"nothing read", 20, 0, false},
      {"a record added meanwhile", 999, 5, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ACrepository repository, oneByOne;
    for (int32_t i = 1; i <= c.before; ++i) {
      repository.IncrementTable();
      repository.Table()[i].number = i;
      oneByOne.IncrementTable();
    }
    const AcRecord* first = c.before > 0 ? &repository.Table()[1] : nullptr;
    ToolAC::AcTableAppend records(repository);
    for (int32_t i = 1; i <= c.added; ++i) {
      AcRecord& slot = records.NewSlot();
      slot = MakeRecord(true, "read", 1000000 + i);
      EXPECT_EQ(records.Count(), i);
    }
    EXPECT_EQ(repository.Table().Count(), c.before);  // nothing before the commit
    const int32_t extra = c.changedMeanwhile ? 1 : 0;
    if (c.changedMeanwhile) {
      repository.IncrementTable();
      repository.Table()[c.before + 1].number = -5;
    }
    repository.Commit(records);
    for (int32_t i = 1; i <= c.added + extra; ++i) oneByOne.IncrementTable();
    ASSERT_EQ(repository.Table().Count(), c.before + extra + c.added);
    EXPECT_EQ(repository.Capacity(), oneByOne.Capacity());
    EXPECT_EQ(records.Count(), 0);
    if (first != nullptr) {
      EXPECT_EQ(&repository.Table()[1], first);
    }
    for (int32_t i = 1; i <= c.before; ++i) ASSERT_EQ(repository.Table()[i].number, i) << i;
    if (c.changedMeanwhile) {
      EXPECT_EQ(repository.Table()[c.before + 1].number, -5);
    }
    for (int32_t i = 1; i <= c.added; ++i) {
      ASSERT_EQ(repository.Table()[c.before + extra + i].number, 1000000 + i) << i;
    }
  }
  ACrepository repository;
  repository.IncrementTable();
  {
    ToolAC::AcTableAppend dropped(repository);
    for (int i = 0; i < 2000; ++i) dropped.NewSlot() = MakeRecord(true, "dropped", i);
  }
  EXPECT_EQ(repository.Table().Count(), 1);
  EXPECT_EQ(repository.Capacity(), 1000);
}

TEST_F(RepositoryTest, LoadTable) {
  struct Case {
    const char* name;
    int records;
    size_t extraBytes;
    bool create;
    int expected;
  };
  const Case cases[] = {
      {"missing file", 0, 0, false, 0},
      {"empty file", 0, 0, true, 0},
      {"5 records and 100 bytes", 5, 100, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    const auto path = Path("load.ac");
    std::filesystem::remove(path);
    if (c.create) WriteRecords(path, std::vector<AcRecord>(static_cast<size_t>(c.records), MakeRecord(true, "A")), c.extraBytes);
    ACrepository repository;
    repository.Load(path);
    EXPECT_EQ(repository.Table().Count(), c.expected);
    EXPECT_TRUE(sink.boxes.empty());
  }
}

TEST_F(RepositoryTest, CapacityGrowsInLargeSteps) {
  ACrepository repository;
  const std::pair<int, int> steps[] = {{1, 1000}, {1000, 1000}, {1001, 61000}, {61000, 61000}, {61001, 121000}};
  int count = 0;
  for (const auto& [records, capacity] : steps) {
    while (count < records) {
      repository.IncrementTable();
      repository.Table()[repository.Table().Count()].number = ++count;
    }
    EXPECT_EQ(repository.Capacity(), capacity) << records;
  }
  // Records keep their places while the table grows.
  EXPECT_EQ(repository.Table()[1].number, 1);
  EXPECT_EQ(repository.Table()[1000].number, 1000);
  EXPECT_EQ(repository.Table()[61001].number, 61001);
}

TEST_F(RepositoryTest, SaveWritesTheRecordsInUseInOrder) {
  ACrepository repository;
  repository.Load(Path("none.ac"));
  for (int i = 1; i <= 5; ++i) {
    repository.IncrementTable();
    repository.Table()[i] = MakeRecord(true, "X", i);
  }
  repository.Table()[2].inUse = 0;
  repository.Table()[4].inUse = 0;
  repository.HasChanged = true;
  const auto path = Path("helvo.ac");
  ASSERT_TRUE(repository.Save(path));
  EXPECT_FALSE(repository.HasChanged);
  EXPECT_EQ(repository.Table().Count(), 5);
  ACrepository reread;
  reread.Load(path);
  ASSERT_EQ(reread.Table().Count(), 3);
  EXPECT_EQ(reread.Table()[1].number, 1);
  EXPECT_EQ(reread.Table()[2].number, 3);
  EXPECT_EQ(reread.Table()[3].number, 5);

  // Nothing in use: an empty file.
  for (int i = 1; i <= 5; ++i) repository.Table()[i].inUse = 0;
  ASSERT_TRUE(repository.Save(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(RepositoryTest, LoadReplacesTheTableItHolds) {
  const auto base = Path("base.ac"), more = Path("more.ac");
  std::vector<AcRecord> five, ten;
  for (int i = 1; i <= 5; ++i) five.push_back(MakeRecord(true, "old", i));
  for (int i = 1; i <= 10; ++i) ten.push_back(MakeRecord(false, "new", 100 + i));
  WriteRecords(base, five);
  WriteRecords(more, ten);
  ACrepository repository;
  repository.Load(base);
  ASSERT_EQ(repository.Table().Count(), 5);
  repository.Load(more);
  ASSERT_EQ(repository.Table().Count(), 10);
  EXPECT_EQ(repository.Table()[1].number, 101);
  EXPECT_EQ(repository.Table()[10].number, 110);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(RepositoryTest, AddCutsOrPadsTheNameWithBlanks) {
  ACrepository repository;
  const double elements[9] = {1, 2.5, 0, 0.1, 5, 6, 7, 0, 2451545};
  const QString sixty = QString(60, QLatin1Char('n'));
  repository.Add(true, sixty, 433, elements, 10.4f, 0.15f, 0, 0, 0, 3);
  repository.Add(false, QStringLiteral("Halley"), -1, elements, 5.5f, 4.0f, 0, 0, 0, 3);
  ASSERT_EQ(repository.Table().Count(), 2);
  EXPECT_EQ(repository.ReachObject, 2);
  const AcRecord& a = repository.Table()[1];
  EXPECT_EQ(std::string(a.name, 48), std::string(48, 'n'));
  EXPECT_EQ(a.magnitude, ToolAC::kNoValue);
  EXPECT_EQ(a.magnitudeLaw, 0);
  const AcRecord& c = repository.Table()[2];
  EXPECT_EQ(std::string(c.name, 48), "Halley" + std::string(42, ' '));
  EXPECT_EQ(c.asteroid, 0);

  // No terminator in the file, and the library's export stops at the field.
  const auto path = Path("helvo.ac");
  ASSERT_TRUE(repository.Save(path));
  const QByteArray bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 2 * 179);
  EXPECT_EQ(bytes.mid(5, 48), QByteArray(48, 'n'));
  const auto text = Path("out.txt");
  ASSERT_EQ(ExportACKivra(1, 0, 0, path.c_str(), text.c_str()), 0);
  const QByteArray line = ReadAll(text);
  EXPECT_TRUE(line.contains("\"" + QByteArray(47, 'n') + "\",433,")) << line.toStdString();
  EXPECT_FALSE(line.contains(QByteArray(48, 'n')));
}

TEST_F(RepositoryTest, FilterTable) {
  struct Row {
    const char* name;
    int16_t kind;
    ToolAC::FilterCriteria criteria;
    std::vector<uint8_t> hidden;  // Ceres, Eros, Vesta, (101), comet
    int16_t led;
  };
  const auto with = [](auto change) {
    ToolAC::FilterCriteria c;
    change(c);
    return c;
  };
  const Row rows[] = {
      {"er ignoring case keeps Ceres and Eros", 1, with([](auto& c) { c.nameOn = true, c.name = "er"; }),
       {0, 0, 1, 1, 0}, 2},
      {"ceres with case hides Ceres", 1,
       with([](auto& c) { c.nameOn = true, c.name = "ceres", c.nameCase = true; }), {1, 1, 1, 1, 0}, 2},
      {"name switch on with an empty text is no criterion", 1, with([](auto& c) { c.nameOn = true; }),
       {0, 0, 0, 0, 0}, 4},
      {"numbers 1 to 100 keep 1 and 100, hide 101", 1, with([](auto& c) { c.numberOn = true; }),
       {0, 0, 0, 1, 0}, 2},
      {"no number criterion for comets", 0, with([](auto& c) { c.numberOn = true; }), {0, 0, 0, 0, 0}, 4},
      {"never-computed magnitude hidden", 1,
       with([](auto& c) { c.magnitudeOn = true, c.magnitudeOnH = false, c.mag1 = 0, c.mag2 = 15; }),
       {0, 1, 1, 1, 0}, 2},
      {"a criterion hiding nothing", 1, with([](auto& c) { c.eccentricityOn = true; }), {0, 0, 0, 0, 0}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ToolAC::ACrepository repository;
    const AcRecord records[] = {MakeRecord(true, "Ceres", 1), MakeRecord(true, "Eros", 100),
                                MakeRecord(true, "Vesta", 4), MakeRecord(true, "Sylvia", 101),
                                MakeRecord(false, "Vesta-like comet")};
    for (const AcRecord& r : records) {
      repository.IncrementTable();
      repository.Table()[repository.Table().Count()] = r;
    }
    repository.Table()[1].magnitude = 7.0f;
    repository.Table()[5].hidden = 0;
    const int16_t led = ToolAC::ApplyFilter(repository.Table(), row.kind, row.criteria);
    EXPECT_EQ(led, row.led);
    for (int i = 0; i < 5; ++i) {
      // The other kind keeps its flags.
      const bool ofKind = repository.Table()[i + 1].asteroid == (row.kind == 1 ? 1 : 0);
      EXPECT_EQ(repository.Table()[i + 1].hidden, ofKind ? row.hidden[static_cast<size_t>(i)] : 0) << i;
    }
  }
}

// A write that fails after the first block, as on a full disc.
ToolAC::RecordFileIo FailingWrites() {
  ToolAC::RecordFileIo io = ToolAC::RecordFileIo::System();
  auto calls = std::make_shared<int>(0);
  io.write = [calls](int fd, const void* b, size_t n) -> long {
    if ((*calls)++ >= 1) {
      errno = ENOSPC;
      return -1;
    }
    return static_cast<long>(::write(fd, b, n / 2));
  };
  return io;
}

TEST_F(RepositoryTest, FailedSaveLeavesTheFileAndSaysWriting) {
  const auto path = Path("helvo.ac");
  std::vector<AcRecord> old;
  for (int i = 1; i <= 3; ++i) old.push_back(MakeRecord(true, "old", i));
  WriteRecords(path, old);
  const QByteArray before = ReadAll(path);
  ACrepository repository(nullptr, FailingWrites());
  repository.Load(path);
  for (int i = 0; i < 9000; ++i) repository.Add(true, QStringLiteral("new"), i, old[0].elements, 1, 1, 0, 0, 0, 3);
  repository.HasChanged = true;
  EXPECT_FALSE(repository.Save(path));
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(repository.HasChanged);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(5991) + QStringLiteral("\r\n") + QString::fromStdString(path.string()) +
                                     QStringLiteral("\r\nNo space left on device"));
  // No temporary file is left behind; the lock file the copies of the
  // program share stays.
  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) files.insert(e.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"helvo.ac", "helvo.ac.lock"}));

  // A pack whose save fails keeps the table, deleted records still marked.
  repository.Table()[2].inUse = 0;
  const int32_t count = repository.Table().Count();
  EXPECT_FALSE(repository.Pack(path));
  EXPECT_EQ(repository.Table().Count(), count);
  EXPECT_EQ(repository.Table()[2].inUse, 0);
}

// The same on a real full file system as the data folder: the database
// before stays byte for byte, and the box names the file and the reason,
// whether the records fill a block or stay in the buffer until the end.
TEST_F(RepositoryTest, AFullDiscKeepsTheDatabaseByteForByteAndSaysWhy) {
  for (int added : {5, 3000}) {
    SCOPED_TRACE(added);
    platform::testsupport::FullFileSystem disc;
    if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
    const auto path = disc.Root() / "helvo.ac";
    std::vector<AcRecord> old;
    for (int i = 1; i <= 3; ++i) old.push_back(MakeRecord(true, "old", i));
    WriteRecords(path, old);
    const QByteArray before = ReadAll(path);
    ASSERT_TRUE(disc.Fill());
    ACrepository repository;
    repository.Load(path);
    for (int i = 0; i < added; ++i) repository.Add(true, QStringLiteral("new"), i, old[0].elements, 1, 1, 0, 0, 0, 3);
    repository.HasChanged = true;
    sink.boxes.clear();
    EXPECT_FALSE(repository.Save(path));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(repository.HasChanged);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, Messages::Text(5991) + QStringLiteral("\r\n") + QFile::decodeName(path.c_str()) +
                                       QStringLiteral("\r\nNo space left on device"));
  }
}

// A save killed midway leaves its temporary (".helvo.ac.kivra-tmp-XXXXXX",
// as large as the database); the next load (the next start) and the next
// save remove those of earlier runs, not one written in the last minute
// (another copy saving now), and never the user's own files beside the
// database, however they are named and however old they are.
TEST_F(RepositoryTest, TemporariesOfKilledSavesGoAtTheNextLoadAndSave) {
  const auto path = Path("helvo.ac");
  WriteRecords(path, {MakeRecord(true, "kept", 1)});
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  const auto leftByLoad = Path(".helvo.ac.kivra-tmp-a1B2c3"), leftBySave = Path(".helvo.ac.kivra-tmp-Zz9yY8");
  const auto fresh = Path(".helvo.ac.kivra-tmp-Q7w8E9");
  for (const auto& f : {leftByLoad, fresh}) std::ofstream(f) << std::string(kAcRecordBytes, 'x');
  std::filesystem::last_write_time(leftByLoad, old);
  const char* const kUsersFiles[] = {
      "helvo.ac.backup", "helvo.ac.131226", "helvo.ac.2026v1", "helvo.ac.old-01",
      "helvo.ac.a1B2c3", "helvo.ac.bak",    ".helvo.ac.a1B2c3", "helvo.ac.kivra-tmp-a1B2c3",
  };
  for (const char* name : kUsersFiles) {
    std::ofstream(Path(name)) << name << std::string(kAcRecordBytes, 'u');
    std::filesystem::last_write_time(Path(name), old);
  }
  const auto keptByteForByte = [&](const char* when) {
    for (const char* name : kUsersFiles) {
      std::ifstream in(Path(name), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      EXPECT_EQ(bytes, name + std::string(kAcRecordBytes, 'u')) << name << " after the " << when;
    }
  };
  ACrepository repository;
  repository.Load(path);
  EXPECT_FALSE(std::filesystem::exists(leftByLoad));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  keptByteForByte("load");

  std::ofstream(leftBySave) << "partial";
  std::filesystem::last_write_time(leftBySave, old);
  ASSERT_TRUE(repository.Save(path));
  EXPECT_FALSE(std::filesystem::exists(leftBySave));
  EXPECT_EQ(repository.Table().Count(), 1);
  keptByteForByte("save");
}

// A database kept elsewhere and linked into the data folder stays linked
// after a save, and the file keeps the mode the user gave it.
TEST_F(RepositoryTest, SaveThroughALinkReplacesItsTargetWithItsMode) {
  std::filesystem::create_directories(Path("elsewhere"));
  const auto target = Path("elsewhere/helvo.ac");
  WriteRecords(target, {MakeRecord(true, "one", 1)});
  ::chmod(target.c_str(), 0664);
  const auto link = Path("helvo.ac");
  std::filesystem::create_symlink(target, link);
  ACrepository repository;
  repository.Load(link);
  repository.Add(true, QStringLiteral("two"), 2, repository.Table()[1].elements, 1, 1, 0, 0, 0, 3);
  ASSERT_TRUE(repository.Save(link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::file_size(target), 2 * kAcRecordBytes);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  // The copies of the program that link to the file share the lock file
  // beside it.
  for (const auto& e : std::filesystem::directory_iterator(Path("elsewhere")))
    EXPECT_TRUE(e.path() == target || e.path() == target.string() + ".lock") << e.path() << " left behind";
}

// Two copies of the program, each with the database loaded: the second to
// save is asked before it replaces what the first wrote; "No" leaves the
// file whole as the first wrote it, "Yes" writes its own table whole.
TEST_F(RepositoryTest, SecondCopySavingIsAskedBeforeOverwriting) {
  const auto path = Path("helvo.ac");
  WriteRecords(path, {MakeRecord(true, "common", 1)});
  ACrepository first, second;
  first.Load(path);
  second.Load(path);
  first.Add(true, QStringLiteral("first's"), 2, first.Table()[1].elements, 1, 1, 0, 0, 0, 3);
  second.Add(true, QStringLiteral("second's"), 3, second.Table()[1].elements, 1, 1, 0, 0, 0, 3);
  second.Add(true, QStringLiteral("second's too"), 4, second.Table()[1].elements, 1, 1, 0, 0, 0, 3);
  ASSERT_TRUE(first.Save(path));
  EXPECT_TRUE(sink.boxes.empty());  // nobody else wrote it
  const QByteArray firsts = ReadAll(path);

  second.HasChanged = true;
  sink.answer = System::Answer::No;
  EXPECT_FALSE(second.Save(path));
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].buttons, System::Buttons::YesNo);
  EXPECT_EQ(sink.boxes[0].text, Messages::Text(6033) + QStringLiteral("\r\n") + QString::fromStdString(path.string()));
  EXPECT_EQ(ReadAll(path), firsts);
  EXPECT_TRUE(second.HasChanged);

  sink.boxes.clear();
  sink.answer = System::Answer::Yes;
  ASSERT_TRUE(second.Save(path));
  EXPECT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(path), 3 * kAcRecordBytes);
  // Its own save is no change by another program: the next one asks nothing.
  sink.boxes.clear();
  ASSERT_TRUE(second.Save(path));
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(RepositoryTest, UnreadableDatabaseIsReportedAndKeptAtTheNextSave) {
  // A folder where the file should be cannot be opened as a file.
  const auto folderPath = Path("helvo.ac");
  std::filesystem::create_directory(folderPath);
  ACrepository repository;
  repository.Load(folderPath);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(Messages::Text(485)));
  EXPECT_TRUE(sink.boxes[0].text.endsWith(QString::fromStdString(folderPath.string())));
  std::filesystem::remove(folderPath);

  // A read that fails halfway: the records read stay, the file survives.
  const auto path = Path("half.ac");
  std::vector<AcRecord> records;
  for (int i = 1; i <= 6000; ++i) records.push_back(MakeRecord(true, "rec", i));
  WriteRecords(path, records);
  const QByteArray before = ReadAll(path);
  ToolAC::RecordFileIo io = ToolAC::RecordFileIo::System();
  auto calls = std::make_shared<int>(0);
  io.read = [calls](int fd, void* b, size_t n) -> long {
    if ((*calls)++ >= 1) {
      errno = EIO;
      return -1;
    }
    return static_cast<long>(::read(fd, b, n));
  };
  sink.boxes.clear();
  ACrepository partial(nullptr, io);
  partial.Load(path);
  EXPECT_GT(partial.Table().Count(), 0);
  EXPECT_LT(partial.Table().Count(), 6000);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(Messages::Text(485)));
  sink.boxes.clear();
  ASSERT_TRUE(partial.Save(path));
  std::filesystem::path kept = path;
  kept += ".bak";
  EXPECT_EQ(ReadAll(kept), before);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(Messages::Text(5992)));
  // Only the first save keeps a copy.
  sink.boxes.clear();
  ASSERT_TRUE(partial.Save(path));
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_EQ(ReadAll(kept), before);
}

}  // namespace

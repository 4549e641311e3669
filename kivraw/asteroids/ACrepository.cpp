#include "asteroids/ACrepository.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <type_traits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/WholeFile.h"
#include "platform/paths/Folders.h"
#include "platform/registry/FileLock.h"
#include "platform/registry/Registry.h"
#include "platform/text/cp1252.h"
#include "settings/LockWait.h"
#include "settings/ProgramEnd.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace ToolAC {
namespace {

// The status line after a save that wrote nothing (the file is as it was).
constexpr int kSaveFailedMessage = 5921;

// Records moved per read or write call: large blocks, whatever the size of
// the table, and no allocation per record.
constexpr size_t kBlockRecords = 4096;

// "The Asteroids and Comets file has been changed by another program since
// it was read. Replace it ... anyway?"
constexpr int16_t kMsgChangedSinceRead = 6033;
// "... could not be replaced while the program was ending: the unsaved
// changes were kept in:"
constexpr int16_t kMsgKeptBeside = 6037;
// "Problem while writing\nAsteroids and Comets file:"
constexpr int16_t kMsgWriting = 5991;

// Kept copies a database can have beside it before a keep gives up.
constexpr int kKeptCopyLimit = 9999;

QString PathText(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Temporaries of saves of `file` cut short by a kill or a power cut (as
// large as the database); one touched in the last minute may be another
// copy of the program saving right now.
void RemoveLeftTemporaries(const std::filesystem::path& file) {
  platform::RemoveStaleTemporaries(
      file, std::filesystem::file_time_type::clock::now() - platform::kStaleTemporaryAge);
}

}  // namespace

namespace {
template <typename Stamp>
Stamp StampOfStat(const struct stat& st) {
  Stamp stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}
}  // namespace

ACrepository::FileStamp ACrepository::StampOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return StampOfStat<FileStamp>(st);
}

std::filesystem::path KeptCopyName(const std::filesystem::path& database, int n) {
  std::filesystem::path kept = database;
  kept += n <= 1 ? std::string(".unsaved") : ".unsaved-" + std::to_string(n);
  return kept;
}

std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& database) {
  const std::string stem = database.filename().string() + ".unsaved";
  std::vector<std::pair<long, std::filesystem::path>> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(database.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, stem.size(), stem) != 0) continue;
    long n = 1;
    if (name.size() > stem.size()) {
      // "-<n>" exactly, as KeptCopyName writes it; "helvo.ac.unsaved.old"
      // or "-02" is the user's own.
      const std::string number = name.substr(stem.size());
      if (number.size() < 2 || number.size() > 5 || number[0] != '-' || number[1] == '0' ||
          number.find_first_not_of("0123456789", 1) != std::string::npos) {
        continue;
      }
      n = std::stol(number.substr(1));
    }
    std::error_code typeError;
    if (!entry.is_regular_file(typeError) || entry.is_symlink(typeError)) continue;
    found.emplace_back(n, entry.path());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::filesystem::path> kept;
  for (auto& f : found) kept.push_back(std::move(f.second));
  return kept;
}

RecordFileIo RecordFileIo::System() {
  RecordFileIo io;
  io.read = [](int fd, void* b, size_t n) { return static_cast<long>(::read(fd, b, n)); };
  io.write = [](int fd, const void* b, size_t n) { return static_cast<long>(::write(fd, b, n)); };
  io.link = [](const char* existing, const char* name) { return ::link(existing, name); };
  return io;
}

FilterCriteria FilterCriteria::FromSettings(int16_t asteroidKind) {
  using namespace Param;
  FilterCriteria c;
  const bool a = asteroidKind == 1;
  c.nameOn = Int(a ? Ac_filter_a_on_name : Ac_filter_c_on_name) == 1;
  c.name = Txt(a ? Ac_filter_a_name : Ac_filter_c_name);
  c.nameCase = Int(a ? Ac_filter_a_name_case : Ac_filter_c_name_case) == 1;
  if (a) {
    c.numberOn = Int(Ac_filter_a_on_num) == 1;
    c.number1 = Lng(Ac_filter_a_num1);
    c.number2 = Lng(Ac_filter_a_num2);
  }
  c.eccentricityOn = Int(a ? Ac_filter_a_on_exc : Ac_filter_c_on_exc) == 1;
  c.e1 = Dbl(a ? Ac_filter_a_exc1 : Ac_filter_c_exc1);
  c.e2 = Dbl(a ? Ac_filter_a_exc2 : Ac_filter_c_exc2);
  c.magnitudeOn = Int(a ? Ac_filter_a_on_mag : Ac_filter_c_on_mag) == 1;
  c.magnitudeOnH = Int(a ? Ac_filter_a_mag_abs : Ac_filter_c_mag_abs) == 1;
  c.mag1 = Sng(a ? Ac_filter_a_mag1 : Ac_filter_c_mag1);
  c.mag2 = Sng(a ? Ac_filter_a_mag2 : Ac_filter_c_mag2);
  return c;
}

int16_t ApplyFilter(AcTable& table, int16_t kind, const FilterCriteria& c) {
  const uint8_t k = kind == 1 ? 1 : 0;
  const bool nameOn = c.nameOn && !c.name.isEmpty();
  const bool numberOn = k == 1 && c.numberOn;
  std::string needle;
  if (nameOn) {
    needle = platform::Utf8ToCp1252(c.name.toStdString());
    if (!c.nameCase) needle = LowerCp1252(needle);
  }
  bool anyHidden = false;
  const int32_t n = table.Count();
  for (int32_t i = 1; i <= n; ++i) {
    AcRecord& r = table[i];
    if (r.asteroid != k) continue;
    bool hide = false;
    if (nameOn) {
      // The whole 48-byte field, as the user sees it padded.
      const std::string_view field(r.name, kAcNameLength);
      if (c.nameCase) {
        hide = field.find(needle) == std::string_view::npos;
      } else {
        char lowered[kAcNameLength];
        std::memcpy(lowered, r.name, kAcNameLength);
        LowerCp1252InPlace(lowered, kAcNameLength);
        hide = std::string_view(lowered, kAcNameLength).find(needle) == std::string_view::npos;
      }
    }
    if (!hide && numberOn) hide = r.number < c.number1 || r.number > c.number2;
    // A NaN fails both comparisons and is hidden.
    if (!hide && c.eccentricityOn) hide = !(c.e1 <= r.elements[kE] && r.elements[kE] <= c.e2);
    if (!hide && c.magnitudeOn) {
      const float v = c.magnitudeOnH ? r.h : r.magnitude;
      hide = !(c.mag1 <= v && v <= c.mag2);
    }
    r.hidden = hide ? 1 : 0;
    anyHidden = anyHidden || hide;
  }
  if (anyHidden) return 2;
  if (nameOn || numberOn || c.eccentricityOn || c.magnitudeOn) return 3;
  return 4;
}

ACrepository::ACrepository(RepositoryDisplay* display, RecordFileIo io) : display_(display), io_(std::move(io)) {}

static_assert(std::is_trivially_copyable_v<AcRecord> && std::is_trivially_destructible_v<AcRecord>,
              "the table's blocks are raw storage");

namespace {
AcRecord* NewBlock(int32_t records) {
  return static_cast<AcRecord*>(::operator new(static_cast<size_t>(records) * sizeof(AcRecord)));
}
}  // namespace

AcRecord& ACrepository::AppendSlot() {
  if (table_.count_ >= capacity_) {
    const int32_t step = AcTable::NextBlockSize(capacity_);
    table_.blocks_.emplace_back(NewBlock(step));
    capacity_ += step;
  }
  ++table_.count_;
  return table_[table_.count_];
}

AcTableAppend::AcTableAppend(const ACrepository& repository)
    : startCount_(repository.Table().Count()),
      startCapacity_(repository.Capacity()),
      capacity_(repository.Capacity()) {}

AcRecord& AcTableAppend::At(int32_t index) {
  if (index <= startCapacity_) return head_[static_cast<size_t>(index - startCount_ - 1)];
  return blocks_[AcTable::BlockOf(index) - AcTable::BlockOf(startCapacity_ + 1)][AcTable::PlaceOf(index)];
}

AcRecord& AcTableAppend::NewSlot() {
  const int32_t index = startCount_ + Count() + 1;
  if (index <= startCapacity_) {
    head_.emplace_back();
  } else if (index > capacity_) {
    const int32_t step = AcTable::NextBlockSize(capacity_);
    blocks_.emplace_back(NewBlock(step));
    capacity_ += step;
  }
  added_.store(Count() + 1, std::memory_order_relaxed);
  return At(index);
}

void ACrepository::Commit(AcTableAppend& records) {
  const int32_t added = records.Count();
  if (table_.count_ == records.startCount_ && capacity_ == records.startCapacity_) {
    for (const AcRecord& r : records.head_) table_[++table_.count_] = r;
    for (auto& block : records.blocks_) table_.blocks_.push_back(std::move(block));
    capacity_ = records.capacity_;
    table_.count_ = records.startCount_ + added;
  } else {
    // The table changed while the records were read: they go in one by one.
    for (int32_t i = 1; i <= added; ++i) AppendSlot() = records.At(records.startCount_ + i);
  }
  records.head_.clear();
  records.blocks_.clear();
  records.capacity_ = records.startCapacity_;
  records.added_ = 0;
}

void ACrepository::IncrementTable() { AppendSlot() = AcRecord{}; }

void ACrepository::Init() {
  HasChanged = false;
  ReachObject = -1;
  IndexLed = 4;
}

void ACrepository::Progress(int message, bool busy) {
  if (display_ && display_->Visible()) display_->Progress(Messages::Text(message), busy);
}

ACrepository::ReadResult ACrepository::ReadRecords(const std::filesystem::path& path, FileStamp* opened) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::CannotOpen;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::CannotOpen;
  // The file read, not the one a save of another copy renamed over it
  // between a look at the name and the open.
  if (opened) *opened = StampOfStat<FileStamp>(st);
  Progress(582, true);
  std::vector<unsigned char> buffer(kBlockRecords * kAcRecordBytes);
  size_t held = 0;  // bytes of an incomplete record carried to the next read
  ReadResult result = ReadResult::Done;
  for (;;) {
    const long got = io_.read(fd.get(), buffer.data() + held, buffer.size() - held);
    if (got < 0) {
      if (errno == EINTR) continue;
      result = ReadResult::ReadFailed;
      break;
    }
    if (got == 0) break;  // a trailing incomplete record is ignored
    held += static_cast<size_t>(got);
    const size_t whole = held / kAcRecordBytes;
    for (size_t k = 0; k < whole; ++k) {
      DecodeRecord(buffer.data() + k * kAcRecordBytes, &AppendSlot());
    }
    const size_t rest = held - whole * kAcRecordBytes;
    std::memmove(buffer.data(), buffer.data() + whole * kAcRecordBytes, rest);
    held = rest;
  }
  Progress(583, false);
  return result;
}

void ACrepository::Load(const std::filesystem::path& path) {
  table_.Clear();
  capacity_ = 0;
  if (incompleteLoad_ == path) incompleteLoad_.clear();
  RemoveLeftTemporaries(platform::WriteTarget(path));
  stampedPath_ = path;
  stamp_ = StampOf(path);
  const ReadResult r = ReadRecords(path, &stamp_);
  if (r == ReadResult::CannotOpen || r == ReadResult::ReadFailed) {
    // Whatever was read is kept for the user to see, but the file itself
    // must survive the next save.
    incompleteLoad_ = path;
    System::ShowMessageWithText(485, PathText(path), -1);
  }
}

bool ACrepository::WriteRecords(platform::WholeFile& out) {
  std::vector<unsigned char> buffer(kBlockRecords * kAcRecordBytes);
  size_t used = 0;
  const auto flush = [&]() {
    const bool written = out.Write(buffer.data(), used);
    used = 0;
    return written;
  };
  const int32_t n = table_.Count();
  for (int32_t i = 1; i <= n; ++i) {
    const AcRecord& r = table_[i];
    if (r.inUse != 1) continue;
    EncodeRecord(r, buffer.data() + used);
    used += kAcRecordBytes;
    if (used == buffer.size() && !flush()) return false;
  }
  return flush() && out.Complete();
}

bool ACrepository::Save(const std::filesystem::path& path) {
  // The lock the copies of the program share, while this copy holds it.
  std::unique_ptr<platform::registry::FileLock> held;
  const auto failed = [&](const platform::WriteFailure& why) {
    // Let go before the box: another copy's end does not wait for the user.
    held.reset();
    // Never "saving complete" over a file that was not written.
    Progress(kSaveFailedMessage, false);
    System::ShowMessageWithText(kMsgWriting, platform::WriteFailureText(why, path), -1);
    return false;
  };
  // No lock: nothing was written, for the lock's own reason (another copy
  // holds it, or the file system refused it), which is no writing problem.
  const auto notLocked = [&] {
    const platform::registry::LockFailure failure = held->Failure();
    held.reset();
    Progress(kSaveFailedMessage, false);
    System::Show(System::ComposeLockFailure(failure, PathText(path)));
    return false;
  };
  std::error_code ec;
  // A new account's first save makes the data folder; where none can be
  // made (a file in its place), the file cannot be written, and no lock
  // beside it can be taken either: told as the write failure it is.
  if (platform::FolderFailure folder; !platform::EnsureFolderOf(path, folder))
    return failed({folder.folder, folder.error});
  // A link (the database kept elsewhere) is followed, so that it stays a
  // link, and the file keeps the mode the user gave it.
  const std::filesystem::path target = platform::WriteTarget(path);
  // Two copies of the program each keep their own table: a save that found
  // the file as this table left it, and then renamed its own over it, would
  // drop what another copy renamed there in between. The lock makes the
  // look and the rename one step; copies that link to one file share it.
  std::filesystem::path lockFile = target;
  lockFile += ".lock";
  const auto lock = [&] {
    return std::make_unique<platform::registry::FileLock>(lockFile, 0666, saveLockWait);
  };
  held = lock();
  if (!held->Held()) return notLocked();
  FileStamp now = StampOf(path);
  while (stampedPath_ == path && now.exists && now != stamp_) {
    // Asked without the lock, for the same reason.
    held.reset();
    System::MessageBox box = System::ComposeMessageWithText(kMsgChangedSinceRead, PathText(path), 0);
    box.icon = System::Icon::Question;
    box.buttons = System::Buttons::YesNo;
    if (System::Show(box) != System::Answer::Yes) return false;
    held = lock();
    if (!held->Held()) return notLocked();
    // "Yes" replaces the file the user was told of; one written again
    // meanwhile is asked about again.
    const FileStamp again = StampOf(path);
    if (again == now) break;
    now = again;
  }
  // Written whole beside the file, and the file replaced only then: on a
  // full disc the database stays as it was.
  platform::WholeFile out(path);
  out.UseSystemWrite(io_.write);
  if (!out.Open()) return failed(out.Failure());
  Progress(586, true);
  if (!WriteRecords(out)) return failed(out.Failure());

  std::filesystem::path kept;
  if (!incompleteLoad_.empty() && incompleteLoad_ == path && std::filesystem::exists(target, ec)) {
    kept = target;
    kept += ".bak";
    ::unlink(kept.c_str());
    // A second name for the old file, so that it is never missing.
    if (::link(target.c_str(), kept.c_str()) != 0 && ::rename(target.c_str(), kept.c_str()) != 0) {
      return failed({kept, errno});
    }
  }
  if (!out.Commit()) return failed(out.Failure());
  stampedPath_ = path;
  stamp_ = StampOf(path);
  held.reset();
  Progress(587, false);
  if (!kept.empty()) {
    incompleteLoad_.clear();
    System::ShowMessageWithText(5992, PathText(kept), 0);
  }
  HasChanged = false;
  return true;
}

namespace {
// Readable by those the database is readable by, and no more.
void TakeDatabaseMode(const std::filesystem::path& database, int fd) {
  struct stat mode {};
  if (::stat(database.c_str(), &mode) == 0 && S_ISREG(mode.st_mode)) ::fchmod(fd, mode.st_mode & 0777);
}
}  // namespace

std::filesystem::path ACrepository::KeepBeside(const std::filesystem::path& path) {
  const auto failed = [&](const platform::WriteFailure& why) {
    System::ShowMessageWithText(kMsgWriting, platform::WriteFailureText(why, KeptCopyName(path, 1)), -1);
    return std::filesystem::path();
  };
  // Written whole under a temporary name, then given a name of its own by
  // link(2), which never replaces a file: an earlier kept copy, or one
  // another copy of the program keeps at the same moment, stays.
  platform::WholeFile out(path);
  out.UseSystemWrite(io_.write);
  if (!out.Open()) return failed(out.Failure());
  if (!WriteRecords(out)) return failed(out.Failure());
  for (int n = 1; n <= kKeptCopyLimit; ++n) {
    const std::filesystem::path kept = KeptCopyName(path, n);
    if (io_.link(out.TemporaryName().c_str(), kept.c_str()) == 0) return kept;  // the temporary goes with `out`
    if (errno == EEXIST) continue;
    // No second name on this file system (EPERM on FAT and exFAT, ENOTSUP or
    // ENOSYS on some FUSE and SMB mounts), or some other refusal: the records
    // go into a name of their own, which an exclusive create never takes
    // from another file.
    out.Cancel();
    platform::WriteFailure why;
    const std::filesystem::path inPlace = KeepInFreeName(path, n, why);
    return inPlace.empty() ? failed(why) : inPlace;
  }
  return failed({KeptCopyName(path, kKeptCopyLimit), EEXIST});
}

std::filesystem::path ACrepository::KeepInFreeName(const std::filesystem::path& path, int from,
                                                   platform::WriteFailure& why) {
  for (int n = from; n <= kKeptCopyLimit; ++n) {
    const std::filesystem::path kept = KeptCopyName(path, n);
    // The name is taken by an exclusive create, empty; the records then
    // replace that empty file whole, as any file is written.
    Fd fd(::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      why = {kept, errno};
      return {};
    }
    TakeDatabaseMode(path, fd.get());
    ::close(fd.release());
    platform::WholeFile out(kept);
    out.UseSystemWrite(io_.write);
    if (out.Open() && WriteRecords(out) && out.Commit()) return kept;
    why = out.Failure();
    // Only the file this call created, never a copy kept before.
    ::unlink(kept.c_str());
    return {};
  }
  why = {KeptCopyName(path, kKeptCopyLimit), EEXIST};
  return {};
}

std::filesystem::path ACrepository::SaveAtEnd(const std::filesystem::path& path) {
  if (Save(path) || !System::ProgramEnding()) return {};
  const std::filesystem::path kept = KeepBeside(path);
  if (!kept.empty()) {
    System::TellWhileEnding(System::ComposeMessageWithText(kMsgKeptBeside, PathText(kept), 0));
  }
  return kept;
}

void ACrepository::Add(bool asteroid, const QString& name, int32_t number, const double elements[kElementCount],
                       float h, float g, double trajectoryStart, double trajectoryEnd, int16_t steps, int16_t unit) {
  IncrementTable();
  AcRecord& r = table_[table_.count_];
  r.inUse = 1;
  r.asteroid = asteroid ? 1 : 0;
  SetName(&r, name);
  r.number = number;
  std::copy(elements, elements + kElementCount, r.elements);
  r.h = h;
  r.g = g;
  r.magnitudeLaw = 0;
  r.magnitude = r.ra = r.dec = kNoValue;
  r.trajectoryStart = trajectoryStart;
  r.trajectoryEnd = trajectoryEnd;
  r.trajectorySteps = steps;
  r.trajectoryUnit = unit;
  ReachObject = table_.count_;
}

bool ACrepository::Pack(const std::filesystem::path& path) {
  if (!Save(path)) return false;
  Load(path);
  return true;
}

void ACrepository::UpdateFilter(int16_t kind) {
  Progress(588, true);
  IndexLed = ApplyFilter(table_, kind, FilterCriteria::FromSettings(kind));
  if (display_) display_->FilterIndicatorChanged();
  Progress(589, false);
}

}  // namespace ToolAC

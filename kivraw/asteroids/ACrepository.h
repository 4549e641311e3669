// The asteroid and comet database: AcTable, the records in memory, and
// ACrepository, the one object that owns the table and its file helvo.ac
// (loading, importing, saving, adding, packing and filtering).
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "asteroids/AcRecord.h"
#include "platform/files/WholeFile.h"

namespace ToolAC {

// Records 1 to Count(), deleted ones included. The slots live in blocks that
// never move, so a record keeps its place (and references to it stay valid)
// while the table grows.
class AcTable {
 public:
  int32_t Count() const { return count_; }
  AcRecord& operator[](int32_t index) { return Slot(index); }
  const AcRecord& operator[](int32_t index) const { return const_cast<AcTable*>(this)->Slot(index); }

 private:
  friend class ACrepository;
  friend class AcTableAppend;
  // The block and the place in it of record `index`.
  static size_t BlockOf(int32_t index) {
    return index <= kFirstBlock ? 0 : static_cast<size_t>(1 + (index - kFirstBlock - 1) / kNextBlocks);
  }
  static size_t PlaceOf(int32_t index) {
    return static_cast<size_t>(index <= kFirstBlock ? index - 1 : (index - kFirstBlock - 1) % kNextBlocks);
  }
  // The records the next block holds, after `capacity` records.
  static int32_t NextBlockSize(int32_t capacity) { return capacity == 0 ? kFirstBlock : kNextBlocks; }
  AcRecord& Slot(int32_t index) { return blocks_[BlockOf(index)][PlaceOf(index)]; }
  void Clear() {
    blocks_.clear();
    count_ = 0;
  }
  static constexpr int32_t kFirstBlock = 1000;   // the first step of the capacity
  static constexpr int32_t kNextBlocks = 60000;  // every later step
  // Blocks are raw storage: a slot is written whole (IncrementTable, or the
  // decode of a record read) before it is read, so a large load does not
  // write every record's bytes twice. AcRecord is an aggregate of plain
  // fields, so the storage holds records as soon as it is written.
  struct FreeBlock {
    void operator()(AcRecord* block) const { ::operator delete(block); }
  };
  std::vector<std::unique_ptr<AcRecord[], FreeBlock>> blocks_;
  int32_t count_ = 0;
};

class ACrepository;

// Records read for one append to a repository's table, off the window's
// thread, laid out as the table will hold them after its present records:
// the rest of its last block, then blocks of the table's own sizes. The
// repository's Commit takes those blocks over as they are, so the window's
// thread copies at most the rest of one block however many records came.
// Nothing reaches the table before Commit; dropped unused, it leaves the
// table as it was. Filled by one thread at a time.
class AcTableAppend {
 public:
  // Reads the table's count and capacity (on the window's thread).
  explicit AcTableAppend(const ACrepository& repository);
  // The slot of one more record, its bytes not set; valid until the next call.
  AcRecord& NewSlot();
  // The records so far; may be read from another thread than the one filling.
  int32_t Count() const { return added_.load(std::memory_order_relaxed); }

 private:
  friend class ACrepository;
  AcRecord& At(int32_t index);  // index as in the table

  int32_t startCount_ = 0;
  int32_t startCapacity_ = 0;
  int32_t capacity_ = 0;
  std::vector<AcRecord> head_;  // for the slots left in the table's last block
  std::vector<std::unique_ptr<AcRecord[], AcTable::FreeBlock>> blocks_;
  std::atomic<int32_t> added_{0};
};

// The status line, the visibility and the filter indicator of the tool
// window, as the repository reports its progress to them.
class RepositoryDisplay {
 public:
  virtual ~RepositoryDisplay() = default;
  // Whether the window is shown: progress texts are written only then.
  virtual bool Visible() const = 0;
  // Puts `text` in the status box and repaints it; `busy` shows the hourglass.
  virtual void Progress(const QString& text, bool busy) = 0;
  // The hourglass (true) or the default pointer.
  virtual void Busy(bool busy) = 0;
  // Puts `text` in the status box without repainting.
  virtual void SetText(const QString& text) = 0;
  // IndexLed changed (also while the window is hidden).
  virtual void FilterIndicatorChanged() = 0;
};

// How the repository reads and writes its files, replaceable to fake a
// device that fails. Each returns what read(2), write(2) and link(2) return.
struct RecordFileIo {
  std::function<long(int fd, void* buffer, size_t bytes)> read;
  std::function<long(int fd, const void* buffer, size_t bytes)> write;
  std::function<int(const char* existing, const char* name)> link;
  static RecordFileIo System();
};

// The filter of one kind, from the Ac_filter_* settings.
struct FilterCriteria {
  bool nameOn = false;
  QString name;
  bool nameCase = false;
  bool numberOn = false;  // asteroids only
  int32_t number1 = 1, number2 = 100;
  bool eccentricityOn = false;
  double e1 = 0, e2 = 1;
  bool magnitudeOn = false;
  bool magnitudeOnH = true;  // H, else the computed magnitude
  float mag1 = 0, mag2 = 15;
  static FilterCriteria FromSettings(int16_t asteroidKind);
};
// Sets the hidden flags of the records of `kind` (1 asteroids, 0 comets) and
// returns the filter indicator: 2 some hidden, 3 a criterion on but nothing
// hidden, 4 no criterion on.
int16_t ApplyFilter(AcTable& table, int16_t kind, const FilterCriteria& criteria);

class ACrepository {
 public:
  explicit ACrepository(RepositoryDisplay* display = nullptr, RecordFileIo io = RecordFileIo::System());

  AcTable& Table() { return table_; }
  const AcTable& Table() const { return table_; }
  int32_t Capacity() const { return capacity_; }

  // One more record at index Count(), all fields as AcRecord's defaults
  // leave them; the capacity grows by 1000 the first time, then by 60000.
  void IncrementTable();

  bool HasChanged = false;
  // The record the tool list selects when it is next built; -1 none.
  int32_t ReachObject = -1;
  // The filter indicator: 2, 3 or 4 (see ApplyFilter).
  int16_t IndexLed = 4;

  void Init();
  // Replaces the table by the records of `path`. A missing file gives an
  // empty table silently; a file that cannot be opened or read completely
  // is reported (485), and the next Save to that path keeps it as ".bak".
  void Load(const std::filesystem::path& path);
  // Appends the records read into `records` (on the window's thread); the
  // blocks are taken over, `records` is left empty.
  void Commit(AcTableAppend& records);
  // Writes the records in use as the whole of `path` (platform::WholeFile),
  // then clears HasChanged. On failure (a full disc too) the old file is left
  // as it was, HasChanged too, the writing message (5991) is shown with the
  // file and the system's reason, and the result is false. A symbolic link is followed and the file keeps its mode. When
  // the file changed since this table read or wrote it (another copy of the
  // program saved it), the user is asked first; "No" leaves it and gives
  // false. Temporaries of earlier saves cut short are removed (Load too).
  // The check of the file and its replacement are one step for every copy
  // of the program: they hold the lock file "<file>.lock" beside the file
  // (beside a link's target) meanwhile, waiting for another copy's save at
  // most saveLockWait (the wait shown as System::LockWaitBox shows it; then
  // a failure); the question is asked without it. A lock not taken is told
  // as such (System::ComposeLockFailure), never as a writing problem.
  bool Save(const std::filesystem::path& path);
  // Writes the records in use to a new file beside `path` that no later
  // keep or save replaces: "<path>.unsaved", else the first free of
  // "<path>.unsaved-2", "-3" and so on (KeptCopyName). The file appears
  // whole or not at all where the file system gives a file a second name
  // (link(2)); where it refuses (FAT, exFAT, many FUSE and SMB mounts) the
  // free name is created exclusively, empty, and then replaced whole, and
  // removed again when the write fails. Another file is never replaced.
  // Returns it, or an empty path (told, 5991 with the file and the system's
  // reason) when none could be written. The table,
  // HasChanged and `path` stay as they are. A missing folder is made.
  std::filesystem::path KeepBeside(const std::filesystem::path& path);
  // The save of the program's end once saving was chosen: Save of `path`;
  // when that writes nothing while the program ends by itself (another copy
  // wrote the file since it was read, a full disc), the changes are kept
  // beside it (KeepBeside) and that is told on the standard error (6037).
  // Returns the kept file, else an empty path.
  std::filesystem::path SaveAtEnd(const std::filesystem::path& path);
  // How long a save waits for another copy of the program saving the same
  // file: a save of the largest databases takes seconds.
  static constexpr std::chrono::milliseconds kSaveLockWait{30000};
  std::chrono::milliseconds saveLockWait = kSaveLockWait;
  void Add(bool asteroid, const QString& name, int32_t number, const double elements[kElementCount], float h,
           float g, double trajectoryStart, double trajectoryEnd, int16_t steps, int16_t unit);
  // Save then, only when the save succeeded, Load of `path`: deleted records
  // go and the others take the indices 1 to n in their order. False (the
  // table as it was) when the save failed.
  bool Pack(const std::filesystem::path& path);
  // Hidden flags and IndexLed for `kind` (1 asteroids, 0 comets).
  void UpdateFilter(int16_t kind);

  void SetDisplay(RepositoryDisplay* display) { display_ = display; }

 private:
  // The file as this table last read or wrote it, to notice another writer.
  struct FileStamp {
    bool exists = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const std::filesystem::path& path);

  // The slot of one more record, its bytes not set.
  AcRecord& AppendSlot();
  enum class ReadResult { Missing, CannotOpen, ReadFailed, Done };
  // Reads the records of `path` after the present ones; `opened` gets the
  // file as it was opened (it stays as it is when none was).
  ReadResult ReadRecords(const std::filesystem::path& path, FileStamp* opened = nullptr);
  // Writes the records in use to `out` and completes it (synced and closed);
  // false, with out.Failure(), when any step fails.
  bool WriteRecords(platform::WholeFile& out);
  // KeepBeside where hard links are refused: the first free kept copy name
  // from the n-th on, created exclusively; empty, with `why`, when none was
  // written.
  std::filesystem::path KeepInFreeName(const std::filesystem::path& path, int from, platform::WriteFailure& why);
  void Progress(int message, bool busy);

  AcTable table_;
  int32_t capacity_ = 0;
  RepositoryDisplay* display_ = nullptr;
  RecordFileIo io_;
  // A file that could not be read completely: its first save keeps a copy.
  std::filesystem::path incompleteLoad_;
  std::filesystem::path stampedPath_;
  FileStamp stamp_;
};

// The name of the n-th kept copy of `database` (n from 1):
// "<database>.unsaved", then "<database>.unsaved-<n>".
std::filesystem::path KeptCopyName(const std::filesystem::path& database, int n);
// The kept copies of `database` there are, regular files named as
// KeptCopyName names them, in the order of n.
std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& database);

}  // namespace ToolAC

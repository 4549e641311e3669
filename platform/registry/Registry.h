// A file-backed stand-in for the two registry hives the program uses.
//
// Each hive (HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT) is one file under the
// root folder ("HKEY_LOCAL_MACHINE.hive", "HKEY_CLASSES_ROOT.hive"), readable
// and writable by the user only. Key paths use backslashes; key paths and
// value names are compared without regard to ASCII case, as Windows does, and
// keep the case they were created with. Every change rereads the hive, applies
// itself and replaces the file atomically (temporary file + rename) under an
// advisory lock, so two running programs never leave a half-written or mixed
// file: the one that writes last wins, value by value.
//
// Hive file format (the store's own, also used for saved keys; integers are
// little-endian):
//   8 bytes  magic "KVRHIVE1"
//   u32      number of keys K (0 for a saved key, see below)
//   K times: u32 length, key path bytes, u32 number of values V,
//            V times: u32 name length, name bytes, u32 type, u32 data length, data bytes
//   u32      CRC-32 (IEEE 802.3) of every byte before it
// A saved key (SaveKey) is the same with one key whose path is empty: its
// values only. Files that are too short, carry another magic, claim lengths
// beyond the end or fail the checksum are refused.
#pragma once

#include <cstdint>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/paths/Folders.h"
#include "platform/registry/FileLock.h"

namespace platform::registry {

enum class Hive { LocalMachine, ClassesRoot };

// Value types, numbered as the Windows registry numbers them.
constexpr uint32_t kTypeString = 1;  // REG_SZ: text without its closing NUL
constexpr uint32_t kTypeBinary = 3;  // REG_BINARY
constexpr uint32_t kTypeDword = 4;   // REG_DWORD: 4 bytes little-endian

struct Value {
  std::string name;
  uint32_t type = kTypeString;
  std::string data;
};

// Result of the operations that can fail. NotLocked: the hive's lock could
// not be taken (Store::LastLockFailure says why), nothing was written.
enum class Status { Ok, NotFound, HasSubkeys, IoError, BadFile, NotLocked };

// How long a change waits for another program changing the same hive: a
// change takes milliseconds, so a holder that keeps it this long hangs.
inline constexpr std::chrono::milliseconds kHiveLockWait{30000};

class Store {
 public:
  // `root` is created (user-only) at the first write.
  explicit Store(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }

  bool KeyExists(Hive hive, std::string_view key) const;
  // The value named `name` (any case) of the key; nothing when the key or the
  // value is missing or the hive file cannot be read.
  std::optional<Value> QueryValue(Hive hive, std::string_view key, std::string_view name) const;
  // Every value of the key in the order they were first set; empty when missing.
  std::vector<Value> Values(Hive hive, std::string_view key) const;

  // Creates the key (and the keys above it) when missing.
  Status CreateKey(Hive hive, std::string_view key);
  // Creates the key when missing and sets every value in one atomic write.
  // A value whose name matches an existing one (any case) replaces its type
  // and data and keeps its stored name.
  Status SetValues(Hive hive, std::string_view key, const std::vector<Value>& values);
  Status SetValue(Hive hive, std::string_view key, const Value& value);
  // Creates the key when missing and sets the values `choose` picks from
  // the key's values as they are at that moment, in one atomic write under
  // the hive's lock: no other program's change comes between the reading
  // and the writing. Set as SetValues sets them.
  Status SetValuesChosen(Hive hive, std::string_view key,
                         const std::function<std::vector<Value>(const std::vector<Value>& now)>& choose);
  // Removes the key with its values. Only the last key of the path goes; a
  // key that has subkeys is refused (HasSubkeys), a missing one is NotFound.
  Status DeleteKey(Hive hive, std::string_view key);

  // Writes the values of the key to `file` (format above) through a
  // temporary file and a rename, so an existing file is only replaced by a
  // complete one. NotFound when the key does not exist.
  Status SaveKey(Hive hive, std::string_view key, const std::filesystem::path& file) const;
  // Replaces every value of the key (created when missing) by those of a
  // saved key. A file that is missing (NotFound), unreadable (IoError) or not
  // a complete saved key (BadFile) leaves the key untouched.
  Status RestoreKey(Hive hive, std::string_view key, const std::filesystem::path& file);

  // Why the last change (CreateKey, SetValues, SetValue, DeleteKey,
  // RestoreKey) could not take the hive's lock: Kind::None once it took it.
  const LockFailure& LastLockFailure() const { return lastLock_; }
  // Why the last change could not make the store's folder (the folder that
  // failed and the system's error); error 0 once the folder was there.
  const FolderFailure& LastFolderFailure() const { return lastFolder_; }
  // The system's error of the last change's failed write of its hive; 0
  // when it wrote or failed before writing.
  int LastWriteError() const { return lastWriteError_; }
  // The system's error of the last SaveKey's failed write; 0 when it wrote.
  int LastSaveError() const { return lastSaveError_; }

  // The file that holds `hive`.
  std::filesystem::path HiveFile(Hive hive) const;

 private:
  std::filesystem::path root_;
  LockFailure lastLock_;
  FolderFailure lastFolder_;
  int lastWriteError_ = 0;
  mutable int lastSaveError_ = 0;
};

// Serialisation of the format above, for tests and tools.
struct KeyRecord {
  std::string path;
  std::vector<Value> values;
};
std::string EncodeHive(const std::vector<KeyRecord>& keys);
// Nothing when the bytes are not a complete, checksummed hive.
std::optional<std::vector<KeyRecord>> DecodeHive(std::string_view bytes);
uint32_t Crc32(std::string_view bytes);

}  // namespace platform::registry

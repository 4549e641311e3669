/*
 * Serves each registry query by decoding a whole hive file into memory and searching it; nothing
 * is cached between calls. Every change goes through ModifyHive, which prepares the folder, takes
 * the lock, loads the hive, runs the caller's lambda on the image and writes the encoded result
 * back only if the lambda returned Ok. The order matters: loading before the lock is held could
 * overwrite another program's change. Failure details land in the Store's members as the steps
 * run. EncodeHive and DecodeHive must stay mirror images, because hives and saved keys both pass
 * through them.
 */
#include "platform/registry/Registry.h"

#include "platform/files/WholeFile.h"
#include "platform/registry/FileLock.h"
#include "platform/paths/Folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace platform::registry {
namespace {

constexpr std::string_view kMagic = "KVRHIVE1";

// Folds ASCII letters only, whatever the locale; any other byte, such as part of a UTF-8 sequence,
// has to match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Key paths compare without case and without leading, trailing or doubled
// backslashes.
std::string NormalisedKey(std::string_view key) {
  // A backslash is kept only after a character that is not one, which drops leading and doubled
  // ones; at most one can then trail, and it is popped at the end. So "\Software\\App\" becomes
  // "Software\App". Case is kept for storage, and SameName ignores it when comparing.
  std::string out;
  for (char c : key) {
    if (c == '\\') {
      if (!out.empty() && out.back() != '\\') out.push_back('\\');
    } else {
      out.push_back(c);
    }
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// Lowest byte first, whatever the machine's byte order: 0x0102 is written as 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A cursor over bytes it does not own, so the underlying buffer must outlive it. pos_ never passes
// the end, which keeps the subtraction in the length checks from wrapping; a failed read leaves
// pos_ where it was.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool U32(uint32_t& v) {
    if (bytes_.size() - pos_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Bytes(uint32_t n, std::string& out) {
    // Compares against what is left instead of computing pos_ + n, so a huge length from a damaged
    // file cannot overflow its way past the check.
    if (bytes_.size() - pos_ < n) return false;
    out.assign(bytes_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

// An empty file gives an empty string, not a failure; DecodeHive then refuses it as too short.
std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The keys of one hive. A missing hive file is an empty hive; a damaged one
// is reported so that a write never replaces it with less than it held.
struct HiveImage {
  bool ok = true;
  std::vector<KeyRecord> keys;

  KeyRecord* Find(std::string_view key) {
    std::string wanted = NormalisedKey(key);
    for (auto& k : keys)
      if (SameName(k.path, wanted)) return &k;
    return nullptr;
  }
  // For "A\B\C" this adds "A" and "A\B" where missing, then finds or adds the full path. The
  // returned reference points into the vector, so adding or removing keys afterwards can
  // invalidate it.
  KeyRecord& Create(std::string_view key) {
    std::string wanted = NormalisedKey(key);
    // The keys above it exist too, as on Windows.
    for (size_t pos = wanted.find('\\'); pos != std::string::npos; pos = wanted.find('\\', pos + 1))
      if (!Find(wanted.substr(0, pos))) keys.push_back({wanted.substr(0, pos), {}});
    if (KeyRecord* k = Find(wanted)) return *k;
    keys.push_back({wanted, {}});
    return keys.back();
  }
  bool HasSubkeys(std::string_view key) {
    // The closing backslash keeps siblings apart: with "App" the prefix is "App\", which matches
    // "App\Data" but not "Apple".
    std::string prefix = NormalisedKey(key) + "\\";
    for (auto& k : keys)
      if (k.path.size() > prefix.size() && SameName(std::string_view(k.path).substr(0, prefix.size()), prefix))
        return true;
    return false;
  }
};

HiveImage LoadHive(const std::filesystem::path& file) {
  HiveImage image;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return image;
  auto bytes = ReadWhole(file);
  if (!bytes) {
    image.ok = false;
    return image;
  }
  auto keys = DecodeHive(*bytes);
  if (!keys) {
    image.ok = false;
    return image;
  }
  image.keys = std::move(*keys);
  return image;
}

// Values are applied one after another, so when a list names the same value twice, the later one
// wins.
void SetInto(KeyRecord& key, const Value& value) {
  for (auto& v : key.values) {
    if (SameName(v.name, value.name)) {
      v.type = value.type;
      v.data = value.data;
      return;
    }
  }
  key.values.push_back(value);
}

// What a change of a hive tells when it fails: the lock's failure, the
// folder that could not be made, the system's error of a failed write.
struct ChangeFailure {
  LockFailure& lock;
  FolderFailure& folder;
  int& writeError;
};

template <typename Change>
Status ModifyHive(const std::filesystem::path& root, const std::filesystem::path& file, ChangeFailure failure,
                  Change change) {
  failure.lock = {};
  failure.folder = {};
  failure.writeError = 0;
  // On a new account the folder is made here; a file in its place or a home
  // that cannot be written is told as such, not as a lock file missing.
  if (!EnsurePrivateFolder(root, failure.folder)) return Status::IoError;
  std::error_code ec;
  // Replaces the mode instead of adding to it, so a folder that existed before with group or other
  // rights loses them.
  std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  // For the read-modify-write: a hive's lock file beside it.
  FileLock lock(file.string() + ".lock", 0600, kHiveLockWait);
  failure.lock = lock.Failure();
  if (!lock.Held()) return Status::NotLocked;
  HiveImage image = LoadHive(file);
  // Stopping here keeps a damaged hive on disk as it is; going on would write back an image with
  // none of its keys.
  if (!image.ok) return Status::BadFile;
  Status status = change(image);
  // A refused change, such as deleting a missing key, returns before the write and leaves the file
  // unchanged.
  if (status != Status::Ok) return status;
  // The store stands in for the user's own registry: its folder and its
  // hives are the user's alone, as the folder's mode above says.
  if (WriteWholeFile(file, EncodeHive(image.keys), nullptr, FileAccess::UserOnly)) return Status::Ok;
  // Copied at once, because closing the lock file on return may change errno.
  failure.writeError = errno;
  return Status::IoError;
}

}  // namespace

// Table-driven CRC-32, one table lookup per byte; the table is built on the first call.
// "123456789" gives 0xCBF43926, and empty input gives 0.
uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Each of the eight rounds shifts out one bit and mixes in the reflected polynomial when
      // that bit was 1.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string EncodeHive(const std::vector<KeyRecord>& keys) {
  std::string out(kMagic);
  PutU32(out, static_cast<uint32_t>(keys.size()));
  for (const auto& key : keys) {
    PutU32(out, static_cast<uint32_t>(key.path.size()));
    out += key.path;
    PutU32(out, static_cast<uint32_t>(key.values.size()));
    for (const auto& v : key.values) {
      PutU32(out, static_cast<uint32_t>(v.name.size()));
      out += v.name;
      PutU32(out, v.type);
      PutU32(out, static_cast<uint32_t>(v.data.size()));
      out += v.data;
    }
  }
  // The checksum is computed before PutU32 appends to the string, so it covers the magic and all
  // records but not itself.
  PutU32(out, Crc32(out));
  return out;
}

std::optional<std::vector<KeyRecord>> DecodeHive(std::string_view bytes) {
  // The minimum is 16 bytes: 8 of magic, 4 of key count and 4 of checksum, exactly what EncodeHive
  // gives for no keys. It also keeps the size - 4 below from wrapping.
  if (bytes.size() < kMagic.size() + 8 || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader tail(bytes.substr(bytes.size() - 4));
  uint32_t crc = 0;
  if (!tail.U32(crc) || crc != Crc32(body)) return std::nullopt;
  Reader in(body.substr(kMagic.size()));
  uint32_t keyCount = 0;
  if (!in.U32(keyCount)) return std::nullopt;
  std::vector<KeyRecord> keys;
  // Nothing is reserved from keyCount: an inflated count fails at the first record that is not
  // there instead of asking for a huge allocation.
  for (uint32_t k = 0; k < keyCount; ++k) {
    KeyRecord key;
    uint32_t len = 0, valueCount = 0;
    if (!in.U32(len) || !in.Bytes(len, key.path) || !in.U32(valueCount)) return std::nullopt;
    for (uint32_t i = 0; i < valueCount; ++i) {
      Value v;
      uint32_t dataLen = 0;
      if (!in.U32(len) || !in.Bytes(len, v.name) || !in.U32(v.type) || !in.U32(dataLen) ||
          !in.Bytes(dataLen, v.data))
        return std::nullopt;
      key.values.push_back(std::move(v));
    }
    keys.push_back(std::move(key));
  }
  // Bytes left over after the counted records mean the counts and the content disagree, even
  // though the checksum matched.
  if (!in.AtEnd()) return std::nullopt;
  return keys;
}

Store::Store(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path Store::HiveFile(Hive hive) const {
  return root_ / (hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE.hive" : "HKEY_CLASSES_ROOT.hive");
}

// Reads without the lock, which works because a hive is replaced by a rename: the reader gets the
// old file or the new one whole. An unreadable hive loads with no keys, so the answer is then
// false.
bool Store::KeyExists(Hive hive, std::string_view key) const {
  HiveImage image = LoadHive(HiveFile(hive));
  return image.Find(key) != nullptr;
}

std::optional<Value> Store::QueryValue(Hive hive, std::string_view key, std::string_view name) const {
  HiveImage image = LoadHive(HiveFile(hive));
  KeyRecord* k = image.Find(key);
  if (!k) return std::nullopt;
  for (auto& v : k->values)
    if (SameName(v.name, name)) return v;
  return std::nullopt;
}

std::vector<Value> Store::Values(Hive hive, std::string_view key) const {
  HiveImage image = LoadHive(HiveFile(hive));
  KeyRecord* k = image.Find(key);
  return k ? k->values : std::vector<Value>{};
}

// The hive is written again even when the key already exists.
Status Store::CreateKey(Hive hive, std::string_view key) {
  return ModifyHive(root_, HiveFile(hive), {lastLock_, lastFolder_, lastWriteError_}, [&](HiveImage& image) {
    image.Create(key);
    return Status::Ok;
  });
}

Status Store::SetValues(Hive hive, std::string_view key, const std::vector<Value>& values) {
  return ModifyHive(root_, HiveFile(hive), {lastLock_, lastFolder_, lastWriteError_}, [&](HiveImage& image) {
    KeyRecord& k = image.Create(key);
    for (const auto& v : values) SetInto(k, v);
    return Status::Ok;
  });
}

Status Store::SetValuesChosen(Hive hive, std::string_view key,
                              const std::function<std::vector<Value>(const std::vector<Value>& now)>& choose) {
  return ModifyHive(root_, HiveFile(hive), {lastLock_, lastFolder_, lastWriteError_}, [&](HiveImage& image) {
    KeyRecord& k = image.Create(key);
    // choose runs while the hive's lock is held, so it should be quick and must not change the
    // same hive through a Store: that call would wait for the lock held here. Its result is a
    // separate vector, complete before SetInto alters k.values.
    for (const auto& v : choose(k.values)) SetInto(k, v);
    return Status::Ok;
  });
}

Status Store::SetValue(Hive hive, std::string_view key, const Value& value) {
  return SetValues(hive, key, {value});
}

Status Store::DeleteKey(Hive hive, std::string_view key) {
  return ModifyHive(root_, HiveFile(hive), {lastLock_, lastFolder_, lastWriteError_}, [&](HiveImage& image) {
    KeyRecord* k = image.Find(key);
    if (!k) return Status::NotFound;
    if (image.HasSubkeys(key)) return Status::HasSubkeys;
    // Turns the pointer from Find into an index; it is still valid because HasSubkeys only reads
    // the vector.
    image.keys.erase(image.keys.begin() + (k - image.keys.data()));
    return Status::Ok;
  });
}

Status Store::SaveKey(Hive hive, std::string_view key, const std::filesystem::path& file) const {
  HiveImage image = LoadHive(HiveFile(hive));
  if (!image.ok) return Status::BadFile;
  KeyRecord* k = image.Find(key);
  if (!k) return Status::NotFound;
  std::string bytes = EncodeHive({KeyRecord{"", k->values}});
  lastSaveError_ = 0;
  if (WriteWholeFile(file, bytes)) return Status::Ok;
  lastSaveError_ = errno;
  return Status::IoError;
}

Status Store::RestoreKey(Hive hive, std::string_view key, const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return Status::NotFound;
  auto bytes = ReadWhole(file);
  if (!bytes) return Status::IoError;
  auto saved = DecodeHive(*bytes);
  // A whole hive file decodes too, but its keys carry paths; requiring one key with an empty path
  // accepts only what SaveKey writes. All these checks come before ModifyHive, so a bad file never
  // touches the lock or the hive.
  if (!saved || saved->size() != 1 || !(*saved)[0].path.empty()) return Status::BadFile;
  return ModifyHive(root_, HiveFile(hive), {lastLock_, lastFolder_, lastWriteError_}, [&](HiveImage& image) {
    KeyRecord& k = image.Create(key);
    // Assigns the list instead of merging through SetInto, so values absent from the saved key
    // disappear.
    k.values = (*saved)[0].values;
    return Status::Ok;
  });
}

}  // namespace platform::registry

/*
 * Reads a compiled catalogue through a cursor held inside the file's size. Open records that size,
 * and the typed reads all go through ReadBytes, which checks what is left and moves position_ on.
 * ReadHeader rewinds, fills the public header members and leaves the cursor behind them; Seek then
 * reaches records and description blocks. Open must succeed before any other read or seek, since
 * they use file_ without testing it.
 */
#include "usercat/compiled.h"

#include <cstring>
#include <sys/stat.h>

#include "bytes.h"
#include "filelookup.h"
#include "orbits/numtext.h"

namespace helvo {

CompiledFile::~CompiledFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool CompiledFile::Open(const std::string& path) {
  const std::string resolved = ResolveFullPath(path);
  if (resolved.empty()) return false;
  file_ = std::fopen(resolved.c_str(), "rb");
  if (file_ == nullptr) return false;
  struct stat info {};
  // Only a regular file has a size that can bound the reads. On failure file_ stays set and the
  // destructor closes it.
  if (::fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size_ = info.st_size;
  position_ = 0;
  return true;
}

bool CompiledFile::Seek(int64_t offset) {
  // The end itself is a valid place, where only a read of zero bytes succeeds.
  if (offset < 0 || offset > size_) return false;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
  position_ = offset;
  return true;
}

bool CompiledFile::ReadBytes(void* destination, int64_t count) {
  // Compared with the bytes left, so a huge count cannot overflow a sum: at position 98 of 100, a
  // count of 2 passes and 4 is refused.
  if (count < 0 || count > size_ - position_) return false;
  if (count == 0) return true;
  if (std::fread(destination, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count)) {
    return false;
  }
  position_ += count;
  return true;
}

bool CompiledFile::ReadI16(int16_t* value) {
  unsigned char b[2];
  if (!ReadBytes(b, 2)) return false;
  *value = GetI16(b);
  return true;
}

bool CompiledFile::ReadI32(int32_t* value) {
  unsigned char b[4];
  if (!ReadBytes(b, 4)) return false;
  *value = GetI32(b);
  return true;
}

bool CompiledFile::ReadF64(double* value) {
  unsigned char b[8];
  if (!ReadBytes(b, 8)) return false;
  *value = GetF64(b);
  return true;
}

bool CompiledFile::ReadRecord(CompiledRecord* r) {
  unsigned char b[kCompiledRecordSize];
  if (!ReadBytes(b, kCompiledRecordSize)) return false;
  r->ra = GetF32(b);
  r->dec = GetF32(b + 4);
  r->major = GetF32(b + 8);
  r->minor = GetF32(b + 12);
  r->positionAngle = GetI16(b + 16);
  // The magnitude ends at byte 21; bytes 22 to 25 are passed over, and the description's four
  // bytes from 27 complete the 31.
  r->magnitude = GetF32(b + 18);
  r->spectral = b[26];
  r->description = GetI32(b + 27);
  return true;
}

bool CompiledFile::ReadValue(int16_t type, std::string* text, bool* hasValue) {
  *hasValue = true;
  switch (type) {
    case 1: {
      int16_t v = 0;
      if (!ReadI16(&v)) return false;
      *text = std::to_string(v);
      return true;
    }
    case 2: {
      double v = 0;
      if (!ReadF64(&v)) return false;
      *text = FixedText(v, 6);
      return true;
    }
    case 3: {
      int16_t length = 0;
      if (!ReadI16(&length) || length < 0) return false;
      text->assign(static_cast<size_t>(length), '\0');
      if (!ReadBytes(text->data(), length)) return false;
      // The cursor has already passed the full stored length, so a cut text does not shift the
      // next value.
      text->resize(std::strlen(text->c_str()));  // as "%s" shows it: up to a zero byte
      return true;
    }
    case 4: {
      int32_t v = 0;
      if (!ReadI32(&v)) return false;
      *text = std::to_string(v);
      return true;
    }
    default:
      *hasValue = false;
      text->clear();
      return true;
  }
}

bool CompiledFile::ReadHeader() {
  unsigned char head[2];
  if (!Seek(0) || !ReadBytes(head, 2)) return false;
  version_ = (head[0] == 0 && (head[1] == 1 || head[1] == 2)) ? head[1] : 0;
  int16_t length = 0;
  if (!ReadI16(&length) || length < 0) return false;
  title_.assign(static_cast<size_t>(length), '\0');
  if (!ReadBytes(title_.data(), length)) return false;
  // The title's bytes had to be read even so, because the fields behind them follow directly.
  if (version_ == 0) title_.clear();
  if (!ReadI16(&layout_) || !ReadI16(&type_) || !ReadI32(&count_) || !ReadI16(&fieldCount_) ||
      !ReadI16(&nameField_)) {
    return false;
  }
  if (count_ < 0) return false;
  prefix_.clear();
  if (version_ == 2) {
    char prefix[64];
    if (!ReadBytes(prefix, sizeof prefix)) return false;
    // A prefix may fill all 64 bytes with no closing zero, so the length is bounded.
    prefix_.assign(prefix, strnlen(prefix, sizeof prefix));
  }
  fields_.clear();
  for (int i = 0; i < fieldCount_; ++i) {
    FieldDescriptor field;
    int16_t nameLength = 0;
    if (!ReadI16(&nameLength) || nameLength < 0) return false;
    field.name.assign(static_cast<size_t>(nameLength), '\0');
    if (!ReadBytes(field.name.data(), nameLength) || !ReadI16(&field.type)) return false;
    field.name.resize(std::strlen(field.name.c_str()));
    fields_.push_back(field);
  }
  if (!ReadI32(&descriptions_)) return false;
  // Taken before the zone table: in a zoned file this is the table's first byte, otherwise the
  // first record's.
  dataStart_ = position_;
  if (zoned()) {
    for (int32_t& table : zoneTables_) {
      if (!ReadI32(&table)) return false;
    }
  } else if (static_cast<int64_t>(count_) * kCompiledRecordSize > size_ - dataStart_) {
    return false;  // more records announced than the file holds
  }
  return true;
}

}  // namespace helvo

// Compiled user catalogues: header, field descriptors, 31-byte position
// records, optional zones of the sky and description blocks. Every length,
// count and offset read from the file is checked against the file's size
// before it is used.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace helvo {

constexpr int kCompiledRecordSize = 31;
constexpr int kMaxDescriptionFields = 64;

struct FieldDescriptor {
  std::string name;
  int16_t type = 0;  // 1 int16, 2 float64, 3 text, 4 int32; other: no value
};

struct CompiledRecord {
  float ra, dec;         // radians
  float major, minor;    // minutes of arc, -1 none
  int16_t positionAngle; // degrees, -1 none
  float magnitude;
  uint8_t spectral;
  int32_t description;   // file offset of the description block
};

// Reads a compiled catalogue with bounds checks; every read reports failure
// instead of running past the file.
class CompiledFile {
 public:
  CompiledFile() = default;
  ~CompiledFile();
  CompiledFile(const CompiledFile&) = delete;
  CompiledFile& operator=(const CompiledFile&) = delete;

  // false when the file is missing or cannot be opened.
  bool Open(const std::string& path);
  // Reads the header up to and including D (and, zoned, the zone table
  // offsets). false on a short read or a length that does not fit.
  bool ReadHeader();

  bool Seek(int64_t offset);
  bool ReadBytes(void* destination, int64_t count);
  bool Skip(int64_t count) { return Seek(position_ + count); }
  bool ReadI16(int16_t* value);
  bool ReadI32(int32_t* value);
  bool ReadF64(double* value);
  bool ReadRecord(CompiledRecord* record);
  // A value of the descriptor's type formatted as the description shows it
  // ("%d", "%f", "%s", "%ld"); false on a short read. Types without a value
  // give an empty text and *hasValue false.
  bool ReadValue(int16_t type, std::string* text, bool* hasValue);

  int64_t size() const { return size_; }
  int64_t position() const { return position_; }
  bool zoned() const { return layout_ == 2 || layout_ == 3; }

  int version_ = 0;
  std::string title_;
  int16_t layout_ = 0;
  int16_t type_ = 0;
  int32_t count_ = 0;
  int16_t fieldCount_ = 0;
  int16_t nameField_ = 0;
  std::string prefix_;
  std::vector<FieldDescriptor> fields_;
  int32_t descriptions_ = 0;  // D
  int64_t dataStart_ = 0;     // first byte after D's field
  int32_t zoneTables_[24] = {};

 private:
  std::FILE* file_ = nullptr;
  int64_t size_ = 0;
  int64_t position_ = 0;
};

}  // namespace helvo

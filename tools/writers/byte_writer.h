// Little-endian byte building for the writers, and the atomic file write
// (temporary file + rename) that every writer ends with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace writers {

class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void U16(uint16_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U32(uint32_t v);
  void I32BE(int32_t v);
  void F32(float v);
  void F64(double v);
  // Exactly `width` bytes: the text cut to width, padded with zeros.
  void Text(std::string_view text, size_t width);
  void Raw(const void* data, size_t size);
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }
  // Overwrites 4 bytes at `offset` (for tables of offsets filled in later).
  void PatchU32(size_t offset, uint32_t v);

 private:
  std::vector<uint8_t> bytes_;
};

// Writes the bytes to `path` through a temporary file in the same folder and
// a rename; returns false (and leaves any old file) when anything fails.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace writers

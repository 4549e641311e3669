/*
 * Builds binary data by appending to one growing vector, low byte first except in I32BE, and puts
 * finished bytes on disk. PatchU32 is the exception to appending: it rewrites bytes already there.
 * WriteFileAtomic takes a plain vector, so it also serves data built without ByteWriter.
 */
#include "byte_writer.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace writers {

void ByteWriter::U16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::I32BE(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 3; i >= 0; --i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void ByteWriter::F32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  U32(bits);
}

void ByteWriter::F64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  U32(static_cast<uint32_t>(bits));
  U32(static_cast<uint32_t>(bits >> 32));
}

void ByteWriter::Text(std::string_view text, size_t width) {
  const size_t n = text.size() < width ? text.size() : width;
  bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  Zeros(width - n);
}

void ByteWriter::Raw(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

// The four bytes must already exist; at() throws std::out_of_range otherwise.
void ByteWriter::PatchU32(size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The process id keeps two processes writing the same path from sharing a temporary file.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered data, so a full disk may show up only here; the result must be
  // checked before the rename replaces the old file.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace writers

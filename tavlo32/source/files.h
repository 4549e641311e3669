// File and byte helpers shared by the exports of tavlo32.
//
// Output files are written to a temporary file beside the target and renamed
// over it only once everything is written, so a failed export never leaves a
// half-written image where a good one was. The handle is a plain struct with
// free functions (no destructor) because the JPEG writer keeps one in static
// state across libjpeg's longjmp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tavlo32.h"

namespace tavlo {

// True when a 128-byte record field holds a terminated path that is not
// empty; a path that does not fit is refused rather than cut.
bool PathFits(const char* field);

// The path an export works on: `beside` when the caller handed one beside
// the record (any length the system takes), else the record's field when it
// holds a terminated path; null when neither is usable.
const char* ChosenPath(const char* beside, const char* field);

// The system's reason (errno) of the last output file an export could not
// create or write; each export that writes files clears it first.
void ClearFileError();
void NoteFileError(int error);
int LastFileError();
// As NoteFileError, for a folder that takes no new file: the file itself may
// be writable, the folder is the one to change.
void NoteFolderRefusal(int error);
bool LastFailureWasFolder();

// Number of pixels of a width x height image; 0 when either size is below 1,
// so that a bad size never reaches a buffer.
size_t PixelCount(int width, int height);

// True when both sizes are at least 1: a reader refuses anything else rather
// than report success for an image of no pixels.
inline bool SizeFits(int width, int height) { return width >= 1 && height >= 1; }

inline uint16_t GetU16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t GetI16(const unsigned char* p) { return static_cast<int16_t>(GetU16(p)); }
inline void PutU16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutI16(unsigned char* p, int16_t v) { PutU16(p, static_cast<uint16_t>(v)); }
inline void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

constexpr size_t kMaxOutPath = 4096;

// An output file on its way to its final path.
struct OutFile {
  FILE* file;
  char finalPath[kMaxOutPath];
  char tempPath[kMaxOutPath + 16];
};

// Creates the temporary file in the folder of `path`; false when the path is
// too long or the file cannot be created (nothing is left behind then). A
// symbolic link is followed: the file it names is replaced and the link
// stays. The new file keeps the mode of the file it replaces; a file the
// user may not write is refused (EACCES), left as it was.
// Temporary files of earlier writes that were cut short (a kill, a full
// disc) in that folder are removed first.
bool OutOpen(OutFile* out, const char* path);
// Writes all `size` bytes; false on a short write.
bool OutWrite(OutFile* out, const void* data, size_t size);
// Flushes, closes and renames over the final path; false (temporary file
// removed) when any of it fails.
bool OutCommit(OutFile* out);
// Closes and removes the temporary file; harmless on a closed handle.
void OutDiscard(OutFile* out);

// Scope guard for exports without longjmp: discards unless committed.
class OutFileGuard {
 public:
  OutFileGuard() { out_.file = nullptr; }
  ~OutFileGuard() { OutDiscard(&out_); }
  OutFileGuard(const OutFileGuard&) = delete;
  OutFileGuard& operator=(const OutFileGuard&) = delete;
  OutFile* get() { return &out_; }

 private:
  OutFile out_;
};

// Closes a FILE* opened for reading when the scope ends.
class InFile {
 public:
  explicit InFile(const char* path) : file_(path != nullptr ? std::fopen(path, "rb") : nullptr) {}
  ~InFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;
  FILE* get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }

 private:
  FILE* file_;
};

// Writes pixels as little-endian 16-bit values; false on a short write.
bool WritePixels(OutFile* out, const int16_t* pixels, size_t count);

// Reads up to `count` little-endian 16-bit values; returns how many were read.
size_t ReadPixels(FILE* file, int16_t* pixels, size_t count);

}  // namespace tavlo

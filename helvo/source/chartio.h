// Small POSIX file helpers of the chart readers: every catalogue file is
// opened read-only, read in a few large reads, and closed on every path out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace helvo {

// Closes a descriptor when the scope ends.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser();
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

// Reads exactly `count` bytes from the current position; false on a short
// read or an error.
bool ReadExactly(int fd, void* buffer, size_t count);
// Reads exactly `count` bytes at `offset`; false when the offset is negative,
// or on a short read or an error.
bool ReadExactlyAt(int fd, int64_t offset, void* buffer, size_t count);

}  // namespace helvo

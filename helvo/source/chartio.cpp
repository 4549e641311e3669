/*
 * Reads byte ranges from open descriptors, looping until the full count has arrived, and closes a
 * descriptor when its owner's scope ends.
 */
#include "chartio.h"

#include <cerrno>
#include <unistd.h>

namespace helvo {

FileCloser::~FileCloser() {
  if (fd_ >= 0) close(fd_);
}

bool ReadExactly(int fd, void* buffer, size_t count) {
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = read(fd, out + done, count - done);
    // A signal can interrupt the call before any byte arrives; that is retried, not failed.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadExactlyAt(int fd, int64_t offset, void* buffer, size_t count) {
  if (offset < 0) return false;
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file; the buffer may already be partly filled.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace helvo

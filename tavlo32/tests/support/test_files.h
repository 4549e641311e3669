// Temporary folders and whole-file helpers for the image library's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlotest {

// A fresh folder in the shortest temporary folder the system has
// (kivratest::ShortTemporaryFolder), removed with its contents when the
// object goes away: the tests put its paths into the records' 128-byte
// fields, which a long TMPDIR would overflow.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
// Names of the entries of a folder, "." and ".." left out.
std::vector<std::string> ListFolder(const std::string& path);

// Path of a committed sample file under tests/testdata.
std::string TestData(const std::string& relative);

// Little-endian field readers over a byte vector.
inline uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}
inline uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b.at(at)) | (static_cast<uint32_t>(b.at(at + 1)) << 8) |
         (static_cast<uint32_t>(b.at(at + 2)) << 16) | (static_cast<uint32_t>(b.at(at + 3)) << 24);
}

}  // namespace tavlotest

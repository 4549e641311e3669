// Shared pieces of the fuzz harnesses: a scratch folder for the files the
// library reads by path, and the end of a harness that found a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// A folder of this process under the system's temporary folder, made at the
// first call and removed at exit.
const std::string& Scratch();

// Writes bytes to a file of the scratch folder and returns its path.
std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size);
std::string WriteScratch(const std::string& name, std::string_view text);

// Number of bytes of a file; 0 when it cannot be read.
size_t FileSize(const std::string& path);

// A property the library must keep did not hold: report and abort, which
// the fuzzing engine (and the replay) takes as a crash.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz harness: %s\n", what);
  std::abort();
}

// Reads little values off the front of the input.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  const uint8_t* Rest() const { return data_; }
  size_t RestSize() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

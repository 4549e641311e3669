/*
 * Gives the harnesses real files to pass to code that reads by path. The first call of Scratch
 * makes the folder and registers its removal at normal exit; an abort in Fail skips that handler
 * and leaves the input on disc.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fuzz {

namespace {

// Never destroyed: the exit handler that removes the folder runs after the
// static destructors.
const std::string* gScratch = nullptr;

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(*gScratch, ignored);
}

}  // namespace

const std::string& Scratch() {
  if (gScratch == nullptr) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivra-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) Fail("no scratch folder");
    gScratch = new std::string(pattern);
    std::atexit(RemoveScratch);
  }
  return *gScratch;
}

std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Scratch() + "/" + name;
  // Names recur from input to input: truncating keeps a longer predecessor's tail out of the file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write a scratch file");
  return path;
}

std::string WriteScratch(const std::string& name, std::string_view text) {
  return WriteScratch(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

size_t FileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<size_t>(size);
}

}  // namespace fuzz

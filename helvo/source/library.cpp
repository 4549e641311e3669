#include <cstdio>
#include <cstdlib>
#include <string>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "helvo.h"

namespace {

std::FILE* g_debugFile = nullptr;

// The debug file lives in the user's cache folder, never in a shared place.
std::string DebugFilePath() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::string(home) + "/.cache";
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr &&
                                                          *user->pw_dir != '\0') {
    base = std::string(user->pw_dir) + "/.cache";
  } else {
    return {};  // no folder of the user's own: no debug file rather than a shared one
  }
  ::mkdir(base.c_str(), 0700);
  base += "/kivra";
  ::mkdir(base.c_str(), 0700);
  return base + "/__debug.txt";
}

}  // namespace

namespace helvo {

// Writes a text without arguments to the debug file, when it is open.
void DebugPrint(const char* text) {
  if (g_debugFile != nullptr && text != nullptr) {
    std::fputs(text, g_debugFile);
    std::fflush(g_debugFile);
  }
}

}  // namespace helvo

int16_t TestHelvo(void) { return 1; }

void InitDebug(void) {
  if (g_debugFile != nullptr) std::fclose(g_debugFile);
  g_debugFile = nullptr;
  const std::string path = DebugFilePath();
  if (!path.empty()) g_debugFile = std::fopen(path.c_str(), "wb");
}

void CloseDebug(void) {
  if (g_debugFile != nullptr) std::fclose(g_debugFile);
  g_debugFile = nullptr;
}

// The BIOS printer service is out of reach of a user process; nothing to do.
int16_t ResetLPT(void) { return 1; }

int16_t GetAddressLPT(int16_t* first, int16_t* second) {
  if (first != nullptr) *first = 888;
  if (second != nullptr) *second = 632;
  return 1;
}

// Shifts of 32-bit values with the count taken modulo 32; the left shifts go
// through unsigned arithmetic so that they are defined for negative values.
int32_t ShiftRight(int16_t value, int16_t count) { return ShiftRightLong(value, count); }

int32_t ShiftLeft(int16_t value, int16_t count) { return ShiftLeftLong(value, count); }

int32_t ShiftRightLong(int32_t value, int16_t count) { return value >> (count & 31); }

int32_t ShiftLeftLong(int32_t value, int16_t count) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) << (count & 31));
}

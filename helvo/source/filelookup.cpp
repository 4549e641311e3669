// Case-insensitive file lookup with cached folder listings, and the export
// CheckValidPath with the pattern meaning of a Windows directory search.
#include "filelookup.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "helvo.h"

namespace helvo {
namespace {

struct Listing {
  struct timespec modified {};
  // Read at least kSettled after the folder's last change: any later change
  // gives the folder a later time, so the listing also tells which names
  // are not there. (A listing read within the same tick of the clock as a
  // change could miss a name added in that tick.)
  bool settled = false;
  uint64_t checkedInRound = 0;     // the LookupRound that last checked it
  std::vector<std::string> names;  // sorted, so that lookups are repeatable
};

// The open LookupRound of this thread (0: none) and how deep rounds nest.
struct Rounds {
  uint64_t last = 0, open = 0;
  int depth = 0;
};
Rounds& ThreadRounds() {
  thread_local Rounds rounds;
  return rounds;
}

// Two seconds: the coarsest file times kept (FAT's).
constexpr int64_t kSettledNanoseconds = 2'000'000'000;

bool SettledSince(const struct timespec& modified) {
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return false;
  const int64_t gap = (static_cast<int64_t>(now.tv_sec) - modified.tv_sec) * 1'000'000'000 +
                      (now.tv_nsec - modified.tv_nsec);
  return gap >= kSettledNanoseconds;
}

// Per thread: a parse may resolve its file on a worker thread while the
// window's thread opens catalogues.
std::map<std::string, Listing>& FolderCache() {
  thread_local std::map<std::string, Listing> cache;
  return cache;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::string WithSlashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The listing of a folder, from the cache while the folder is unchanged (and
// read again once when a listing taken too soon after a change can be
// settled).
const Listing* ListFolderEntry(const std::string& folder) {
  auto& cache = FolderCache();
  auto it = cache.find(folder);
  const uint64_t round = ThreadRounds().open;
  if (round != 0 && it != cache.end() && it->second.checkedInRound == round) return &it->second;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  if (it != cache.end() && it->second.modified.tv_sec == st.st_mtim.tv_sec &&
      it->second.modified.tv_nsec == st.st_mtim.tv_nsec &&
      (it->second.settled || !SettledSince(st.st_mtim))) {
    it->second.checkedInRound = round;
    return &it->second;
  }
  Listing listing;
  listing.modified = st.st_mtim;
  listing.settled = SettledSince(st.st_mtim);
  listing.checkedInRound = round;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return nullptr;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") listing.names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(listing.names.begin(), listing.names.end());
  auto& slot = cache[folder];
  slot = std::move(listing);
  return &slot;
}

const std::vector<std::string>* ListFolder(const std::string& folder) {
  const Listing* listing = ListFolderEntry(folder);
  return listing != nullptr ? &listing->names : nullptr;
}

// The folder to list for a prefix of resolved components.
std::string FolderOf(const std::string& prefix) { return prefix.empty() ? "." : prefix; }

std::string Append(const std::string& prefix, std::string_view component) {
  if (prefix.empty()) return std::string(component);
  if (prefix.back() == '/') return prefix + std::string(component);
  return prefix + "/" + std::string(component);
}

// Windows directory-search match: '*' any run, '?' one character, letters
// without regard to case.
bool MatchPattern(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A name without a dot also matches as if it ended in one, so "*.*" finds
// every name; "." and ".." are part of every folder, so an empty folder
// still answers "folder\*.*".
bool MatchWindows(std::string_view pattern, std::string_view name) {
  if (MatchPattern(pattern, name)) return true;
  if (name.find('.') == std::string_view::npos) {
    return MatchPattern(pattern, std::string(name) + ".");
  }
  return false;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string f = WithSlashes(folder);
  const std::string n = WithSlashes(name);
  if (f.empty()) return n;
  if (n.empty()) return f;
  if (f.back() != '/') f += '/';
  return f + (n.front() == '/' ? n.substr(1) : n);
}

std::string ResolvePath(std::string_view folder, std::string_view name) {
  return ResolveFullPath(JoinPath(folder, name));
}

std::string ResolveFullPath(std::string_view path) {
  const std::string wanted = WithSlashes(path);
  if (wanted.empty()) return {};
  if (PathExists(wanted)) return wanted;
  std::string resolved = wanted.front() == '/' ? "/" : "";
  size_t start = 0;
  while (start <= wanted.size()) {
    size_t end = wanted.find('/', start);
    if (end == std::string::npos) end = wanted.size();
    const std::string_view component(wanted.data() + start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    if (component == "." || component == "..") {
      resolved = Append(resolved, component);
      continue;
    }
    const std::string exact = Append(resolved, component);
    if (PathExists(exact)) {
      resolved = exact;
      continue;
    }
    const std::vector<std::string>* names = ListFolder(FolderOf(resolved));
    if (names == nullptr) return {};
    auto match = std::find_if(names->begin(), names->end(),
                              [component](const std::string& n) { return EqualFolded(n, component); });
    if (match == names->end()) return {};
    resolved = Append(resolved, *match);
  }
  return resolved;
}

namespace {

// The descriptor of the file `ResolvePath` would give for `wanted`, with
// fewer system calls on the two common ways: the name exists as written
// (one open), or its folder exists as written and only the last name
// differs in case (the open that fails, then the folder's cached listing;
// once that listing is settled, the listing alone for a name found so
// before). Anything else takes the whole resolution.
int OpenPath(const std::string& wanted) {
  // The names last found by their case-folded match, per thread as the
  // listings are.
  thread_local std::set<std::string> foundFolded;
  const size_t slash = wanted.rfind('/');
  const bool leafOnly = slash != std::string::npos && slash > 0 && slash + 1 < wanted.size();
  const std::string parent = leafOnly ? wanted.substr(0, slash) : std::string();
  const std::string_view leaf =
      leafOnly ? std::string_view(wanted).substr(slash + 1) : std::string_view();
  const bool plainLeaf = leafOnly && leaf != "." && leaf != "..";
  auto foldedMatch = [&leaf](const std::vector<std::string>& names) {
    return std::find_if(names.begin(), names.end(),
                        [leaf](const std::string& n) { return EqualFolded(n, leaf); });
  };
  if (plainLeaf && foundFolded.count(wanted) != 0) {
    const Listing* listing = ListFolderEntry(parent);
    if (listing != nullptr && listing->settled &&
        !std::binary_search(listing->names.begin(), listing->names.end(), leaf)) {
      auto match = foldedMatch(listing->names);
      if (match != listing->names.end()) return ::open(Append(parent, *match).c_str(), O_RDONLY | O_CLOEXEC);
    }
  }
  const int fd = ::open(wanted.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    foundFolded.erase(wanted);
    return fd;
  }
  if (errno == ENOENT && plainLeaf) {
    // No such path: every folder of it that exists as written resolves to
    // itself, so only the last name is looked up without regard to case.
    if (const std::vector<std::string>* names = ListFolder(parent)) {
      auto match = foldedMatch(*names);
      if (match == names->end()) return -1;
      foundFolded.insert(wanted);
      return ::open(Append(parent, *match).c_str(), O_RDONLY | O_CLOEXEC);
    }
  }
  const std::string path = ResolveFullPath(wanted);
  if (path.empty()) return -1;
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

int OpenResolved(std::string_view folder, std::string_view name, int64_t* size) {
  const std::string wanted = JoinPath(folder, name);
  if (wanted.empty()) return -1;
  const int fd = OpenPath(wanted);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (size != nullptr) *size = static_cast<int64_t>(st.st_size);
  return fd;
}

void ClearLookupCache() { FolderCache().clear(); }

LookupRound::LookupRound() {
  Rounds& rounds = ThreadRounds();
  if (rounds.depth++ == 0) rounds.open = ++rounds.last;
}

LookupRound::~LookupRound() {
  Rounds& rounds = ThreadRounds();
  if (--rounds.depth == 0) rounds.open = 0;
}

namespace {

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.known = true;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<int64_t>(st.st_size);
  id.seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  id.nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return id;
}

}  // namespace

FileIdentity IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  return IdentityOf(st);
}

bool SettledIdentity(const FileIdentity& identity) {
  if (!identity.known) return false;
  struct timespec modified {};
  modified.tv_sec = static_cast<time_t>(identity.seconds);
  modified.tv_nsec = static_cast<long>(identity.nanoseconds);
  return SettledSince(modified);
}

FileIdentity IdentityOfDescriptor(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return IdentityOf(st);
}

}  // namespace helvo

int16_t CheckValidPath(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  std::string text = helvo::WithSlashes(path);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const size_t slash = text.rfind('/');
  const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
  if (last.find_first_of("*?") == std::string::npos) {
    return helvo::ResolveFullPath(text).empty() ? 0 : 1;
  }
  std::string folder;
  if (slash == std::string::npos) {
    folder = ".";
  } else if (slash == 0) {
    folder = "/";
  } else {
    folder = helvo::ResolveFullPath(text.substr(0, slash));
    if (folder.empty()) return 0;
  }
  const std::vector<std::string>* names = helvo::ListFolder(folder);
  if (names == nullptr) return 0;
  if (helvo::MatchWindows(last, ".") || helvo::MatchWindows(last, "..")) return 1;
  for (const std::string& name : *names) {
    if (helvo::MatchWindows(last, name)) return 1;
  }
  return 0;
}

// Finding files by name without regard to case: catalogues name one file
// "ZONE0001.CAT", "zone0001.cat" or "Helvo.s00", and folders copied from
// other systems keep whatever case they had. Folder listings are cached, so a
// chart that opens many zone files lists each folder once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace helvo {

// Joins a folder and a relative name with '/'. A '\' in either is taken as a
// separator too, so paths written for the other system still work.
std::string JoinPath(std::string_view folder, std::string_view name);

// The existing path of `name` inside `folder`, each component matched without
// regard to case when no exact match exists; empty when nothing matches.
std::string ResolvePath(std::string_view folder, std::string_view name);

// As ResolvePath for a whole path (folder components resolved the same way).
std::string ResolveFullPath(std::string_view path);

// Opens a file for reading (binary) after resolving its name; returns the
// descriptor, or -1. `size` receives the file's size.
int OpenResolved(std::string_view folder, std::string_view name, int64_t* size);

// Forgets the cached folder listings (tests, and after the program writes files).
void ClearLookupCache();

// One computation's file opens, taken as one state of the folders: while a
// round is open on this thread, a folder's cached listing is checked against
// the folder (one stat) at its first use in the round only. Rounds nest; the
// outermost one ends the checking.
class LookupRound {
 public:
  LookupRound();
  ~LookupRound();
  LookupRound(const LookupRound&) = delete;
  LookupRound& operator=(const LookupRound&) = delete;
};

// The identity of a file's content as far as the system tells it: device,
// inode, size and modification time. A file read once and kept is read again
// when its identity changes.
struct FileIdentity {
  bool known = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0, seconds = 0, nanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the file at `path`, or of an open descriptor; `known` is
// false when the system cannot tell.
FileIdentity IdentityOfPath(const std::string& path);
FileIdentity IdentityOfDescriptor(int fd);

// True when the identity was taken well after the file's last change (file
// times are kept to a clock's tick, FAT's to two seconds): any later change
// of the file then gives it another identity. A file changed just before its
// identity was taken may change again within the same tick unseen.
bool SettledIdentity(const FileIdentity& identity);

}  // namespace helvo

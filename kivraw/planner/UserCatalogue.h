// The user catalogue list helvo.ucl (one catalogue a line: "1 " or "0 " and
// the path), its copy in memory and the dialog that edits it.
#pragma once

#include <QString>
#include <climits>
#include <cstdint>
#include <vector>

namespace UserCatalogue {

// The chart numbers at most this many catalogues; a path is taken whatever
// its length, up to the longest the system opens (PATH_MAX - 1 bytes).
constexpr int kMaxCatalogues = 256;
constexpr int kMaxPathBytes = PATH_MAX - 1;
// Message numbers of the list's own refusals and warnings.
constexpr int16_t kTooManyCataloguesMessage = 6011;
constexpr int16_t kFaultyLineMessage = 6012;
constexpr int16_t kNameNotTextMessage = 6017;

struct Entry {
  QString path;  // as the user reads it
  bool shown = false;
  // The file system's bytes of the listed file where they are not those of
  // `path` (QFile::encodeName): a list of an earlier version naming a file
  // whose own name on disk is Windows-1252 bytes, as the library finds it
  // too, whether or not the file is there at the moment. Empty otherwise.
  QByteArray fileBytes;
};
// The bytes naming the entry's file, to the library and the file system.
QByteArray FileBytes(const Entry& entry);

// The list as LoadList last read it; `faultyLine` is the 1-based line at
// which the reading stopped (0 when it did not stop at a line).
struct ListReading {
  std::vector<Entry> entries;
  bool complete = false;
  int faultyLine = 0;
};
ListReading ReadList(const QString& path);

// UserCatalogue.LoadList: reads helvo.ucl into Planner::UserCatalogueList
// (paths), Shown and Files; true when the whole file was read.
bool LoadList();
// The shown flags parallel to Planner::UserCatalogueList.
std::vector<bool>& Shown();
// The bytes naming each file (FileBytes), parallel to
// Planner::UserCatalogueList.
std::vector<QByteArray>& Files();
// The last reading's stopping line (0 none).
int& FaultyLine();

// The file's bytes for `entries` ("1 " or "0 " and the path, CR LF).
QByteArray ListBytes(const std::vector<Entry>& entries);

}  // namespace UserCatalogue

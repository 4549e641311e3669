// Background images laid under the chart: the list of 64 entries, its file
// helvo.bil and the private copies of the pictures in backimg/, all in the
// program's writable data folder.
//
// helvo.bil: one line per entry, fields separated by ";", CR LF; "#" first
// on a line makes a comment. Nine fields as written: name; image file; PIC
// file or "null"; RA; Dec; field X; field Y; rotation (radians, single
// precision); visible (1 or 0). Seven- and six-field lines are read too.
// Numbers are written with "." and read with "." or ",".
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Backimages {

struct BackImageEntry {
  int16_t inUse = 0;  // -1 the slot holds an image
  QString name;
  QString imageFile;  // full path of the picture drawn on the chart
  QString picFile;    // full path of the 16-bit PIC companion, or empty
  float ra = 0, dec = 0;          // radians
  float fieldX = 0, fieldY = 0;   // radians
  float rotation = 0;             // radians
  int16_t visible = 1;
};

constexpr int kCapacity = 64;
struct BackImageListRecord {
  std::array<BackImageEntry, kCapacity> entries;
  int16_t count = 0;
  int16_t positioned = 0;
};
// The module's state, the one list of the run.
BackImageListRecord& BackImageList();

// The program folder for these files (the writable data folder; tests
// replace it, an empty path restores it).
void SetProgramFolder(const std::filesystem::path& folder);
std::filesystem::path ProgramFolder();
std::filesystem::path ListFile();      // <program folder>/helvo.bil
std::filesystem::path ImageFolder();   // <program folder>/backimg

void LoadBackImageList();
void SaveBackImageList();
// The text of helvo.bil for the entries in use; nothing (after its message)
// when an entry cannot be stored.
std::optional<std::string> ListText();
// Index of the new entry, or -1 when all 64 slots are in use or a copy failed.
int16_t AddBackImage(const QString& name, const QString& imagePath, const QString& picPath, float ra, float dec,
                     float fieldX, float fieldY, float rotation, int16_t visible);
// False when the copy failed.
bool ReplaceBackImageFile(int16_t index, const QString& imagePath);
void RemoveBackImage(int16_t index);

// ---- the file format ----------------------------------------------------------

// One line of helvo.bil read into `entry`; false when its field count or a
// number is wrong.
bool ParseLine(const QString& line, BackImageEntry& entry);
// The nine-field line of an entry (without line end).
QString FormatLine(const BackImageEntry& entry);
// The bytes of a line of the file and back. The image and PIC fields are
// written as the file system's bytes (a picture in a folder "Звёзды" has no
// Windows-1252 name), the name in Windows-1252 when that holds it whole and
// in UTF-8 otherwise; every field is read by the rule of
// platform/text/FileText.h, so that a list of an earlier version, with
// Windows-1252 paths or UTF-8 ones, reads right.
QString DecodeLine(const QByteArray& bytes);
QByteArray EncodeLine(const BackImageEntry& entry);
// A name or path the file cannot hold: ";" anywhere, a line break, or "#" or a
// space first (a name).
bool IsStorableName(const QString& name);
bool IsStorablePath(const QString& path);

// Message numbers: 5114 parse error, 5115 open for writing, 5116 write,
// 5256 PIC file expected, and the program's own 5914 for a refused name.
constexpr int16_t kMsgUnstorableName = 5914;

}  // namespace Backimages

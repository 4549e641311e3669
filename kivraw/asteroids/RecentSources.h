// The recent import sources: for each kind (asteroids, comets) and each kind
// of source (file, Web address, FTP reference) the ten sources imported
// last, each with the position of its format in the import dialog's list.
// They live in helvo.ref in the writable data folder: CR LF, 60 lines
// "CODE FORMAT TEXT", the six categories in order; each text in Windows-1252
// when it holds the text whole, else in UTF-8 (platform/text/FileText.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/files/WholeFile.h"

namespace ToolAC {

constexpr int kRecentCategories = 6;
constexpr int kRecentPerCategory = 10;
// Category codes in file order; category n (1 to 6) is kRecentCodes[n - 1].
inline constexpr std::array<const char*, kRecentCategories> kRecentCodes = {"AFIL", "AURL", "AFTP",
                                                                            "CFIL", "CURL", "CFTP"};

struct RecentEntry {
  QString text;
  int16_t format = 0;
};
using RecentLists = std::array<std::vector<RecentEntry>, kRecentCategories>;

// The exchange with the picker fmToolACRecent: the caller sets the category
// (1 to 6), shows the picker and reads the chosen text (empty: nothing
// chosen) and format position (-1: nothing chosen).
struct RecentPickerState {
  int16_t AcRecentCategory = 1;
  QString AcRecentText;
  int16_t AcRecentFormat = -1;
};
RecentPickerState& RecentPicker();

std::filesystem::path RecentSourcesPath();
// 1 to 6 for a known code, 0 otherwise.
int RecentCategoryOf(const QByteArray& code);

// The entries of helvo.ref as text. A line is taken when
// it is at least 7 characters long, its first four are a known code and its
// characters 6 and 7 a number (a trailing blank ignored); the text follows
// from character 8. Other lines, and entries beyond ten in a category, are
// skipped; the lines after them are still read.
RecentLists ParseRecentSources(const QByteArray& contents);
// The entries read from `path`; a missing or unreadable file is empty.
RecentLists ReadRecentSources(const std::filesystem::path& path);
// The 60 lines of the file for `lists`, empty entries as "CODE 0 ".
QByteArray FormatRecentSources(const RecentLists& lists);

// Writes the whole file (platform::WriteWholeFile), its folder made first
// when missing; false, the old file kept and `failure` (when not null)
// telling why, when any step fails.
bool WriteRecentSources(const std::filesystem::path& path, const RecentLists& lists,
                        platform::WriteFailure* failure = nullptr);

// Records `text` with `format` as the first entry of the category `code`: an
// equal entry (case included) moves up, else the tenth is dropped. An
// unknown code writes nothing. False when helvo.ref could not be written,
// `failure` (when not null) telling why (the caller tells it,
// kRecentNotWrittenMessage).
bool AddRecentSource(const QString& code, const QString& text, int16_t format,
                     platform::WriteFailure* failure = nullptr);
constexpr int kRecentNotWrittenMessage = 6008;

}  // namespace ToolAC

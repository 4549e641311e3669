/*
 * Tests whether catalogue folders and files can be found on disk and turns a failed test into a
 * message box. Each path test ends in the same directory search, Matches, from which FolderLists
 * and IsFile are built. Check then maps the outcome to -1, or to a warning and 0.
 * CheckStarCatalogue is stricter than the single checks for Guide Star and USNO, since it looks
 * for their data inside the folder.
 */
#include "settings/CatalogChecks.h"

#include <QFile>

#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"

namespace Global {
namespace {

constexpr int16_t kTitle = 3;
constexpr int16_t kDeepSkyStays = 6022;
const QString kBreak = QStringLiteral("\r\n");

// The library's directory search: 1 when the pattern finds an entry.
bool Matches(const QString& pattern) {
  if (pattern.isEmpty()) return false;
  const QByteArray bytes = QFile::encodeName(pattern);
  return CheckValidPath(bytes.constData()) == 1;
}

// These boxes are built here rather than by System's composers, but look
// the same: title message 3, one OK button.
void CatalogBox(const QString& text, System::Icon icon) {
  System::MessageBox box;
  box.title = Messages::Text(kTitle);
  box.text = text;
  box.icon = icon;
  System::Show(box);
}

// The message text is fetched only on failure, so a passed check shows nothing.
int16_t Check(bool passed, int16_t message) {
  if (passed) return -1;
  CatalogBox(Messages::Text(message), System::Icon::Warning);
  return 0;
}

}  // namespace

bool FolderLists(const QString& folder) {
  if (folder.isEmpty()) return false;
  return Matches(Util::StripTrailingBackslash(folder) + QStringLiteral("/*.*"));
}

bool IsFolder(const QString& path) { return FolderLists(path); }

bool IsFile(const QString& path) {
  if (path.isEmpty()) return false;
  const QString p = Util::StripTrailingBackslash(path);
  // A folder's own name can match the search too, so whatever lists as a folder is ruled out here.
  return Matches(p) && !FolderLists(p);
}

// Returns a reference to the static, so callers change the flag by assigning to the call.
int16_t& ReportCatalogFileErrors() {
  static int16_t report = -1;
  return report;
}

void CheckCatalogDirectory() {
  // Reset first, so that a failure from an earlier call doesn't outlast a folder that is now
  // found.
  ReportCatalogFileErrors() = -1;
  if (IsFolder(Param::Txt(Param::Catalog_path))) return;
  CatalogBox(Messages::Text(5457) + kBreak + kBreak + Messages::Text(5458) + kBreak + kBreak + Messages::Text(5459),
      System::Icon::Error);
  ReportCatalogFileErrors() = 0;
}

int16_t CheckGuideStarCatalog() { return Check(FolderLists(Param::Txt(Param::GuideStar_path)), 164); }

int16_t CheckUsnoCatalog() {
  // The alternative path is tried only when the first doesn't list, and the warning comes only
  // when both fail.
  return Check(FolderLists(Param::Txt(Param::Usno_path)) || FolderLists(Param::Txt(Param::Usno_path_alt)), 329);
}

int16_t CheckTycho2Catalog() { return Check(IsFile(Param::Txt(Param::Tycho2_path)), 702); }

int16_t CheckUcac1Catalog() { return Check(IsFile(Param::Txt(Param::Ucac1_path)), 5006); }

int16_t CheckUcac2Catalog() { return Check(FolderLists(Param::Txt(Param::Ucac2_path)), 5679); }

namespace {

// Before the chart changes to a catalogue, its files themselves must be
// there: a folder that merely exists (the disc folder the paths start from)
// would let the chart fall back to SAO without a word.
bool HoldsGuideStarBands(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString root = Util::StripTrailingBackslash(folder);
  // Either band folder is enough; a copy holding only S0000 passes.
  return IsFolder(root + QStringLiteral("/N0000")) || IsFolder(root + QStringLiteral("/S0000"));
}

bool HoldsUsnoZones(const QString& folder) {
  if (folder.isEmpty()) return false;
  return Matches(Util::StripTrailingBackslash(folder) + QStringLiteral("/ZONE*.CAT"));
}

}  // namespace

bool CheckStarCatalogue(int16_t database) {
  switch (database) {
    // Check answers -1 or 0, so comparing with -1 gives the bool.
    case 2: return Check(HoldsGuideStarBands(Param::Txt(Param::GuideStar_path)), 164) == -1;
    case 3:
      return Check(HoldsUsnoZones(Param::Txt(Param::Usno_path)) || HoldsUsnoZones(Param::Txt(Param::Usno_path_alt)),
                   329) == -1;
    case 4: return CheckTycho2Catalog() == -1;
    case 12: return CheckUcac1Catalog() == -1;
    case 15: return CheckUcac2Catalog() == -1;
    // Any other number passes without a search or a box.
    default: return true;
  }
}

bool AtlasInstalled() {
  const QString folder = Param::Txt(Param::Catalog_path);
  // An empty setting must fail here, before "/Helvo.tavlo" is appended and becomes a path of its
  // own.
  return !folder.isEmpty() && IsFile(Util::StripTrailingBackslash(folder) + QStringLiteral("/Helvo.tavlo"));
}

bool CheckDeepSkyCatalogue(int16_t database) {
  // The disk is searched only for database 5.
  if (database != 5 || AtlasInstalled()) return true;
  System::ShowTwoMessages(kAtlasNotInstalled, kDeepSkyStays, 0);
  return false;
}

}  // namespace Global

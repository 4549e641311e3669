// Reachability checks of the catalogue folder and of the optional star
// catalogues, run before the program relies on them.
#pragma once

#include <QString>
#include <cstdint>

namespace Global {

// The module's state, the one value it keeps: -1 when failures to open data
// files of the catalogue folder are reported; 0 when they are not. 0 only
// between a failed CheckCatalogDirectory and the end of the start-up, so
// that one missing folder gives one box, not one per file.
int16_t& ReportCatalogFileErrors();

// Sets ReportCatalogFileErrors to -1; when Catalog_path is not a folder,
// shows the error box of messages 5457, 5458 and 5459 and sets it to 0.
void CheckCatalogDirectory();

// Each returns -1 when its catalogue can be reached, else shows its warning
// box (164, 329, 702, 5006, 5679) and returns 0.
int16_t CheckGuideStarCatalog();  // GuideStar_path lists
int16_t CheckUsnoCatalog();       // Usno_path or else Usno_path_alt lists
int16_t CheckTycho2Catalog();     // Tycho2_path is a file
int16_t CheckUcac1Catalog();      // Ucac1_path is a file
int16_t CheckUcac2Catalog();      // Ucac2_path lists
// The check of star catalogue `database` (2 Guide Star, 3 USNO, 4 Tycho-2,
// 12 UCAC1, 15 UCAC2) before the chart changes to it: true when it can be
// read; when not, its warning was shown. Guide Star needs its band folders
// (N0000 or S0000) and USNO its zone files (ZONE*.CAT), not only a folder.
// SAO needs no check.
bool CheckStarCatalogue(int16_t database);

// "The Tavlo-Atlas is not installed": its object catalogue Helvo.tavlo is
// not in the catalogue folder.
constexpr int16_t kAtlasNotInstalled = 6021;
bool AtlasInstalled();
// The check of deep-sky catalogue `database` before the chart changes to it:
// the atlas (5) needs its catalogue; when it is missing, messages 6021 and
// 6022 are shown and false returned (the deep sky keeps its catalogue).
bool CheckDeepSkyCatalogue(int16_t database);

// The tests under the checks, without a box. A folder "lists" as soon as it
// exists, empty or not; names are matched without regard to case.
bool FolderLists(const QString& folder);
bool IsFolder(const QString& path);
bool IsFile(const QString& path);

}  // namespace Global

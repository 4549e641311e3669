// File names chosen in a save dialog.
#pragma once

#include <QString>

namespace FileNames {

// `path` with the extension of `filter` (a Qt filter such as "PDF (*.pdf)",
// its first pattern) added when the typed file name has none, as the user
// expects from a dialog that lists only such files; any other path, an
// empty one, or a filter without a "*.ext" pattern leaves it as typed.
QString WithFilterExtension(const QString& path, const QString& filter);

}  // namespace FileNames

// Text helpers shared by the program's windows.
#pragma once

#include <QString>
#include <cstddef>

namespace Util {

// Copies `text` as Windows-1252 into a fixed library field of `capacity`
// bytes, zero-padded, always leaving a terminating zero. Returns false and
// leaves the field empty when the text needs more than capacity - 1 bytes;
// the caller then shows message Messages::kPathTooLongForLibrary with the
// text instead of passing a cut path.
bool CopyToField(const QString& text, char* field, std::size_t capacity);

}  // namespace Util

// The ephemeris text file: the grid of the ephemeris window as fixed-column
// lines with CR LF, all in Windows-1252 when that holds every line whole and
// all in UTF-8 otherwise (platform/text/FileText.h), written whole or not at
// all (platform/files/WholeFile.h). The save and the print of the window share it.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace EphemerisFile {

using GridRow = std::array<QString, 9>;

// Message of a file that cannot be written or replaced (the path follows).
constexpr int16_t kWriteFailedMessage = 5981;

// The whole file from the grid rows (row 0 the titles) for `tableDecimals`
// (0 two decimals, 1 one, 2 none): every line ends with CR LF.
QByteArray Build(const std::vector<GridRow>& grid, int16_t tableDecimals);
// The title line and a data line, without their line end.
QString TitleLine(const GridRow& titles);
QString DataLine(const GridRow& row, int16_t tableDecimals);

// Writes `content` as the whole of `path` (platform::WriteWholeFile); false,
// with the old file untouched and the system's reason in `reason` (when not
// null), when any step fails, a full disc included.
using Writer = std::function<bool(const QString& path, const QByteArray& content)>;
bool WriteAtomically(const QString& path, const QByteArray& content, QString* reason = nullptr);
// Replaces the writer (tests stage a failing disc); empty restores WriteAtomically.
Writer SetWriter(Writer writer);
bool Write(const QString& path, const QByteArray& content, QString* reason = nullptr);

}  // namespace EphemerisFile

/*
 * Turns the ephemeris grid into fixed-column text and puts the bytes on disc. Build takes row 0 as
 * the column titles, repeats them under each body's caption and lays out the other rows with gaps
 * chosen by the number of decimals. Write sends the result to the writer set by SetWriter, or to
 * WriteAtomically when that is empty.
 */
#include "solarsystem/EphemerisFile.h"

#include <QFile>
#include <filesystem>

#include "platform/files/WholeFile.h"
#include "platform/text/FileText.h"

namespace EphemerisFile {
namespace {

// Spaces after the titles of columns 0 to 7.
constexpr int kTitleGaps[8] = {9, 4, 4, 3, 1, 3, 4, 2};
// Spaces before columns 1 to 8 by the table's decimals: shorter right
// ascensions and declinations keep the later columns in place.
constexpr int kDataGaps[3][8] = {
    {2, 2, 2, 2, 2, 2, 2, 2},
    {2, 3, 3, 2, 2, 2, 2, 2},
    {2, 5, 5, 2, 2, 2, 2, 2},
};

// A caption row has its first cell empty and the body's name in the second; a row with both empty
// is laid out as data.
bool IsHeader(const GridRow& row) { return row[0].isEmpty() && !row[1].isEmpty(); }

Writer& CurrentWriter() {
  static Writer writer;
  return writer;
}



}  // namespace

QString TitleLine(const GridRow& titles) {
  QString line = titles[0];
  for (int c = 1; c < 9; ++c) line += QString(kTitleGaps[c - 1], QLatin1Char(' ')) + titles[static_cast<size_t>(c)];
  return line;
}

QString DataLine(const GridRow& row, int16_t tableDecimals) {
  // Any other value takes the gaps for one decimal. With none, each right ascension is three
  // characters shorter than with two, so the gap after it grows from 2 to 5.
  const int* gaps = kDataGaps[tableDecimals >= 0 && tableDecimals <= 2 ? tableDecimals : 1];
  QString line = row[0];
  for (int c = 1; c < 9; ++c) line += QString(gaps[c - 1], QLatin1Char(' ')) + row[static_cast<size_t>(c)];
  return line;
}

QByteArray Build(const std::vector<GridRow>& grid, int16_t tableDecimals) {
  if (grid.empty()) return {};
  const QString title = TitleLine(grid[0]);
  QStringList lines;
  bool headerWritten = false;
  for (size_t r = 1; r < grid.size(); ++r) {
    const GridRow& row = grid[r];
    if (IsHeader(row)) {
      // The blank line stands between bodies, so none comes before the first caption.
      if (headerWritten) lines << QString();
      headerWritten = true;
      lines << row[1] << title << QString(98, QLatin1Char('-'));
    } else {
      lines << DataLine(row, tableDecimals);
    }
  }
  return platform::FileLinesBytes(lines);
}

bool WriteAtomically(const QString& path, const QByteArray& content, QString* reason) {
  const std::filesystem::path file(QFile::encodeName(path).toStdString());
  platform::WriteFailure failure;
  if (platform::WriteWholeFile(file, std::string_view(content.constData(), static_cast<size_t>(content.size())),
                               &failure))
    return true;
  if (reason) *reason = platform::WriteFailureReason(failure, file);
  return false;
}

Writer SetWriter(Writer writer) {
  Writer previous = std::move(CurrentWriter());
  CurrentWriter() = std::move(writer);
  return previous;
}

bool Write(const QString& path, const QByteArray& content, QString* reason) {
  if (reason) reason->clear();
  // A replaced writer has no way to give a reason, so after its failure `reason` stays empty.
  return CurrentWriter() ? CurrentWriter()(path, content) : WriteAtomically(path, content, reason);
}

}  // namespace EphemerisFile

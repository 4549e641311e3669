#include "planner/UserCatalogue.h"

#include <sys/stat.h>

#include <QFile>

#include "chart/ChartCompute.h"
#include "platform/text/FileText.h"
#include "planner/Planner.h"

namespace UserCatalogue {

namespace {

bool NamesAFile(const QByteArray& bytes) {
  struct stat info {};
  return !bytes.isEmpty() && ::stat(bytes.constData(), &info) == 0;
}

// A listed path as the library reads it: its bytes as they are, unless
// they are Windows-1252 of an earlier version naming a folder the system
// spells in UTF-8 (only the text names a file). A file that is missing at
// the moment (a drive not plugged in) keeps its bytes: rewritten as text
// they would name another file once the drive is back.
Entry ListedEntry(const QByteArray& listed, bool shown) {
  Entry entry{platform::FileTextOf(listed), shown, {}};
  const QByteArray asText = QFile::encodeName(entry.path);
  if (asText != listed && !(NamesAFile(asText) && !NamesAFile(listed))) entry.fileBytes = listed;
  return entry;
}

}  // namespace

QByteArray FileBytes(const Entry& entry) {
  return entry.fileBytes.isEmpty() ? QFile::encodeName(entry.path) : entry.fileBytes;
}

ListReading ReadList(const QString& path) {
  ListReading reading;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return reading;
  int lineNumber = 0;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    ++lineNumber;
    // A list a user saved as "UTF-8 with BOM".
    if (lineNumber == 1 && line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    if (line.size() < 2) {
      reading.faultyLine = lineNumber;
      return reading;
    }
    // Written as the file system's own bytes; a list of an earlier version
    // in Windows-1252 reads right too.
    reading.entries.push_back(ListedEntry(line.mid(2), line.at(0) == '1'));
  }
  if (file.error() != QFileDevice::NoError) return reading;
  reading.complete = true;
  return reading;
}

bool LoadList() {
  const ListReading reading = ReadList(Global::UserCatalogueListPath());
  Planner::UserCatalogueList().clear();
  Shown().clear();
  Files().clear();
  for (const Entry& e : reading.entries) {
    Planner::UserCatalogueList().push_back(e.path);
    Shown().push_back(e.shown);
    Files().push_back(FileBytes(e));
  }
  FaultyLine() = reading.faultyLine;
  return reading.complete;
}

QByteArray ListBytes(const std::vector<Entry>& entries) {
  QByteArray bytes;
  for (const Entry& e : entries) {
    bytes += e.shown ? "1 " : "0 ";
    bytes += FileBytes(e);
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace UserCatalogue

namespace UserCatalogue {
namespace {

// The module's state, in one place for the whole run (UserCatalogue.h says what
// each part holds).
struct UserCatalogueState {
  std::vector<bool> shown;
  std::vector<QByteArray> files;
  int faultyLine = 0;
};

UserCatalogueState& UserCatalogueModule() {
  static UserCatalogueState state;
  return state;
}

}  // namespace

std::vector<bool>& Shown() { return UserCatalogueModule().shown; }
std::vector<QByteArray>& Files() { return UserCatalogueModule().files; }
int& FaultyLine() { return UserCatalogueModule().faultyLine; }

}  // namespace UserCatalogue

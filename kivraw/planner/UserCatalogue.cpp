#include "planner/UserCatalogue.h"

#include <QFile>

#include "chart/ChartCompute.h"
#include "platform/text/FileText.h"
#include "planner/Planner.h"

namespace UserCatalogue {

ListReading ReadList(const QString& path) {
  ListReading reading;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return reading;
  int lineNumber = 0;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    ++lineNumber;
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    if (line.size() < 2) {
      reading.faultyLine = lineNumber;
      return reading;
    }
    // Written as the file system's own bytes; a list of an earlier version
    // in Windows-1252 reads right too.
    reading.entries.push_back({platform::FileTextOf(line.mid(2)), line.at(0) == '1'});
  }
  if (file.error() != QFileDevice::NoError) return reading;
  reading.complete = true;
  return reading;
}

bool LoadList() {
  const ListReading reading = ReadList(Global::UserCatalogueListPath());
  Planner::UserCatalogueList().clear();
  Shown().clear();
  for (const Entry& e : reading.entries) {
    Planner::UserCatalogueList().push_back(e.path);
    Shown().push_back(e.shown);
  }
  FaultyLine() = reading.faultyLine;
  return reading.complete;
}

QByteArray ListBytes(const std::vector<Entry>& entries) {
  QByteArray bytes;
  for (const Entry& e : entries) {
    bytes += e.shown ? "1 " : "0 ";
    bytes += QFile::encodeName(e.path);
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
  int faultyLine = 0;
};

UserCatalogueState& UserCatalogueModule() {
  static UserCatalogueState state;
  return state;
}

}  // namespace

std::vector<bool>& Shown() { return UserCatalogueModule().shown; }
int& FaultyLine() { return UserCatalogueModule().faultyLine; }

}  // namespace UserCatalogue

// Reading the predefined sites of the catalogue folder.
#include <QDir>
#include <QFile>
#include <utility>

#include "settings/CatalogChecks.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace SiteDate {
namespace {

QStringList& Entries() {
  static QStringList entries;
  return entries;
}

// The catalogue folder's "helvo.loc", its name matched without regard to
// case as the catalogue files are.
QString SitesFile() {
  const QString folder = Param::Txt(Param::Catalog_path);
  const QString name = QStringLiteral("helvo.loc");
  const QDir dir(folder);
  if (!folder.isEmpty() && dir.exists()) {
    // The name filter ignores case here; when several spellings exist, the first in sorted order
    // wins.
    const QStringList found = dir.entryList({name}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : found)
      if (f.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(f);
  }
  // Still yields a path when nothing matched, so that the caller's failed open has a file to name
  // in its message.
  return QDir(folder).filePath(name);
}

}  // namespace

const QStringList& PredefinedSiteListEntries() { return Entries(); }

void LoadPredefinedSites() {
  // Message 422 takes entry 0, so the site at index 2 stands at entry 3. Assigning a new list
  // keeps a repeated load from adding to the old one.
  Entries() = QStringList{Messages::Text(422)};
  PredefinedSites().clear();
  // Run on both ways out, so the host gets its list even when the file cannot be opened, then with
  // the first entry alone.
  auto fill = [] {
    for (const PredefinedSite& s : PredefinedSites())
      Entries().append(s.name + QStringLiteral(" (") + s.region + QStringLiteral(")"));
    CurrentSiteDateHost().FillSiteList(Entries());
  };

  const QString path = SitesFile();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (Global::ReportCatalogFileErrors() == -1) System::ShowMessageAroundText(418, path, 429, -1);
    fill();
    return;
  }
  SiteFileResult result = ParsePredefinedSites(file.readAll());
  file.close();
  for (const auto& p : result.problems) {
    if (p.message == 421) {
      System::ShowMessageWithText(421, QString::number(p.line), -1);
    } else {
      System::ShowMessage(p.message, -1);
    }
  }
  // Must come before fill, which reads the stored sites. Problems reported above do not stop the
  // parsed sites from being kept.
  PredefinedSites() = std::move(result.sites);
  fill();
}

}  // namespace SiteDate

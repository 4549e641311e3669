// The start-up steps of the settings module.
#include "mainwindow/MainLater.h"
#include "settings/CatalogChecks.h"
#include "settings/Constellations.h"
#include "settings/SiteDateUpdate.h"
#include "settings/ToolWindows.h"

namespace MainLater {
// These steps add no checks or order of their own; they forward to Global or, for the sites,
// SiteDate, so callers need only MainLater.h.
void LoadConstellationNames() { Global::LoadConstellationNames(); }
void BuildConstellationList() { Global::BuildConstellationList(); }
void CheckCatalogDirectory() { Global::CheckCatalogDirectory(); }
void LoadPredefinedSites() { SiteDate::LoadPredefinedSites(); }
void UnloadToolWindows() { Global::UnloadToolWindows(); }
}  // namespace MainLater

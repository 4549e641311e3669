// Stand-ins until the module exists; its owner deletes this file.
#include "chart/LaterIssues.h"

namespace CatalogCheck {
bool ReportCatalogFileErrors() { return true; }
}  // namespace CatalogCheck

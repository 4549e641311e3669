// The extension a save dialog's filter gives a file name typed without one.
#include <gtest/gtest.h>

#include "settings/FileNames.h"

namespace {

TEST(FileNames, TheFiltersExtensionOnlyWhereTheNameHasNone) {
  struct Case {
    const char* name;
    const char* path;
    const char* filter;
    const char* expected;
  };
  const Case kCases[] = {
      {"a bare name", "/home/u/chart", "PDF (*.pdf)", "/home/u/chart.pdf"},
      {"the name's own extension", "/home/u/chart.PDF", "PDF (*.pdf)", "/home/u/chart.PDF"},
      {"another extension stays", "/home/u/night.txt", "Kivra (*.kivra)", "/home/u/night.txt"},
      {"a trailing dot", "/home/u/chart.", "PDF (*.pdf)", "/home/u/chart.pdf"},
      {"a hidden name", "/home/u/.plan", "Kivra (*.kivra)", "/home/u/.plan.kivra"},
      {"a dot in a folder only", "/home/u.v/plan", "Kivra (*.kivra)", "/home/u.v/plan.kivra"},
      {"the first of several patterns", "/tmp/list", "Text (*.txt *.text)", "/tmp/list.txt"},
      {"a filter without pattern", "/tmp/list", "All Files (*)", "/tmp/list"},
      {"cancelled", "", "PDF (*.pdf)", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // An empty path stays empty, so a cancelled dialog can't turn into a file named just .pdf.
    // QString compares null and empty as equal, so either result passes that row.
    EXPECT_EQ(FileNames::WithFilterExtension(QString::fromUtf8(c.path), QString::fromUtf8(c.filter)),
              QString::fromUtf8(c.expected));
  }
}

}  // namespace

/*
 * Holds the planner's list of found objects and the kind texts in one static record, created at
 * the first access. The accessors return references into it, so callers read and change the shared
 * data itself. KindName loads the texts when it finds them empty; code reading PlannerKindNames
 * directly has to load them first.
 */
#include "planner/PlannerRecords.h"

#include <cstring>

#include "settings/StringTable.h"
#include "settings/Util.h"

namespace Planner {

QString EntryName(const PlannerEntry& entry) {
  return Util::CutAtNul(Util::BytesToText(entry.name, static_cast<int16_t>(sizeof entry.name)));
}

void LoadPlannerKindNames() {
  // Kinds without a text of their own, such as 7, keep this one. So does slot 0, which KindName
  // tests to see whether loading is done.
  PlannerKindNames().fill(Messages::Text(41));
  static constexpr struct {
    int kind, message;
  } kNames[] = {{5, 25}, {6, 26}, {8, 28}, {10, 30}, {11, 31}, {12, 32}, {14, 34}, {16, 36}, {22, 5525}};
  for (const auto& n : kNames) PlannerKindNames()[static_cast<size_t>(n.kind)] = Messages::Text(n.message);
}

QString KindName(int16_t kind) {
  if (PlannerKindNames()[0].isEmpty()) LoadPlannerKindNames();
  if (kind < 0 || kind > 22) return Messages::Text(41);
  return PlannerKindNames()[static_cast<size_t>(kind)];
}

QString PlanningKeyword(int16_t kind) {
  switch (kind) {
    case 8: case 10: case 11: case 12: case 14: case 16:
      // Kind 8 gives message 5623, kind 16 gives 5631.
      return Messages::Text(5615 + kind);
    default:
      return {};
  }
}

}  // namespace Planner

namespace Planner {
namespace {

// The module's state, in one place for the whole run (PlannerRecords.h says what
// each part holds).
struct PlannerRecordsState {
  PlannerResultsRecord plannerResults;
  std::array<QString, 23> plannerKindNames;
};

PlannerRecordsState& PlannerRecordsModule() {
  static PlannerRecordsState state;
  return state;
}

}  // namespace

PlannerResultsRecord& PlannerResults() { return PlannerRecordsModule().plannerResults; }
std::array<QString, 23>& PlannerKindNames() { return PlannerRecordsModule().plannerKindNames; }

}  // namespace Planner

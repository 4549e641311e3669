// The planner's list of found objects and the texts of the object kinds.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "helvo/helvo_catalogs.h"

namespace Planner {

constexpr int kResultCapacity = 2000;
// The library's sentinels of a missing magnitude and a missing size or limit.
constexpr float kNoMagnitude = 1000.0f;
constexpr float kNoLimit = -1000.0f;

// Kinds of the list: the Sun, Moon and planets, asteroids, comets and the
// six deep-sky kinds of the RNGC/IC catalogue.
constexpr int16_t kKindSolarSystem = 22, kKindAsteroid = 5, kKindComet = 6;

// The found objects: entries 0 .. count - 1, contiguous 92-byte records as
// the library reads and writes them. Lives for the whole run.
struct PlannerResultsRecord {
  std::array<PlannerEntry, kResultCapacity> entries{};
  int32_t count = 0;
};
PlannerResultsRecord& PlannerResults();

// The name field up to its first zero byte, 64 bytes at most.
QString EntryName(const PlannerEntry& entry);
inline bool HasMagnitude(const PlannerEntry& entry) { return entry.magnitude < kNoMagnitude; }
inline bool HasSize(const PlannerEntry& entry) { return entry.size > kNoLimit; }

// The texts of ObjectKind 0..22 in the grid and the type sort.
std::array<QString, 23>& PlannerKindNames();
// Fills PlannerKindNames from the string table.
void LoadPlannerKindNames();
// The kind's text; "Unknown" for a kind outside 0..22.
QString KindName(int16_t kind);

// The planning file's keyword of a deep-sky kind (8, 10, 11, 12, 14, 16);
// empty for any other kind.
QString PlanningKeyword(int16_t kind);

}  // namespace Planner

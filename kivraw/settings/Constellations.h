// The names of the 88 constellations from the string table, and the sorted
// list of them in the form the user chose (Constellation_name_type).
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace Global {

constexpr int kConstellationCount = 88;
// Message of constellation 0; constellation k is message 2001 + k:
// "Latin name,abbreviation,genitive,English name".
constexpr int kFirstConstellationMessage = 2001;

struct ConstellationNameTable {
  std::array<QString, kConstellationCount> latin, abbreviation, english, genitive;
};

// The module's state, for the whole run.
struct ConstellationState {
  ConstellationNameTable names;
  // Entry 0 empty, entries 1..88 the names in the chosen form, sorted
  // without regard to case.
  std::array<QString, kConstellationCount + 1> list;
  // For constellation k: one more than the list entry that holds its name.
  std::array<int16_t, kConstellationCount> position{};
  // -1 after the list was rebuilt; the options dialog refills its list and
  // sets it back to 0.
  int16_t listChanged = 0;
};
// The one instance.
ConstellationState& ConstellationModule();
inline ConstellationNameTable& ConstellationNames() { return ConstellationModule().names; }
inline std::array<QString, kConstellationCount + 1>& ConstellationList() { return ConstellationModule().list; }
inline std::array<int16_t, kConstellationCount>& ConstellationPosition() { return ConstellationModule().position; }
inline int16_t& ConstellationListChanged() { return ConstellationModule().listChanged; }

// Fills ConstellationNames from messages 2001..2088; a message that does not
// split into four fields leaves that constellation's names empty.
void LoadConstellationNames();
// Builds ConstellationList and ConstellationPosition from
// Constellation_name_type (0 Latin, 1 abbreviation, 2 English; any other
// value keeps the list and positions as they were) and sets
// ConstellationListChanged.
void BuildConstellationList();
// The name of constellation k in the list.
QString ConstellationListName(int k);

}  // namespace Global

/*
 * Splits the constellation messages into four name forms, copies the chosen form into a list and
 * sorts it, while a position table follows each constellation to its new entry. The functions
 * share one state object. Names must be loaded before the list is built, and the list built again
 * after a reload or a change of form.
 */
#include "settings/Constellations.h"

#include <QStringList>

#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/Util.h"

namespace Global {

ConstellationState& ConstellationModule() {
  static ConstellationState state;
  return state;
}

void LoadConstellationNames() {
  auto& n = ConstellationNames();
  for (int k = 0; k < kConstellationCount; ++k) {
    const size_t i = static_cast<size_t>(k);
    QStringList pieces;
    const QString text = Messages::Has(kFirstConstellationMessage + k) ? Messages::Text(kFirstConstellationMessage + k)
                                                                       : QString();
    // The fields are read from index 1, so a result of 4 means pieces[1] to pieces[4] are filled.
    if (Util::SplitString(pieces, text, QStringLiteral(","), -1) == 4) {
      n.latin[i] = pieces[1];
      n.abbreviation[i] = pieces[2];
      n.genitive[i] = pieces[3];
      n.english[i] = pieces[4];
    } else {
      // Cleared so that a repeated load leaves no earlier names behind.
      n.latin[i].clear();
      n.abbreviation[i].clear();
      n.genitive[i].clear();
      n.english[i].clear();
    }
  }
}

void BuildConstellationList() {
  auto& list = ConstellationList();
  auto& position = ConstellationPosition();
  list[0].clear();
  const int16_t type = Param::Int(Param::Constellation_name_type);
  // An unknown form keeps the list as it stands, its positions included:
  // renumbering a list that keeps its old order would mislabel every name.
  if (type < 0 || type > 2) {
    ConstellationListChanged() = -1;
    return;
  }
  for (int k = 0; k < kConstellationCount; ++k) {
    const size_t i = static_cast<size_t>(k);
    switch (type) {
      case 0: list[i + 1] = ConstellationNames().latin[i]; break;
      case 1: list[i + 1] = ConstellationNames().abbreviation[i]; break;
      default: list[i + 1] = ConstellationNames().english[i]; break;
    }
    position[i] = static_cast<int16_t>(k + 2);
  }
  // Exchange sort of entries 1..88; equal names keep their order, and each
  // exchange moves the two constellations' positions along.
  std::array<int, kConstellationCount + 1> owner{};
  // owner is the inverse of position: it tells which constellation an entry holds, so an exchange
  // finds both positions without a search.
  for (int k = 0; k < kConstellationCount; ++k) owner[static_cast<size_t>(k + 1)] = k;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (size_t j = 2; j <= kConstellationCount; ++j) {
      // The strict comparison also ends the loop: with >=, equal names would be exchanged on every
      // pass.
      if (QString::compare(list[j - 1], list[j], Qt::CaseInsensitive) > 0) {
        std::swap(list[j - 1], list[j]);
        std::swap(owner[j - 1], owner[j]);
        // If constellations 0 and 1 exchange entries 1 and 2, their positions 2 and 3 become 3 and
        // 2.
        std::swap(position[static_cast<size_t>(owner[j - 1])], position[static_cast<size_t>(owner[j])]);
        exchanged = true;
      }
    }
  }
  ConstellationListChanged() = -1;
}

QString ConstellationListName(int k) {
  if (k < 0 || k >= kConstellationCount) return {};
  // Before the first build the position is 0, which gives entry -1 and so an empty name.
  const int entry = ConstellationPosition()[static_cast<size_t>(k)] - 1;
  return entry >= 1 && entry <= kConstellationCount ? ConstellationList()[static_cast<size_t>(entry)] : QString();
}

}  // namespace Global

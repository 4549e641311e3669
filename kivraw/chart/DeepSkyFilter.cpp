/*
 * Keeps the nine kind flags in one shared state, moves them between settings text and memory, and
 * answers whether a kind is shown. Loading and taking over the dialog's boxes both recompute the
 * active mark; code that writes a flag through the accessor leaves that mark as it was.
 */
#include "chart/DeepSkyFilter.h"

#include <QStringList>

#include "chart/Limits.h"

namespace Global {
namespace {

void UpdateActive() {
  DeepSkyKindFilterActive() = 0;
  for (int16_t flag : DeepSkyKindFilter())
    if (flag == 0) DeepSkyKindFilterActive() = 1;
}

}  // namespace

void LoadDeepSkyKindFilter(const QString& text) {
  const QStringList pieces = text.split(QLatin1Char(','));
  // An empty text splits into one piece, so it too turns every flag on.
  if (pieces.size() != kDeepSkyFilterFlags) {
    DeepSkyKindFilter().fill(1);
  } else {
    for (int i = 0; i < kDeepSkyFilterFlags; ++i)
      DeepSkyKindFilter()[i] = static_cast<int16_t>(LeadingNumber(pieces[i]));
  }
  UpdateActive();
}

QString DeepSkyKindFilterText() {
  QStringList pieces;
  for (int16_t flag : DeepSkyKindFilter()) pieces << QString::number(flag);
  return pieces.join(QLatin1Char(','));
}

bool TakeOverDeepSkyKindFilter(const std::array<int16_t, kDeepSkyFilterFlags>& boxes) {
  // The confirmation is used up below, so a second call changes nothing and returns false.
  if (DeepSkyFilterConfirmed() != -1) return false;
  bool changed = false;
  for (int i = 0; i < kDeepSkyFilterFlags; ++i) {
    if (DeepSkyKindFilter()[i] != boxes[i]) changed = true;
    DeepSkyKindFilter()[i] = boxes[i];
  }
  UpdateActive();
  DeepSkyFilterConfirmed() = 0;
  return changed;
}

}  // namespace Global

namespace Info {

int16_t IsDeepSkyKindShown(int16_t kind) {
  const auto& f = Global::DeepSkyKindFilter();
  auto on = [&](int i) { return f[i] != 0; };
  bool shown;
  // Flag order differs from kind order: kind 14 uses flag 4, while 12 and 13 use 5 and 6.
  switch (kind) {
    case 8: shown = on(0); break;
    case 9: shown = on(1); break;
    case 10: shown = on(2); break;
    case 11: shown = on(3); break;
    case 12: shown = on(5); break;
    case 13: shown = on(6); break;
    case 14: shown = on(4); break;
    // A mixed kind shows when either part is on, so hiding open clusters alone does not hide it.
    case 15: shown = on(5) || on(2); break;
    case 16: shown = on(5) || on(0); break;
    case 21: shown = on(7); break;
    default: shown = on(8); break;
  }
  return shown ? -1 : 0;
}

}  // namespace Info

namespace Global {
namespace {

// The module's state, in one place for the whole run (DeepSkyFilter.h says what
// each part holds).
struct DeepSkyFilterState {
  std::array<int16_t, kDeepSkyFilterFlags> deepSkyKindFilter{1, 1, 1, 1, 1, 1, 1, 1, 1};
  int16_t deepSkyKindFilterActive = 0;
  int16_t deepSkyFilterConfirmed = 0;
};

DeepSkyFilterState& DeepSkyFilterModule() {
  static DeepSkyFilterState state;
  return state;
}

}  // namespace

std::array<int16_t, kDeepSkyFilterFlags>& DeepSkyKindFilter() { return DeepSkyFilterModule().deepSkyKindFilter; }
int16_t& DeepSkyKindFilterActive() { return DeepSkyFilterModule().deepSkyKindFilterActive; }
int16_t& DeepSkyFilterConfirmed() { return DeepSkyFilterModule().deepSkyFilterConfirmed; }

}  // namespace Global

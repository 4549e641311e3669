/*
 * Decides which toolbar entries are seen, from flags that count buttons only, so entry and flag
 * positions drift apart at each separator. SetDefaultToolbarButtons fills the flags;
 * ApplyToolbarButtonFlags has ToolbarVisibility combine them with the toolbar's separators and
 * sets the outcome on the actions.
 */
#include "settings/ToolbarFlags.h"

#include <QAction>
#include <QToolBar>
#include <algorithm>

namespace Global {

std::array<int16_t, kToolbarFlagCount>& ToolbarButtonFlags() {
  static std::array<int16_t, kToolbarFlagCount> flags{};
  return flags;
}

void SetDefaultToolbarButtons(const ToolbarEntries& entries) { SetDefaultToolbarButtons(entries, ToolbarButtonFlags()); }

void SetDefaultToolbarButtons(const ToolbarEntries& entries, std::array<int16_t, kToolbarFlagCount>& flags) {
  size_t button = 0;
  for (std::string_view key : entries) {
    if (key.empty()) continue;
    // Buttons past the last flag have nowhere to be stored; ToolbarVisibility treats them as
    // hidden.
    if (button >= flags.size()) break;
    const bool shown = std::find(kDefaultToolbarKeys.begin(), kDefaultToolbarKeys.end(), key) !=
                       kDefaultToolbarKeys.end();
    flags[button++] = shown ? 1 : 0;
  }
}

std::vector<bool> ToolbarVisibility(const std::vector<bool>& isSeparator,
                                    const std::array<int16_t, kToolbarFlagCount>& flags) {
  std::vector<bool> visible(isSeparator.size(), false);
  size_t button = 0;
  for (size_t i = 0; i < isSeparator.size(); ++i) {
    if (isSeparator[i]) continue;
    visible[i] = button < flags.size() && flags[button] != 0;
    ++button;
  }
  // Only a flag of exactly 1 keeps the separator after its group.
  int groupShown = 0;
  // The second pass counts buttons from the start again. With two buttons flagged 1 and 0, a
  // separator, one button flagged 0 and a separator, the first separator is shown and the second
  // hidden.
  button = 0;
  for (size_t i = 0; i < isSeparator.size(); ++i) {
    if (isSeparator[i]) {
      visible[i] = groupShown != 0;
      groupShown = 0;
      continue;
    }
    if (button < flags.size() && flags[button] == 1) ++groupShown;
    ++button;
  }
  return visible;
}

void ApplyToolbarButtonFlags(QToolBar* toolbar) {
  if (toolbar == nullptr) return;
  const QList<QAction*> actions = toolbar->actions();
  std::vector<bool> separators;
  separators.reserve(static_cast<size_t>(actions.size()));
  for (QAction* a : actions) separators.push_back(a->isSeparator());
  const std::vector<bool> visible = ToolbarVisibility(separators, ToolbarButtonFlags());
  // The result has one value per action, so the index stays in range.
  for (qsizetype i = 0; i < actions.size(); ++i) actions[i]->setVisible(visible[static_cast<size_t>(i)]);
}

}  // namespace Global

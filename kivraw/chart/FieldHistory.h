// The last 20 views of the chart, walked by the Previous and Next Field
// commands.
#pragma once

#include <array>
#include <cstdint>

namespace Global {

constexpr int kFieldHistorySize = 20;
// An empty history entry.
constexpr float kEmptyEntry = -1000.0f;

struct FieldHistoryRecord {
  int16_t Position = 1;  // the entry shown now, 1 = newest .. 20
  // What the next computation does: 0 record a new view, 1 the user stepped
  // to the next (newer) view, 2 to the previous (older) one.
  int16_t Mode = 0;
  // Entries 1..20 at index 0..19; an RA of -1000 marks an empty entry.
  std::array<float, kFieldHistorySize> EntryRA{};
  std::array<float, kFieldHistorySize> EntryDec{};
  std::array<float, kFieldHistorySize> EntryWidth{};
  std::array<float, kFieldHistorySize> EntryHeight{};
};
FieldHistoryRecord& FieldHistory();

// Empties the history (Position 1, Mode 0) and disables Previous and Next.
void ResetFieldHistory();
// Records the view of ViewState (or only moves Position after a step), then
// enables Previous and Next by what lies on either side of Position.
void PushFieldHistory();
// Whether Previous / Next have an entry to go to.
bool CanStepPrevious();
bool CanStepNext();
// The Previous and Next Field commands: set Mode and call View::SetView with
// the entry beside Position. Nothing when there is none.
void StepPreviousField();
void StepNextField();

}  // namespace Global

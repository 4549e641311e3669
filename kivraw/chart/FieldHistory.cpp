/*
 * Keeps a list of chart views, newest at index 0, and steps back and forth in it. A step command
 * only sets Mode and hands the stored view to View::SetView; Position moves later, when
 * PushFieldHistory reads Mode and returns it to 0. ResetFieldHistory has to run first, because a
 * new record holds zeros, which EntryRecorded would take for stored views.
 */
#include "chart/FieldHistory.h"

#include "chart/ChartHost.h"
#include "chart/View.h"
#include "chart/ViewState.h"

namespace Global {
namespace {

bool EntryRecorded(int entry) {
  // The range test comes first: at Position 20 the older neighbour is entry 21, which has no array
  // element.
  return entry >= 1 && entry <= kFieldHistorySize && FieldHistory().EntryRA[entry - 1] != kEmptyEntry;
}

void ClearEntry(int index) {
  FieldHistory().EntryRA[index] = kEmptyEntry;
  FieldHistory().EntryDec[index] = kEmptyEntry;
  FieldHistory().EntryWidth[index] = kEmptyEntry;
  FieldHistory().EntryHeight[index] = kEmptyEntry;
}

void MoveEntry(int from, int to) {
  FieldHistory().EntryRA[to] = FieldHistory().EntryRA[from];
  FieldHistory().EntryDec[to] = FieldHistory().EntryDec[from];
  FieldHistory().EntryWidth[to] = FieldHistory().EntryWidth[from];
  FieldHistory().EntryHeight[to] = FieldHistory().EntryHeight[from];
}

void StepTo(int entry) {
  const int i = entry - 1;
  View::SetView(FieldHistory().EntryRA[i], FieldHistory().EntryDec[i], FieldHistory().EntryWidth[i],
                FieldHistory().EntryHeight[i]);
}

}  // namespace

bool CanStepPrevious() { return EntryRecorded(FieldHistory().Position + 1); }
bool CanStepNext() { return EntryRecorded(FieldHistory().Position - 1); }

void ResetFieldHistory() {
  FieldHistory().Position = 1;
  FieldHistory().Mode = 0;
  for (int i = 0; i < kFieldHistorySize; ++i) ClearEntry(i);
  Host().SetFieldCommands(false, false);
}

void PushFieldHistory() {
  FieldHistoryRecord& h = FieldHistory();
  if (h.Mode == 0) {
    const int position = h.Position;
    if (position > 2) {
      // Entries Position..20 become 2..22-Position; the newer ones the user
      // had stepped back from are dropped.
      int to = 1;
      // With Position 5, indices 4..19 move to 1..16 and 17..19 are cleared. The target lies below
      // the source, so ascending order overwrites nothing still to be copied.
      for (int from = position - 1; from < kFieldHistorySize; ++from, ++to) MoveEntry(from, to);
      for (; to < kFieldHistorySize; ++to) ClearEntry(to);
    } else if (position <= 1) {
      // Runs from the end for the same reason; entry 20 drops out. At Position 2 nothing moves, as
      // only entry 1 is replaced.
      for (int i = kFieldHistorySize - 1; i >= 1; --i) MoveEntry(i - 1, i);
    }
    h.EntryRA[0] = ViewState().CentreRA;
    h.EntryDec[0] = ViewState().CentreDec;
    h.EntryWidth[0] = ViewState().FieldWidth;
    h.EntryHeight[0] = ViewState().FieldHeight;
    h.Position = 1;
  } else if (h.Mode == 2) {
    ++h.Position;
  } else if (h.Mode == 1) {
    --h.Position;
  }
  h.Mode = 0;
  Host().SetFieldCommands(CanStepPrevious(), CanStepNext());
}

void StepPreviousField() {
  if (!CanStepPrevious()) return;
  // Set before SetView, so that a push during that call moves Position instead of recording the
  // view again.
  FieldHistory().Mode = 2;
  StepTo(FieldHistory().Position + 1);
}

void StepNextField() {
  if (!CanStepNext()) return;
  FieldHistory().Mode = 1;
  StepTo(FieldHistory().Position - 1);
}

}  // namespace Global

namespace Global {

// The module's one state value, for the whole run (FieldHistory.h says what it
// holds).
FieldHistoryRecord& FieldHistory() {
  static FieldHistoryRecord value;
  return value;
}

}  // namespace Global

/*
 * Keeps the message boxes raised during a drawing in one list, reached through Pending(), until
 * the caller shows them; the trajectory overflow message bypasses the list and waits on a timer
 * instead.
 */
#include "chart/DrawMessages.h"

#include <QCoreApplication>
#include <QTimer>

#include "settings/StringTable.h"

namespace Draw {

namespace {
std::vector<System::MessageBox>& Pending() {
  static std::vector<System::MessageBox> boxes;
  return boxes;
}
}  // namespace

void ClearDeferredMessages() { Pending().clear(); }

void DeferMessage(const System::MessageBox& box) {
  for (const auto& b : Pending()) {
    if (b.title == box.title && b.text == box.text && b.icon == box.icon) return;
  }
  Pending().push_back(box);
}

bool HasDeferredMessages() { return !Pending().empty(); }

std::vector<System::MessageBox> TakeDeferredMessages() {
  std::vector<System::MessageBox> out;
  out.swap(Pending());
  return out;
}

void ShowDeferredMessages() {
  // The list is already empty when the first box opens, so a message deferred meanwhile is kept
  // for the next call.
  for (const auto& box : TakeDeferredMessages()) System::Show(box);
}

void ReportTrajectoryOverflowLater() {
  static bool pending = false;
  if (pending || !QCoreApplication::instance()) return;
  pending = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    // Cleared before the box is shown, so an overflow raised from here on schedules its own.
    pending = false;
    System::MessageBox box;
    box.title = Messages::Text(504);
    box.text = Messages::Text(686);
    box.icon = System::Icon::Warning;
    System::Show(box);
  });
}

}  // namespace Draw

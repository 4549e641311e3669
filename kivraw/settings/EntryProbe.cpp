/*
 * Holds one probe for the whole process; Install swaps it, and with none installed Taken answers
 * nothing, so entries run.
 */
#include "settings/EntryProbe.h"

namespace EntryProbe {
namespace {

Probe& Installed() {
  static Probe probe;
  return probe;
}

}  // namespace

Probe Install(Probe probe) {
  Probe previous = std::move(Installed());
  Installed() = std::move(probe);
  return previous;
}

std::optional<bool> Taken(const QString& entry) {
  if (!Installed()) return std::nullopt;
  return Installed()(entry);
}

}  // namespace EntryProbe

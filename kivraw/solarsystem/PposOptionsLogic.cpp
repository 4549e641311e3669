/*
 * Turns the dialog's texts into 16-bit settings or a message number. Each check asks first whether
 * the text is an integer, then whether it lies in its range, and stops at the first failure.
 * Stored values outside the lists are mapped to a fallback entry instead.
 */
#include "solarsystem/PposOptionsLogic.h"

#include "settings/Util.h"

namespace PposOptionsLogic {
namespace {

// The integer of a text that passed IsIntegerText, or nothing when it does
// not even fit 32 bits (then it lies outside every range here).
bool ValueOf(const QString& text, long long& value) {
  bool ok = false;
  value = text.toLongLong(&ok);
  return ok;
}

// The range is tested on the 64-bit value before narrowing, so 65596 is refused rather than
// wrapping to 60; on failure out is left unchanged.
bool Within(const QString& text, long long low, long long high, int16_t& out) {
  long long v = 0;
  if (!ValueOf(text, v) || v < low || v > high) return false;
  out = static_cast<int16_t>(v);
  return true;
}

}  // namespace

// Look at the message before the values: "200" and "100" are both copied into the result, yet it
// carries 5158.
Azimuths CheckAzimuths(const QString& minText, const QString& maxText) {
  Azimuths r;
  if (!Util::IsIntegerText(minText) || !Util::IsIntegerText(maxText)) {
    r.message = 5155;
  } else if (!Within(minText, 0, 359, r.min)) {
    r.message = 5156;
  } else if (!Within(maxText, 1, 360, r.max)) {
    r.message = 5157;
  } else if (r.max <= r.min) {
    r.message = 5158;
  }
  return r;
}

Value CheckMaxAltitude(const QString& text) {
  Value r;
  if (!Util::IsIntegerText(text))
    r.message = 5160;
  else if (!Within(text, 30, 90, r.value))
    r.message = 5161;
  return r;
}

Value CheckShift(const QString& text, int16_t notIntegerMessage, int16_t rangeMessage) {
  Value r;
  if (!Util::IsIntegerText(text))
    r.message = notIntegerMessage;
  else if (!Within(text, 0, 120, r.value))
    r.message = rangeMessage;
  return r;
}

// Entries are ten degrees apart: 60 gives (60 - 30) / 10 = 3, while 65 falls back to 6.
int AltitudeEntry(int16_t stored) {
  if (stored >= 30 && stored <= 90 && stored % 10 == 0) return (stored - 30) / 10;
  return 6;
}

int ViewSizeOption(int16_t stored) { return stored >= 0 && stored <= 2 ? stored : 1; }

}  // namespace PposOptionsLogic

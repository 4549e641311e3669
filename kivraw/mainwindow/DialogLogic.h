// The rules of the shared dialogs that need no window: reading the boxes of
// the field dialog, the field-marker geometry and preset lists, the picker's
// seconds, the about box's version text, the file-dialog filters and the
// directory picker's choice of a start entry.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/ChartStyle.h"

namespace DialogLogic {

// A field dialog box: blanks ignored, "." as the only decimal separator, the
// longest leading number (none reads as 0), rounded half to even and
// saturated to the 16-bit range (so that the view check reports an
// out-of-range value with its own message instead of a wrapped one).
int16_t ReadFieldBox(const QString& text);
// Whether a field dialog box reads as a number: blanks ignored, empty or
// starting with a number. Text such as "abc" would read as 0 and be
// reported as a zero field; it gets the box's own range message instead.
bool FieldBoxReads(const QString& text);

// De_negzero from the degrees box text and the values read: a "-" anywhere
// in the text, 0 degrees and some minutes or seconds.
int16_t NegativeZeroFlag(const QString& degreesText, int16_t degrees, int16_t minutes, int16_t seconds);

// A box of the field markers dialog read in `locale`: the number, or nothing
// when the text is not a number or does not fit single precision.
std::optional<float> ReadLocaleNumber(const QString& text, const QLocale& locale);
// A whole number (optional sign and digits, blanks around allowed) that fits
// 16 bits, or nothing.
std::optional<int16_t> ReadWholeNumber(const QString& text);
// The shortest decimal form of a single-precision value in `locale` ("2",
// "0.5", "359.99").
QString ShortestText(float value, const QLocale& locale);

// Preset lists: `count` integers joined by ",". Another number of items
// reads as all -1; an item that is not a whole number reads as -1.
std::vector<int16_t> ParsePresetList(const QString& text, int count);
QString FormatPresetList(const std::vector<int16_t>& values);

// Inputs of the field-marker geometry (settings and the dialog's presets).
struct FieldMarkerInputs {
  int16_t type = 0;                                  // Fm_type
  int16_t eyepiece0 = 0, eyepiece1 = 0;              // Fm_eyepiece_0/1
  int16_t finder0 = 0, finder1 = 0;                  // Fm_finder_0/1
  int16_t ccd0 = 0, ccd1 = 0;                        // Fm_ccd_0/1
  int16_t barlow = 0;                                // Fm_barlow
  float eyepieceFoc = 0, eyepieceEfoc = 0, eyepieceEfield = 0;  // m, mm, degrees
  float finderFoc = 0, finderEfoc = 0, finderEfield = 0;        // cm, mm, degrees
  float ccdFoc = 0, ccdX = 0, ccdY = 0;                          // m, mm, mm
  float guideDx = 0, guideDy = 0, guideX = 0, guideY = 0;        // mm
  QString eyepieceLabel1, eyepieceLabel2a, eyepieceLabel2b;
  QString finderLabel1, finderLabel2a, finderLabel2b;
  QString ccdLabel1, ccdLabel2a, ccdLabel2b;
  std::array<int16_t, 6> eyepiecePresets{-1, -1, -1, -1, -1, -1};
  std::array<int16_t, 6> finderPresets{-1, -1, -1, -1, -1, -1};
  std::array<int16_t, 12> ccdPresets{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
// FieldMarkers from the inputs: every result single precision, preset sums
// rounded to single after each term. A size that is not finite (a
// magnification beyond single precision) leaves that marker absent.
Draw::FieldMarkerSet ComputeFieldMarkers(const FieldMarkerInputs& in);
// The inputs from the Fm_ settings; the presets from the stored lists.
FieldMarkerInputs FieldMarkerInputsFromSettings();

// The seconds list entry of the date picker: rounded half to even, then
// limited to 0..59.
int PickerSecondsEntry(double seconds);

// The about box's version text: 2019 gives "2.0.19", a three-digit number
// such as 209 gives "2.0.9".
QString VersionText(int version);

// A file-dialog filter of the string table ("Name (*.ccf)|*.ccf|All Files
// (*.*)|*.*") as Qt filters; "*.*" becomes "*", which also matches names
// without a dot.
QStringList QtFileFilters(const QString& filter);
// The folder part of a path: the text before its last "/" (empty when none).
QString DirectoryPart(const QString& path);

// The entry of `roots` that is the longest prefix of `folder` (path
// components compared whole), or -1.
int LongestPrefixEntry(const QStringList& roots, const QString& folder);

}  // namespace DialogLogic

// Small routines every window shares: input-box checks, text splitting and
// trimming, fixed library text fields, angle wrapping and degree-minute-second
// conversions, the weekday of a Julian day, horizontal coordinates for the
// telescope display, the alert sound and the Bezier smoothing of outlines.
// None of them keeps state.
//
// Booleans are the flags -1 (true) and 0 (false) that the dialogs store,
// except IsNonZero, which gives the setting values 1 and 0.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace Util {

// The angle routines' own circle constants, written as the routines have
// always used them (not the library's 3.141592654).
constexpr double kTwoPi = 6.28318530718;
constexpr double kPi = 3.14159265359;
constexpr double kHalfPi = 1.570796326795;

// ---- Tests and input validation --------------------------------------------

// -1 when the text is digits, the first of them optionally replaced by a
// sign ("+12", "-0", "007"), and is not a sign alone; else 0. Blanks fail.
int16_t IsIntegerText(const QString& text);
// -1 when the text converts to a double by the user's locale (blanks around
// it, its decimal and group separators) or with "." as the decimal point.
int16_t IsDoubleText(const QString& text);
// The same for a single: a finite value beyond the single range fails.
int16_t IsSingleText(const QString& text);
// -1 when `text` is an integer within [minimum, maximum]; otherwise one
// warning box with `emptyMessage`, `notNumberMessage` or `rangeMessage`
// (message numbers of the calling dialog) and 0.
int16_t ValidateIntegerText(const QString& text, int16_t emptyMessage, int16_t notNumberMessage,
                            int16_t rangeMessage, int16_t minimum, int16_t maximum);
// The same for a single value.
int16_t ValidateSingleText(const QString& text, int16_t emptyMessage, int16_t notNumberMessage,
                           int16_t rangeMessage, float minimum, float maximum);
// 1 when `value` is not zero, else 0.
int16_t IsNonZero(int16_t value);

// The value of a text that passed IsDoubleText / IsSingleText (0 otherwise).
double TextToDouble(const QString& text);
float TextToSingle(const QString& text);

// ---- Texts -----------------------------------------------------------------

// Splits `text` at every occurrence of `separator` (case-sensitive, one or
// more characters, never empty). pieces[0] stays empty and pieces[1..n] hold
// the pieces; with `trimFlag` -1 each piece loses its leading blanks. Returns
// n: an empty text gives one empty piece, a trailing separator an empty last
// piece. An empty separator gives the whole text as its only piece.
int16_t SplitString(QStringList& pieces, const QString& text, const QString& separator, int16_t trimFlag);
// Without its first character when that is a blank (one blank at most).
QString DropLeadingSpace(const QString& text);
QString TrimLeadingSpaces(const QString& text);
QString TrimTrailingSpaces(const QString& text);
// `text` followed by blanks up to `width` characters; a longer text is kept
// whole, so the text stands at the left of its field.
QString PadRight(const QString& text, int16_t width);
// A whole number in at least two characters, a zero in front of one digit
// ("05", "12", "123"; -5 stays "-5"): the date and time fields of the lists.
QString ZeroPadTwo(int value);
// The part before the first NUL character.
QString CutAtNul(const QString& text);
// The path without one trailing separator ("/" or "\").
QString StripTrailingBackslash(const QString& path);
// Zero-fills `bytes[0 .. n-1]`, then copies the Windows-1252 bytes of `text`,
// at most n of them. The field may end up without a terminator; use
// CopyToField for a field the library reads as a zero-terminated text.
void TextToBytes(const QString& text, char* bytes, int16_t n);
// The n characters of a Windows-1252 field, NULs included (cut them with
// CutAtNul).
QString BytesToText(const char* bytes, int16_t n);
// The text of a library field filled from a user's own file (a user
// catalogue's title, names and descriptions), up to its first NUL: the
// library hands it out by the rule of text files, Windows-1252 when that
// holds it whole, else UTF-8 (platform/text/FileText.h).
QString UserFieldText(const char* field, std::size_t capacity);

// Copies `text` as Windows-1252 into a fixed library text field of
// `capacity` bytes (a name or a title stored in a record), zero-padded,
// always leaving a terminating zero. Returns false and leaves the field
// empty when the text needs more than capacity - 1 bytes. Never for a path:
// a file's name is not Windows-1252 (see LibraryPath).
bool CopyToField(const QString& text, char* field, std::size_t capacity);

// ---- Paths for the libraries -------------------------------------------------

// A path as Helvo and tavlo32 take it through a `const char*` argument: the
// file system's own bytes (QFile::encodeName, UTF-8 here), zero-terminated,
// whatever its letters and length. A folder "Téléchargements" reaches the
// library as the bytes of its name on disk, not as Windows-1252 text.
QByteArray LibraryPath(const QString& path);
// Copies a path as LibraryPath gives it into a fixed path field of a library
// record (`capacity` bytes, the record's size, which the field cannot
// outgrow), zero-padded with a terminating zero. Returns false and leaves the
// field empty when the path needs more than capacity - 1 bytes: a cut path
// would name another file, so the path goes to the library beside the
// record instead.
bool CopyPathToField(const QString& path, char* field, std::size_t capacity);
// The path a library wrote into a fixed field, read up to its first zero
// (or the whole field) as the file system's bytes.
QString PathFromField(const char* field, std::size_t capacity);

// ---- Angles and time (radians) ---------------------------------------------

// Into [0, kTwoPi) by whole turns.
double NormalizeAngle2Pi(double angle);
// Into (-kPi, kPi] by whole turns.
double NormalizeAngleSigned(double angle);
// The separation of two angles in [0, 2 pi): at most pi.
double AngularDifference(double a, double b);
// Whole units, minutes and seconds of a decimal value (floor of each; -1.5
// gives -2, 30, 0).
void DecimalToDms(double value, int16_t& units, int16_t& minutes, int16_t& seconds);
double DmsToDecimal(int16_t units, int16_t minutes, int16_t seconds);
// Minutes and seconds take the sign of negative units; a negative value with
// 0 units is the caller's to negate.
double SignedDmsToDecimal(int16_t units, int16_t minutes, int16_t seconds);
double HoursToRadians(double hours);
// atan(x / sqrt(1 - x^2)); +-half pi at x = +-1 where the formula has no value.
double ArcSin(double x);
// 1 Monday .. 7 Sunday for a Julian day at 0 h.
int16_t WeekdayFromJulianDay(double jd);
// Azimuth (from north through east, [0, 2 pi)) and altitude of hour angle
// `hourAngle` and declination `declination` at `latitude` (all radians).
void EquatorialToHorizontal(double hourAngle, double declination, double latitude, double& azimuth,
                            double& altitude);
// The same at the latitude of the observing site.
void EquatorialToHorizontal(double hourAngle, double declination, double& azimuth, double& altitude);

// ---- Sound and curves --------------------------------------------------------

// 1: plays "circles.wav" of the writable data folder, or else of the
// program's data folder, without waiting and silently when it is missing;
// any other value stops the sound that plays.
void PlayAlertSound(int16_t flag);

// The point at t of the cubic Bezier segment from (x0, y0) to (x3, y3) with
// control points (x1, y1) and (x2, y2); every sum in single precision.
int16_t BezierPoint(float x0, float y0, float x3, float y3, float x1, float y1, float x2, float y2, float t,
                    float& x, float& y);
// The inner control points of the segment from P1 to P2 of four consecutive
// points with tension f (the chart's outlines use 0.8).
int16_t BezierControlPoints(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                            float& c1x, float& c1y, float& c2x, float& c2y, float f);

}  // namespace Util

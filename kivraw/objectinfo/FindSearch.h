// What the Find dialog decides without a window: its fixed vocabularies, the
// reading of typed numbers and references, and the quick search's reading of
// one free text. fmFind (objectinfo/fmFind.h) acts on these decisions.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace Find {

// ---- vocabularies (filled into the dialog's lists at load) ----------------

// "Sun" .. "Pluto", "Moon" (messages 385..394): entry i is body i.
QStringList SolarSystemBodyNames();
// 52 entries: the empty entry (free designation), then the library's 51
// English atlas catalogue names in its order.
const QStringList& AtlasCatalogueNames();
// "Name" (message 203), "SAO", "Tycho-2".
QStringList StarSearchKinds();
// "alpha" .. "omega": index = the library's Bayer letter code 0..23.
const QStringList& GreekLetterNames();
// The 319 proper star names (302 distinct) in the order shown.
const QStringList& ProperStarNames();
// "NGC", "IC", "Messier": catalogue kinds 1, 2, 3.
const QStringList& DeepSkyCatalogueNames();

inline const QString kAtlasNgc = QStringLiteral("New General Catalogue (NGC)");
inline const QString kAtlasIc = QStringLiteral("Index Catalogue (IC)");
inline const QString kAtlasMessier = QStringLiteral("Messier");

// The buffer the atlas designations of one catalogue are listed into, shared
// with the atlas image browser. The longest list asked for is UGC: 764
// designations, 3947 bytes with their NUL separators; the whole NGC (20192
// bytes) fits too, so no caller can overflow it.
constexpr int16_t kAtlasDesignationCapacity = 20480;
std::array<char, kAtlasDesignationCapacity>& AtlasDesignationList();
// The `count` NUL-ended texts at the start of `buffer`; stops at the end of
// the buffer whatever the count says.
QStringList SplitDesignations(const char* buffer, int capacity, int count);

// ---- reading of typed values ------------------------------------------------

enum class NumberReading { Empty, NotNumber, OutOfRange, Ok };

// An SAO number: blanks around it and a decimal part are accepted, with "."
// or the locale's decimal separator; rounded to the nearest whole number,
// ties to even. A value that does not fit 32 bits is OutOfRange, so it can
// never land on another star.
NumberReading ReadSaoNumber(const QString& text, int32_t& number);

// A Tycho-2 identifier a-b-c: exactly three pieces between "-", each an
// integer text within -32768..32767. False for any other shape.
bool ReadTycho2Identifier(const QString& text, int16_t& tyc1, int16_t& tyc2, int16_t& tyc3);

// The deep-sky catalogue kind of a catalogue text: "NGC" 1, "IC" 2,
// "Messier" 3, anything else 0 (case counts).
int16_t DeepSkyKind(const QString& catalogue);

// The deep-sky search's input check: false (message 254) for an empty
// number, or a Messier or IC number that does not read as a number.
bool DeepSkyInputAccepted(const QString& catalogue, const QString& number);

// A number of the deep-sky catalogue's Messier search whose value does not
// fit 16 bits: the library would take it modulo 65536 ("65567" as 31).
bool DeepSkyNumberOutOfRange(int16_t kind, const QString& number);

// An RNGC/IC reference <number>[<extension>][-<component>], nothing trimmed:
// digits, then at most one character that is neither a digit nor "-", then
// optionally "-" and exactly one digit. A number above 32767 is refused as
// well (it would not fit the library's 16-bit number).
bool ParseRngcicReference(const QString& text, int16_t& number, QString& extension, int16_t& component);

// The RNGC/IC reference of the Deep Sky frame's number box: blanks around
// the text are dropped, and a Messier or IC number that the input check
// took as a number ("31.0", "434,0") is its whole value. A number with a
// fraction names no object: false, as for a text that is no reference.
bool RngcicReferenceOfInput(int16_t kind, const QString& text, int16_t& number, QString& extension,
                            int16_t& component);

// ---- the quick search ---------------------------------------------------------

// The display settings and lists the quick search reads.
struct QuickSearchInput {
  QString text;                       // the box text as typed
  int16_t solsysDisplay = 1;          // Solsys_display
  int16_t displayStars = 1;           // Display_stars
  int16_t displayDeepsky = 1;         // Display_deepsky
  int16_t constellationNameType = 0;  // Constellation_name_type
  QStringList bodies;                 // cbSolsysName
  QStringList starNames;              // cbStarName
  QStringList constellationList;      // cbConstellationName (entry 0 empty)
};

struct QuickDecision {
  enum class Kind {
    Nothing,        // empty text: no search at all
    SolarSystem,    // index: the body entry
    StarName,       // index: the cbStarName entry
    Sao,            // argument: the SAO number text
    Constellation,  // index: cbConstellationName entry; mode; argument: designation
    Messier,        // argument: the number text
    Ngc,
    Ic,
    Later,          // user catalogues, then extended objects
  };
  enum class Mode { Bare, Flamsteed, Bayer };
  Kind kind = Kind::Nothing;
  int index = -1;
  Mode mode = Mode::Bare;
  QString argument;
};

// The lower-cased search text split at its first blank; both parts empty
// when there is no blank or the text starts with one.
void SplitHeadTail(const QString& search, QString& head, QString& tail);
// Steps 1 to 7 of the quick search: what the text names among the layers
// on display. Needs Global::ConstellationNames filled.
QuickDecision ClassifyQuickSearch(const QuickSearchInput& input);

// The first named extended object whose display name in lower case equals
// `search` and that has a label point; -1 when none.
int ExtendedObjectIndex(const QString& search);

}  // namespace Find

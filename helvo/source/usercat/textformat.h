// The user catalogue text format: one object per line, a keyword, the
// coordinates, then kind-dependent fields and up to two quoted names. Shared
// by the chart fill, the search and the planning files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace helvo {

// ObjectKind of a keyword already lower-cased and accent-folded; -1 for none.
int ObjectKindFromKeyword(const char* keyword);
// Star colour class 1..9 of a spectral letter (either case), -1 for none.
int ColourClassFromSpectral(char letter);

// Field readers over the text reader's current line.
// 0; 1 bad right ascension; 2 bad declination. *end is 1 when the last token
// was ended by ';'.
int ParseCoordinates(double* ra, double* dec, int16_t* end);
// 0 with the value; 1 missing; 2 "*" or "?" (value unknown, *value kept);
// 3 not a real number.
int ReadOptionalReal(double* value, int16_t* end);
// 0 with the value, 1 when missing or not a real number; *listResult is the
// token's result (2: ended by ';').
int ReadRealField(double* value, int* listResult);
// Two blank-separated numbers and a list field; 0, or 1 when one is missing
// or not a real number. *end is 1 when the third was ended by ';'.
int ReadThreeNumbers(double* a, double* b, double* c, int16_t* end);
// 1 when the object has no more fields (destination unchanged) or a quoted
// text was copied; 0 when the field is not a quoted text.
int ReadQuotedName(std::string* destination);

// The fields of one object line after its keyword.
struct CatalogueObject {
  int kind = -1;
  double ra = 0;
  double dec = 0;
  double magnitude = -100.0;  // -100: not given, "*" or "?"
  char spectral = 0;          // stars
  double major = -1, minor = -1, positionAngle = -1;  // -1: not given
  std::string name;           // first name, empty when none
};

// Reads the fields of an object of the given kind from the cursor (just
// after the keyword). Returns 0, or the message number of the failure:
// 5224 coordinates, magnitude, spectral field or name; 5228 galaxy ellipse;
// 5229 size; 5231 other ellipse.
int16_t ReadObjectFields(int kind, CatalogueObject* object);

// Walks the object lines of an open text reader: empty lines, comment blocks
// ('%' up to the next line starting with '%') and lines with an unknown
// keyword are passed over; a title line ('$') goes to `onTitle` when given.
// `onObject` gets the kind with the cursor after the keyword and returns
// false to stop. A file reads the same in UTF-8 (with or without the
// byte-order mark before its first line) as in Windows-1252: lines have
// their degree signs (C2 B0) made 0xB0, and a keyword is found in either
// encoding and in any case ("\xC3\x89toile", "ETOILE").
// Returns false when a line is too long for the reader (a format error at
// LineCounter() + 1).
bool WalkCatalogueLines(const std::function<bool(int kind)>& onObject,
                        const std::function<bool(const char* line)>& onTitle = nullptr);

}  // namespace helvo

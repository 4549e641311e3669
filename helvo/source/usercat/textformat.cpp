#include "usercat/textformat.h"

#include <cmath>
#include <cstring>

#include "orbits/numtext.h"
#include "textreader.h"
#include "usercat/usertext.h"

namespace helvo {

namespace {

constexpr unsigned char kDegreeSign = 0xB0;

struct KeywordKind {
  const char* keyword;
  int kind;
};

constexpr KeywordKind kKeywords[] = {
    {"star", 0}, {"etoile", 0},
    {"single star", 1}, {"etoile simple", 1},
    {"double star", 2}, {"etoile binaire", 2},
    {"triple star", 3}, {"etoile triple", 3},
    {"multiple star", 4}, {"etoile multiple", 4},
    {"asteroid", 5}, {"asteroide", 5},
    {"comet", 6}, {"comete", 6},
    {"satellite", 7},
    {"galaxy", 8}, {"galaxie", 8},
    {"amas galaxies", 9}, {"galaxy cluster", 9},
    {"open cluster", 10}, {"amas ouvert", 10},
    {"globular cluster", 11}, {"glob. cluster", 11}, {"amas globulaire", 11},
    {"diffuse nebulae", 12}, {"dif. nebulae", 12}, {"nebuleuse diffuse", 12},
    {"dark nebulae", 13}, {"nebuleuse obscure", 13},
    {"nebuleuse planetaire", 14}, {"planetary nebulae", 14}, {"plan. nebulae", 14},
    {"open cluster + diffuse nebulae", 15}, {"o.c. + d.n.", 15},
    {"amas ouvert + nebuleuse diffuse", 15},
    {"diffuse nebulae + galaxy", 16}, {"d.n. + galaxy", 16}, {"nebuleuse diffuse + galaxie", 16},
    {"supernova", 17},
    {"pulsar", 18},
    {"quasar", 19},
    {"objet", 20}, {"object", 20}, {"user object", 20}, {"objet utilisateur", 20},
    {"deep sky object", 20}, {"objet du ciel profond", 20},
};

// Whether the token is a real number that is not empty (an empty text
// passes the field tests).
bool RealToken(const char* token) { return token[0] != '\0' && IsRealField(token); }
bool IntegerToken(const char* token) { return token[0] != '\0' && IsIntegerField(token); }

// Makes "C2 B0" (the degree sign in UTF-8) the single byte 0xB0 in place,
// in the fields before the first double quote: the declination's degree
// sign stands there, and the quoted names behind keep their letters whole.
void FoldUtf8DegreeSigns(char* line) {
  char* out = line;
  const char* in = line;
  for (; *in != '\0' && *in != '"'; ++in) {
    if (static_cast<unsigned char>(in[0]) == 0xC2 &&
        static_cast<unsigned char>(in[1]) == kDegreeSign) {
      continue;
    }
    *out++ = *in;
  }
  if (out != in) std::memmove(out, in, std::strlen(in) + 1);
}

// The byte-order mark an editor puts before the first line ("UTF-8 with
// BOM"): not part of the line, whatever the line is. Files joined with
// `cat` carry one at the start of each file's first line, inside the joined
// file: dropped there too.
void DropByteOrderMark(char* line) {
  if (std::strncmp(line, "\xEF\xBB\xBF", 3) == 0) std::memmove(line, line + 3, std::strlen(line + 3) + 1);
}

// The keyword as the table spells it, whether the user's editor wrote it in
// UTF-8 or in Windows-1252 and in whatever case ("\xC3\x89toile", "ETOILE",
// "com\xE8te"): lower-cased by the same rule as names, back in Windows-1252
// where that holds it, and then folded of its accents.
void KeywordForm(char* keyword, const char* token) {
  const std::string lower = LowerUserText(UserTextToUtf8(token));
  FoldAccents(keyword, UserTextForField(lower, kTokenCapacity).c_str());
}

// Whether the line's first field begins with '$' (a title line), as the
// keyword test below finds it: blanks and tabs before it are skipped.
bool IsTitleLine(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  return *line == '$';
}

// A ';' right after the closing mark of the declination (blanks between
// allowed) ends the object as a ';' after any other field does.
bool SemicolonFollows() {
  const char* line = CurrentLine();
  int i = LineCursor();
  while (line[i] == ' ' || line[i] == '\t') ++i;
  if (line[i] != ';') return false;
  LineCursor() = i + 1;
  return true;
}

// The message of an unreadable size: the galaxy ellipse, the single size of
// clusters and point-like objects, or the ellipse of the other kinds.
int16_t SizeMessage(int kind) {
  if (kind == 8) return 5228;
  if (kind == 11 || (kind >= 17 && kind <= 19)) return 5229;
  return 5231;
}

}  // namespace

int ObjectKindFromKeyword(const char* keyword) {
  for (const KeywordKind& k : kKeywords) {
    if (std::strcmp(keyword, k.keyword) == 0) return k.kind;
  }
  return -1;
}

int ColourClassFromSpectral(char letter) {
  switch (letter) {
    case 'O': case 'o': case 'W': case 'w': return 1;
    case 'B': case 'b': return 2;
    case 'A': case 'a': case 'X': case 'x': case ' ': case '0': case '?': return 3;
    case 'F': case 'f': return 4;
    case 'G': case 'g': case 'P': case 'p': case '+': return 5;
    case 'K': case 'k': return 6;
    case 'M': case 'm': return 7;
    case 'C': case 'c': case 'R': case 'r': case 'S': case 's': return 8;
    case 'N': case 'n': return 9;
    default: return -1;
  }
}

int ParseCoordinates(double* ra, double* dec, int16_t* end) {
  *end = 0;
  if (NextTokenBefore('h') != 1 || !IntegerToken(TokenBuffer())) return 1;
  double value = IntegerValue(TokenBuffer()) * 0.261799388;
  int result = NextTokenBeforeEither('m', ',');
  if (result == 0) return 1;
  if (IntegerToken(TokenBuffer())) {
    value += IntegerValue(TokenBuffer()) * 3.141592654 / 720.0;
    result = NextListFieldBefore('s');
    if (result == 0 || !RealToken(TokenBuffer())) return 1;
    value += DecimalValue(TokenBuffer()) * 3.141592654 / 43200.0;
  } else if (RealToken(TokenBuffer())) {
    value += DecimalValue(TokenBuffer()) * 3.141592654 / 720.0;
  } else {
    return 1;
  }
  *ra = value;

  if (NextTokenBefore(static_cast<char>(kDegreeSign)) != 1) return 2;
  const std::string degrees = TokenBuffer();
  if (!IntegerToken(degrees.c_str()) || degrees == "-" || degrees == "+") return 2;
  double d = IntegerValue(degrees) * 3.141592654 / 180.0;
  // "-00" must keep its sign: the minutes are added away from zero, and the
  // sign of the whole is turned at the end.
  const bool negativeZero = d == 0.0 && degrees[0] == '-';
  const auto awayFromZero = [&d](double amount) { d += d >= 0.0 ? amount : -amount; };
  result = NextTokenBeforeEither('\'', ',');
  if (result == 0) return 2;
  if (IntegerToken(TokenBuffer())) {
    awayFromZero(IntegerValue(TokenBuffer()) * 3.141592654 / 10800.0);
    result = NextListFieldBefore('"');
    if (result == 0 || !RealToken(TokenBuffer())) return 2;
    awayFromZero(DecimalValue(TokenBuffer()) * 3.141592654 / 648000.0);
  } else if (RealToken(TokenBuffer())) {
    awayFromZero(DecimalValue(TokenBuffer()) * 3.141592654 / 10800.0);
  } else {
    return 2;
  }
  if (negativeZero) d = -d;
  *dec = d;
  *end = (result == 2 || SemicolonFollows()) ? 1 : 0;
  return 0;
}

int ReadOptionalReal(double* value, int16_t* end) {
  const int result = NextListField();
  *end = result == 2 ? 1 : 0;
  if (result == 0) return 1;
  const char* token = TokenBuffer();
  if (std::strcmp(token, "*") == 0 || std::strcmp(token, "?") == 0) return 2;
  if (!RealToken(token)) return 3;
  *value = DecimalValue(token);
  return 0;
}

int ReadRealField(double* value, int* listResult) {
  *listResult = NextListField();
  if (*listResult == 0 || !RealToken(TokenBuffer())) return 1;
  *value = DecimalValue(TokenBuffer());
  return 0;
}

int ReadThreeNumbers(double* a, double* b, double* c, int16_t* end) {
  *end = 0;
  if (NextBlankToken() != 1 || !RealToken(TokenBuffer())) return 1;
  *a = DecimalValue(TokenBuffer());
  if (NextBlankToken() != 1 || !RealToken(TokenBuffer())) return 1;
  *b = DecimalValue(TokenBuffer());
  const int result = NextListField();
  if (result == 0 || !RealToken(TokenBuffer())) return 1;
  *c = DecimalValue(TokenBuffer());
  *end = result == 2 ? 1 : 0;
  return 0;
}

int ReadQuotedName(std::string* destination) {
  const int result = NextQuotedField();
  if (result == -2) return 1;
  if (result == -1) return 0;
  *destination = TokenBuffer();
  return 1;
}

int16_t ReadObjectFields(int kind, CatalogueObject* o) {
  o->kind = kind;
  int16_t end = 0;
  if (ParseCoordinates(&o->ra, &o->dec, &end) != 0) return 5224;

  const bool required = kind == 0 || kind == 8;
  if (required || end == 0) {
    double magnitude = -100.0;
    const int result = ReadOptionalReal(&magnitude, &end);
    if (result == 1 || result == 3) return 5224;
    o->magnitude = result == 2 ? -100.0 : magnitude;
  }

  switch (kind) {
    case 0: {
      const int result = NextListField();  // the letter is required
      if (result == 0 || std::strlen(TokenBuffer()) != 1) return 5224;
      o->spectral = TokenBuffer()[0];
      end = result == 2 ? 1 : 0;
      break;
    }
    case 8: case 9: case 10: case 12: case 13: case 14: case 15: case 16: case 20:
      if (end == 0) {
        if (ReadThreeNumbers(&o->major, &o->minor, &o->positionAngle, &end) != 0) {
          return SizeMessage(kind);
        }
      }
      break;
    case 11: case 17: case 18: case 19:
      if (end == 0) {
        int listResult = 0;
        if (ReadRealField(&o->major, &listResult) != 0) return SizeMessage(kind);
        end = listResult == 2 ? 1 : 0;
      }
      break;
    default:
      break;
  }

  if (end == 0) {
    std::string first, second;
    if (ReadQuotedName(&first) == 0) return 5224;
    if (ReadQuotedName(&second) == 0) return 5224;
    o->name = first;
  }
  // A number too large for a double reads as infinity: refused like any
  // other unreadable field, before it reaches a conversion to an integer.
  if (!std::isfinite(o->ra) || !std::isfinite(o->dec) || !std::isfinite(o->magnitude)) return 5224;
  if (!std::isfinite(o->major) || !std::isfinite(o->minor) || !std::isfinite(o->positionAngle)) {
    return SizeMessage(kind);
  }
  return 0;
}

bool WalkCatalogueLines(const std::function<bool(int kind)>& onObject,
                        const std::function<bool(const char* line)>& onTitle) {
  bool inComment = false;
  for (;;) {
    const int read = ReadTextLine();
    if (read == kLineTooLong) return false;
    if (read != kLineRead) return true;
    char* line = CurrentLine();
    DropByteOrderMark(line);
    if (inComment) {
      if (line[0] == '%') inComment = false;
      continue;
    }
    // A title is text as its user wrote it: no degree sign folded in it.
    if (IsTitleLine(line)) {
      if (onTitle && !onTitle(line)) return true;
      continue;
    }
    FoldUtf8DegreeSigns(line);
    LineCursor() = 0;
    if (NextListField() == 0) continue;
    char keyword[kTokenCapacity];
    KeywordForm(keyword, TokenBuffer());
    if (keyword[0] == '%') {
      inComment = true;
      continue;
    }
    if (keyword[0] == '$') {
      if (onTitle && !onTitle(line)) return true;
      continue;
    }
    const int kind = ObjectKindFromKeyword(keyword);
    if (kind < 0) continue;
    if (!onObject(kind)) return true;
  }
}

}  // namespace helvo

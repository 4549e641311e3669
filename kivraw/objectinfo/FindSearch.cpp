/*
 * Turns typed search texts into catalogue numbers, list positions and a decision on which search
 * to run. ClassifyQuickSearch puts the text in lower case, splits it at the first blank and tries
 * bodies, star names, SAO numbers, constellation stars and deep-sky forms in that order. The first
 * match wins, and a text that none of them takes is answered as Later. The number readers write
 * their outputs only on success, so a rejected text leaves the caller's values as they were.
 */
#include "objectinfo/FindSearch.h"

#include <cmath>
#include <limits>

#include "chart/ExtObj.h"
#include "settings/Constellations.h"
#include "settings/Util.h"

namespace Find {

// The buffer holds the texts one after another, each ended by a NUL. Empty ones are kept, so the
// position in the result is the position in the buffer. The capacity also bounds a last text that
// has no NUL.
QStringList SplitDesignations(const char* buffer, int capacity, int count) {
  QStringList out;
  int at = 0;
  for (int i = 0; i < count && at < capacity; ++i) {
    int end = at;
    while (end < capacity && buffer[end] != '\0') ++end;
    out << QString::fromLatin1(buffer + at, end - at);
    at = end + 1;
  }
  return out;
}

NumberReading ReadSaoNumber(const QString& text, int32_t& number) {
  if (text.isEmpty()) return NumberReading::Empty;
  if (!Util::IsDoubleText(text)) return NumberReading::NotNumber;
  // nearbyint rounds by the current mode: to nearest, ties to even.
  const double value = std::nearbyint(Util::TextToDouble(text));
  // The range is tested on the double, before the cast, because converting a value that does not
  // fit into int32_t is undefined.
  if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    return NumberReading::OutOfRange;
  }
  number = static_cast<int32_t>(value);
  return NumberReading::Ok;
}

bool ReadTycho2Identifier(const QString& text, int16_t& tyc1, int16_t& tyc2, int16_t& tyc3) {
  QStringList pieces;
  // The pieces start at index 1, hence the i + 1 below. 4-1234-1 gives three pieces and passes;
  // 4-1234 does not.
  if (Util::SplitString(pieces, text, QStringLiteral("-"), 0) != 3) return false;
  int16_t values[3];
  for (int i = 0; i < 3; ++i) {
    const QString& p = pieces[i + 1];
    if (!Util::IsIntegerText(p)) return false;
    bool ok = false;
    const qlonglong v = p.toLongLong(&ok);
    // A piece of many digits overflows even 64 bits: out of range all the same.
    if (!ok || v < -32768 || v > 32767) return false;
    values[i] = static_cast<int16_t>(v);
  }
  // Written only when all three pieces have passed.
  tyc1 = values[0];
  tyc2 = values[1];
  tyc3 = values[2];
  return true;
}

int16_t DeepSkyKind(const QString& catalogue) {
  if (catalogue == QLatin1String("NGC")) return 1;
  if (catalogue == QLatin1String("IC")) return 2;
  if (catalogue == QLatin1String("Messier")) return 3;
  return 0;
}

bool DeepSkyInputAccepted(const QString& catalogue, const QString& number) {
  if (number.isEmpty()) return false;
  // Other catalogues take any text that is not empty, as a reference may carry a letter, such as
  // 224A.
  if (catalogue == QLatin1String("Messier") || catalogue == QLatin1String("IC")) return Util::IsDoubleText(number) != 0;
  return true;
}

bool DeepSkyNumberOutOfRange(int16_t kind, const QString& number) {
  if (kind != 3) return false;
  // The library reads the leading decimal value; so does this check.
  const QString t = number.trimmed();
  int i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  // Summed as a double, so a long row of digits grows large instead of wrapping round into the
  // valid range. Reading stops at the first character that is not a digit: 12.7 counts as 12.
  double value = 0;
  for (; i < t.size() && t[i].isDigit(); ++i) value = value * 10 + t[i].digitValue();
  if (!t.isEmpty() && t[0] == u'-') value = -value;
  return value > 32767 || value < -32768;
}

// The form is digits, then at most one extension character, then optionally a hyphen and one
// digit. 1234A-2 gives 1234, A and 2; 1234-2 gives no extension and component 2; 1234AB is
// rejected.
bool ParseRngcicReference(const QString& text, int16_t& number, QString& extension, int16_t& component) {
  const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  int digits = 0;
  while (digits < text.size() && isDigit(text[digits])) ++digits;
  if (digits == 0) return false;
  long value = 0;
  for (int i = 0; i < digits; ++i) {
    value = value * 10 + text[i].digitValue();
    // Tested after each digit, so value never exceeds 327679 and cannot overflow however long the
    // text is.
    if (value > 32767) return false;
  }
  QString ext;
  int16_t comp = 0;
  int at = digits;
  if (at < text.size()) {
    if (text[at] != u'-') {
      ext = text[at];
      ++at;
    }
    if (at < text.size()) {
      // Exactly "-" and one digit must remain.
      if (text.size() - at != 2 || text[at] != u'-' || !isDigit(text[at + 1])) return false;
      comp = static_cast<int16_t>(text[at + 1].digitValue());
    }
  }
  number = static_cast<int16_t>(value);
  extension = ext;
  component = comp;
  return true;
}

bool RngcicReferenceOfInput(int16_t kind, const QString& text, int16_t& number, QString& extension,
                            int16_t& component) {
  const QString t = text.trimmed();
  // Only for kinds 2 and 3 is a plain decimal read as a number; the rest goes through the
  // reference form with extension and component.
  if ((kind != 2 && kind != 3) || Util::IsDoubleText(t) == 0) {
    return ParseRngcicReference(t, number, extension, component);
  }
  const double value = Util::TextToDouble(t);
  // 31.0 is accepted as 31 and 31.5 is refused. The range is tested before the cast below.
  if (value < 0 || value > 32767 || value != std::floor(value)) return false;
  number = static_cast<int16_t>(value);
  extension.clear();
  component = 0;
  return true;
}

void SplitHeadTail(const QString& search, QString& head, QString& tail) {
  head.clear();
  tail.clear();
  const qsizetype blank = search.indexOf(u' ');
  // -1 is no blank and 0 a leading one. In both cases head and tail stay empty, which the callers
  // take as a text in one piece.
  if (blank <= 0) return;
  head = search.left(blank);
  tail = search.mid(blank + 1);
}

namespace {

// search must already be in lower case, as only the list entries are converted here.
int FirstLowerCaseMatch(const QStringList& list, const QString& search) {
  for (int i = 0; i < list.size(); ++i) {
    if (list[i].toLower() == search) return i;
  }
  return -1;
}

// The constellation 0..87 one of whose four names equals `text` in lower case.
int ConstellationOf(const QString& text) {
  const auto& n = Global::ConstellationNames();
  for (int k = 0; k < Global::kConstellationCount; ++k) {
    if (n.latin[k].toLower() == text || n.abbreviation[k].toLower() == text || n.english[k].toLower() == text ||
        n.genitive[k].toLower() == text) {
      return k;
    }
  }
  return -1;
}

// The SAO number text of steps 4.1 to 4.5, or a null text.
QString SaoNumberText(const QString& search, const QString& head, const QString& tail) {
  // The caller tells "no number" by isNull, so each failing path has to give a null text and not
  // merely an empty one.
  if ((head == QLatin1String("sao") || head == QLatin1String("s")) && Util::IsIntegerText(tail)) return tail;
  // A bare integer counts as an SAO number, so it never reaches the deep-sky forms while stars are
  // displayed.
  if (Util::IsIntegerText(search)) return search;
  if (search.size() > 3 && search.startsWith(QLatin1String("sao"))) {
    const QString rest = search.mid(3);
    return Util::IsIntegerText(rest) ? rest : QString();
  }
  // The single s needs an integer behind it, so that a name such as sirius is not taken for a
  // number.
  if (search.size() > 1 && search.startsWith(u's') && Util::IsIntegerText(search.mid(1))) return search.mid(1);
  return QString();
}

// Step 5: the constellation entry and the designation, or false.
bool ReadConstellationStar(const QuickSearchInput& in, const QString& search, const QString& head,
                           const QString& tail, QuickDecision& d) {
  // A whole text that is a constellation name (two-word names included) is
  // the constellation alone; otherwise the part after the first blank is.
  QString designation = head;
  // The whole text is tried first, because "canis major" would otherwise be split into the
  // designation canis and the name major.
  int k = ConstellationOf(search);
  if (k >= 0) {
    designation.clear();
  } else {
    // With "alpha ori" the head alpha is the designation and the tail ori has to name the
    // constellation.
    k = ConstellationOf(head.isEmpty() ? search : tail);
    if (k < 0) return false;
  }
  const auto& n = Global::ConstellationNames();
  QString listName;
  switch (in.constellationNameType) {
    case 0: listName = n.latin[k]; break;
    case 1: listName = n.abbreviation[k]; break;
    case 2: listName = n.english[k]; break;
    default: return false;
  }
  // The entry is the position in the list as the caller shows it, under the chosen kind of name,
  // and not the constellation number k.
  const int entry = static_cast<int>(in.constellationList.indexOf(listName));
  // The decision is written only after this last test, so a failed attempt leaves d unchanged for
  // the forms tried next.
  if (entry < 0 || listName.isEmpty()) return false;
  d.kind = QuickDecision::Kind::Constellation;
  d.index = entry;
  d.argument = designation;
  // "ori" alone is Bare, "61 cyg" is Flamsteed and "alpha ori" is Bayer.
  if (designation.isEmpty()) {
    d.mode = QuickDecision::Mode::Bare;
  } else if (Util::IsIntegerText(designation)) {
    d.mode = QuickDecision::Mode::Flamsteed;
  } else {
    d.mode = QuickDecision::Mode::Bayer;
  }
  return true;
}

// Step 6: the catalogue flag and number text.
QuickDecision::Kind DeepSkyForm(const QString& search, const QString& head, const QString& tail, QString& number) {
  using K = QuickDecision::Kind;
  if (!head.isEmpty()) {
    // After a blank the number is handed on as typed; only the glued forms below are tested for an
    // integer.
    number = tail;
    if (head == QLatin1String("n") || head == QLatin1String("ngc")) return K::Ngc;
    if (head == QLatin1String("m") || head == QLatin1String("messier")) return K::Messier;
    if (head == QLatin1String("i") || head == QLatin1String("ic")) return K::Ic;
    return K::Later;
  }
  struct Glued {
    const char* prefix;
    int longerThan;
    K kind;
  };
  // Longer prefixes stand before the shorter ones they begin with. With m first, messier31 would
  // leave essier31 and be given up as Later.
  static constexpr Glued kForms[] = {{"messier", 7, K::Messier}, {"ngc", 3, K::Ngc}, {"ic", 2, K::Ic},
                                     {"n", 2, K::Ngc},           {"m", 1, K::Messier}, {"i", 2, K::Ic}};
  for (const Glued& g : kForms) {
    const QLatin1String prefix(g.prefix);
    // The length limit differs by prefix: m5 is accepted, while n7 is too short and n31 is the
    // shortest kind that passes.
    if (search.size() <= g.longerThan || !search.startsWith(prefix)) continue;
    const QString rest = search.mid(prefix.size());
    if (!Util::IsIntegerText(rest)) return K::Later;
    number = rest;
    return g.kind;
  }
  return K::Later;
}

}  // namespace

QuickDecision ClassifyQuickSearch(const QuickSearchInput& in) {
  using K = QuickDecision::Kind;
  QuickDecision d;
  if (in.text.isEmpty()) return d;
  const QString search = in.text.toLower();
  QString head, tail;
  SplitHeadTail(search, head, tail);

  // A group that is not displayed is skipped, and its names fall through to the later steps.
  if (in.solsysDisplay == 1) {
    const int body = FirstLowerCaseMatch(in.bodies, search);
    if (body >= 0) {
      d.kind = K::SolarSystem;
      d.index = body;
      return d;
    }
  }
  if (in.displayStars == 1) {
    const int star = FirstLowerCaseMatch(in.starNames, search);
    if (star >= 0) {
      d.kind = K::StarName;
      d.index = star;
      return d;
    }
    const QString sao = SaoNumberText(search, head, tail);
    if (!sao.isNull()) {
      d.kind = K::Sao;
      d.argument = sao;
      return d;
    }
    // Must come after the SAO step, so that "s 123" is read as a number before its parts are tried
    // as a star designation and a constellation.
    if (ReadConstellationStar(in, search, head, tail, d)) return d;
  }
  QString number;
  const K form = DeepSkyForm(search, head, tail, number);
  // A recognised deep-sky form is still answered as Later when deep-sky objects are not displayed.
  if (in.displayDeepsky == 1 && form != K::Later) {
    d.kind = form;
    d.argument = number;
    return d;
  }
  d.kind = K::Later;
  return d;
}

int ExtendedObjectIndex(const QString& search) {
  const auto& e = ExtObj::ExtendedObjects();
  for (int i = 0; i < ExtObj::kNamedObjectCount; ++i) {
    // Entries without a name are passed over, so an empty search text cannot match one.
    if (e.DisplayNames[i].isEmpty() || e.DisplayNames[i].toLower() != search) continue;
    // A name the outline file lacks has no place on the sky: not found.
    if (e.LabelRA[i] <= ExtObj::kNoLabelPoint || e.LabelDec[i] <= ExtObj::kNoLabelPoint) return -1;
    return i;
  }
  return -1;
}

}  // namespace Find

namespace Find {

// The module's one state value, for the whole run (FindSearch.h says what it
// holds).
std::array<char, kAtlasDesignationCapacity>& AtlasDesignationList() {
  static std::array<char, kAtlasDesignationCapacity> value{};
  return value;
}

}  // namespace Find

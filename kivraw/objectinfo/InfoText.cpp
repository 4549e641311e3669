/*
 * Builds the texts of the information window for one drawn object. BuildObjectInfo fills an
 * InfoContent step by step: kind, coordinates, magnitude, name and image, spectral letter, then
 * the detail lines, which start with rise, transit and set. The object's source number picks the
 * branch both for the name and for the details, and several fields of DrawnObject change meaning
 * with it. Catalogue data comes through the InfoLibrary argument, while time and angle routines
 * are also called directly. Failed look-ups either add a message pair to the content or just leave
 * lines out, depending on the source.
 */
#include "objectinfo/InfoText.h"

#include <cmath>
#include <cstring>

#include "chart/Labels.h"
#include "chart/Solsys.h"
#include "objectinfo/Identify.h"
#include "objectinfo/InfoFormat.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/Util.h"

namespace Info {

namespace {

// Captions are looked up by number and the value is appended directly, so spacing and punctuation
// belong to the stored text.
QString M(int n) { return Messages::Text(n); }

// Taking the array by reference gives the declared size N, so a field filled to its last byte
// without a NUL still ends there. A plain pointer does not compile here, which is why listSlots
// below does the same work by hand.
template <size_t N>
QString FieldText(const char (&buffer)[N]) {
  return Util::CutAtNul(Util::BytesToText(buffer, static_cast<int16_t>(N)));
}

QString Integer(long long value) { return QString::number(value); }

using Util::LibraryPath;

// These are the sources handled by Tycho2Lines, BodyLines, Ucac1Lines and Ucac2Lines; their
// coordinates are shown to hundredths of a second, others to whole seconds.
bool IsHighPrecision(int16_t source) { return source == 4 || source == 7 || source == 12 || source == 15; }

// hoursOut receives the hour of the record, before RaTextHp rounds and carries. A record of 4h 59m
// 59.996s reads "05h 00m 00.00s" while hoursOut is 4.
QString RaHp(InfoLibrary& lib, float ra, int16_t* hoursOut = nullptr) {
  RaDetailsHp r{};
  r.ra = ra;
  lib.RaDetailsHp(&r);
  if (hoursOut) *hoursOut = r.hours;
  return RaTextHp(r.hours, r.minutes, r.seconds);
}

// The record's minus-zero flag must go along with the degrees, or a declination between 0° and -1°
// would lose its sign.
QString DecHp(InfoLibrary& lib, float dec) {
  DecDetailsHp d{};
  d.dec = dec;
  lib.DecDetailsHp(&d);
  return DecTextHp(d.minusZero, d.degrees, d.minutes, d.seconds);
}

// The size and inclination lines shared by the deep-sky catalogues and the
// user catalogues.
void SizeLines(QStringList& lines, float size1, float size2, int angle) {
  const QString mark = QStringLiteral("'");
  // A negative second size means there is just one dimension, and the early return also leaves out
  // the angle: 12.5 and -1 give a single "12.5'" line. A second size of exactly 0 goes on below
  // and keeps the angle.
  if (size1 > 0 && size2 < 0) {
    lines << M(247) + GeneralNumber(size1) + mark;
    return;
  }
  if (size1 > 0 && size2 > 0) {
    lines << M(247) + GeneralNumber(size1) + QStringLiteral("' x ") + GeneralNumber(size2) + mark;
  } else if (size1 > 0) {
    lines << M(247) + GeneralNumber(size1) + mark;
  } else if (size2 > 0) {
    lines << M(247) + GeneralNumber(size2) + mark;
  }
  // Negative means no angle is known; 0 is a real angle and is shown.
  if (angle >= 0) lines << M(249) + Integer(angle) + QStringLiteral("°");
}

// An index outside 0 to 87 gives an empty name, so the caller's caption then stands alone on its
// line.
QString ConstellationCommonName(InfoLibrary& lib, int16_t index, int16_t language) {
  if (index < 0 || index > 87) return {};
  char latin[32] = {}, genitive[32] = {}, common[32] = {}, abbreviation[32] = {};
  lib.Constellation(index, language, latin, genitive, common, abbreviation);
  return FieldText(common);
}

// ---- the catalogue branches -------------------------------------------------

void SaoLines(const InfoInputs& in, InfoLibrary& lib, InfoContent& c) {
  // The number is parsed from the name after its first four characters. If that is not an integer
  // the function ends with neither lines nor a message.
  const QString name = ObjectName(in.object);
  bool ok = false;
  const int32_t sao = name.mid(4).trimmed().toInt(&ok);
  if (!ok) return;
  SaoInfoRecord r{};
  char starName[32] = {};
  int16_t message = 0;
  const int16_t result = lib.Sao(sao, &r, starName, &message);
  // -1 is the failure worth telling the user about and is queued with the library's own message
  // number; other non-zero results add nothing.
  if (result == -1) {
    c.messages.push_back({80, message});
    return;
  }
  if (result != 0) return;
  QString genitive, common;
  if (r.constellation >= 0 && r.constellation <= 87) {
    char latin[32] = {}, gen[32] = {}, com[32] = {}, abbreviation[32] = {};
    lib.Constellation(r.constellation, in.languageIsEnglish, latin, gen, com, abbreviation);
    genitive = FieldText(gen);
    common = FieldText(com);
  }
  // The Bayer and Flamsteed lines end in the genitive, so without a valid constellation they are
  // left out along with the constellation line.
  const bool constellation = r.constellation >= 0 && r.constellation <= 87;
  const QString proper = FieldText(starName);
  if (!proper.isEmpty()) c.lines << proper;
  // Index 0 is a valid letter, so just negative values mean none. The parts are joined as letter,
  // optional component number, genitive.
  if (constellation && r.bayer >= 0) {
    char greek[32] = {};
    lib.Greek(r.bayer, greek);
    QString line = FieldText(greek) + QStringLiteral(" ");
    if (r.bayerComponent >= 0) line += Integer(r.bayerComponent) + QStringLiteral(" ");
    c.lines << line + genitive;
  }
  // Flamsteed numbers start at 1; files written before "none" was negative
  // say 0.
  if (constellation && r.flamsteed >= 1) c.lines << Integer(r.flamsteed) + QStringLiteral(" ") + genitive;
  if (constellation) c.lines << M(243) + common;
  char luminosity[32] = {};
  lib.LuminosityClass(r.luminosity, luminosity);
  c.lines << QStringLiteral("Type ") + FieldText(luminosity);
  // The distance in light years: the two bytes after the luminosity class.
  const int distance = r.further[0] | (r.further[1] << 8);
  // The low byte comes first: bytes 44 and 1 give 44 + 256 = 300, shown as "300 ly". Zero means no
  // distance and adds no line.
  if (distance > 0) c.lines << Integer(distance) + QStringLiteral(" ly");
  if (r.variable != 0) c.lines << QStringLiteral("Variable");
  if (r.multiple != 0) c.lines << QStringLiteral("Multiple Star");
}

void GscLines(const InfoInputs& in, InfoContent& c) {
  const QString name = ObjectName(in.object);
  // For this source positionAngle and position hold hundredths of other quantities, not an angle
  // or an index: 25 is shown as 0.25. Negative values mean absent.
  if (in.object.positionAngle >= 0)
    c.lines << M(879) + FixedNumber(in.object.positionAngle / 100.0, 2) + QStringLiteral("\"");
  if (in.object.position >= 0) c.lines << M(880) + FixedNumber(in.object.position / 100.0, 2);
  // The first four characters of the name hold the plate, and four blanks mean none; NameAndImage
  // uses the same test to choose the name.
  const QString plate = name.left(4);
  if (plate != QStringLiteral("    ")) c.lines << M(881) + plate;
}

// Returns false when the fill ends with a message.
void Tycho2Lines(const InfoInputs& in, InfoLibrary& lib, InfoContent& c) {
  const QStringList pieces = ObjectName(in.object).split(QLatin1Char('-'));
  // Preset for a name that does not parse: the library is then not called, and this number is what
  // goes into the message pair.
  int16_t message = 711;
  Tycho2Record r{};
  // The name must split into exactly three integers: "123-456-1" gives 123, 456 and 1.
  bool valid = pieces.size() == 3;
  int16_t tyc[3] = {};
  for (int i = 0; valid && i < 3; ++i) {
    bool ok = false;
    const int v = pieces[i].toInt(&ok);
    // The range is checked on the int, before the cast, so that a larger number is refused instead
    // of turning into another star's number.
    valid = ok && v >= -32768 && v <= 32767;
    tyc[i] = static_cast<int16_t>(v);
  }
  // The test of `valid` comes first, so the look-up never sees partly filled numbers. On failure
  // the message pair replaces the whole block of lines.
  if (!valid || lib.Tycho2(tyc[0], tyc[1], tyc[2], in.object.ra, in.object.dec, &r, &message) != 0) {
    c.messages.push_back({710, message});
    return;
  }
  const QString masYr = M(718), mas = QStringLiteral(" mas");
  QStringList& l = c.lines;
  // Other codes add an empty line, so the lines that follow keep their position.
  switch (in.object.code) {
    case 0: l << M(713); break;
    case 1: l << M(714); break;
    case 2: l << M(715); break;
    default: l << QString(); break;
  }
  // Absent values are marked by low numbers chosen per quantity: -1000 where negative values are
  // possible, such as a proper motion, and -1 or below for errors and epochs. A motion of -12.5 is
  // therefore shown, while a standard error of -1 is not.
  if (r.pmRa > -1000) l << M(716) + GeneralNumber(r.pmRa) + masYr;
  if (r.pmDec > -1000) l << M(717) + GeneralNumber(r.pmDec) + masYr;
  if (r.sePmRa > -1) l << M(727) + GeneralNumber(r.sePmRa) + masYr;
  if (r.sePmDec > -1) l << M(728) + GeneralNumber(r.sePmDec) + masYr;
  l << M(721) + RaHp(lib, r.meanRa);
  l << M(722) + DecHp(lib, r.meanDec);
  if (r.seRa >= 0) l << M(725) + Integer(r.seRa) + mas;
  if (r.seDec >= 0) l << M(726) + Integer(r.seDec) + mas;
  if (r.epochRa > -1) l << M(729) + GeneralNumber(r.epochRa);
  if (r.epochDec > -1) l << M(730) + GeneralNumber(r.epochDec);
  l << M(723) + RaHp(lib, r.observedRa);
  l << M(724) + DecHp(lib, r.observedDec);
  if (r.seObservedRa > -1) l << M(745) + GeneralNumber(r.seObservedRa) + mas;
  if (r.seObservedDec > -1) l << M(746) + GeneralNumber(r.seObservedDec) + mas;
  if (r.observedEpochRa > -1) l << M(747) + GeneralNumber(r.observedEpochRa);
  if (r.observedEpochDec > -1) l << M(748) + GeneralNumber(r.observedEpochDec);
  if (r.positions >= 0) l << M(731) + Integer(r.positions);
  if (r.vt > -1000) l << M(732) + GeneralNumber(r.vt);
  if (r.bt > -1000) l << M(733) + GeneralNumber(r.bt);
  if (r.seVt > -1) l << M(734) + GeneralNumber(r.seVt);
  if (r.seBt > -1) l << M(735) + GeneralNumber(r.seBt);
  if (r.fitRa > -1) l << M(736) + GeneralNumber(r.fitRa);
  if (r.fitDec > -1) l << M(737) + GeneralNumber(r.fitDec);
  if (r.fitPmRa > -1) l << M(738) + GeneralNumber(r.fitPmRa);
  if (r.fitPmDec > -1) l << M(739) + GeneralNumber(r.fitPmDec);
  if (r.proximity >= 0) l << M(740) + Integer(r.proximity);
  // Values other than 0 and 1 give no line.
  if (r.tycho1 == 0) l << M(741);
  else if (r.tycho1 == 1) l << M(742);
  if (r.hip >= 0) l << M(743) + Integer(r.hip);
  // Three blanks mean no identifier; the comparison relies on FieldText leaving them in place.
  const QString ccdm = FieldText(r.ccdm);
  if (ccdm != QStringLiteral("   ")) l << M(744) + ccdm;
  switch (r.positionType) {
    case 0: l << M(749); break;
    case 1: l << M(750); break;
    case 2: l << M(751); break;
    default: break;
  }
  if (r.correlation > -1000) l << M(752) + GeneralNumber(r.correlation);
}

// Carries the texts of one atlas look-up from NameAndImage to DetailLines, so that it is not made
// twice. After a failed look-up it stays at these defaults, and AtlasLines then writes its heading
// alone.
struct AtlasTexts {
  QString designation, other, comment, image;
  int16_t messier = 0;
};

void AtlasLines(const AtlasTexts& a, InfoContent& c) {
  c.lines << M(339);
  if (a.messier != 0) c.lines << QStringLiteral("Messier ") + Integer(a.messier);
  const QString tab = QStringLiteral(":\t");
  // NameAndImage takes the first non-empty of designation, other and comment as the name; these
  // tests list just the texts left over. With no designation, other "A" and comment "B", the name
  // is "A" and "B" gets a line.
  if (!a.designation.isEmpty()) {
    if (!a.other.isEmpty()) c.lines << M(55) + tab + a.other;
    if (!a.comment.isEmpty()) c.lines << M(56) + tab + a.comment;
  } else if (!a.other.isEmpty() && !a.comment.isEmpty()) {
    c.lines << M(56) + tab + a.comment;
  }
  if (!a.image.isEmpty()) c.lines << M(57) + tab + a.image;
}

void DeepSkyLines(const InfoInputs& in, InfoLibrary& lib, InfoContent& c) {
  // The starting values are ones the tests below treat as absent, such as -1 for the sizes and the
  // angle.
  int16_t messier = -1, ugc = 0, constellation = 0, angle = -1, message = 0;
  float size1 = -1, size2 = -1;
  char description[21] = {};
  // A failure queues a message and adds no catalogue lines; the rise and set line added earlier
  // stays.
  if (lib.DeepSky(in.object.ra, in.object.dec, &messier, &ugc, &constellation, &size1, &size2, &angle,
                  description, &message) != 0) {
    c.messages.push_back({242, message});
    return;
  }
  if (messier > 0) c.lines << QStringLiteral("Messier ") + Integer(messier);
  c.lines << M(243) + ConstellationCommonName(lib, constellation, in.languageIsEnglish);
  if (ugc > 0) c.lines << M(68) + Integer(ugc);
  SizeLines(c.lines, size1, size2, angle);
  const QString text = FieldText(description);
  // The line break is inside one entry, so this single element of the list takes two lines on
  // screen.
  if (!text.isEmpty()) c.lines << M(250) + QStringLiteral("\r\n  ") + text;
}

void RngcicLines(const InfoInputs& in, InfoLibrary& lib, InfoContent& c) {
  int16_t messier = -1, dreyer = 0, highPrecision = 0, constellation = 0, angle = -1, message = 0;
  // These match the limits tested below, so a value the library leaves untouched is not shown.
  float visual = -1000, photographic = -1000, surface = -1000, size1 = -1, size2 = -1;
  int32_t pgc = 0;
  char description[9] = {}, identifications[90] = {}, remarks[66] = {}, same[12] = {};
  if (lib.Rngcic(in.object.ra, in.object.dec, &messier, &dreyer, &highPrecision, &constellation, &visual,
                 &photographic, &surface, &size1, &size2, &angle, description, &pgc, identifications, remarks, same,
                 &message) != 0) {
    c.messages.push_back({242, message});
    return;
  }
  QStringList& l = c.lines;
  if (messier > 0) l << QStringLiteral("Messier ") + Integer(messier);
  l << M(980) + FieldText(description);
  if (visual > -1000) l << M(5477) + GeneralNumber(visual);
  if (photographic > -1000) l << M(5478) + GeneralNumber(photographic);
  if (surface > -1000) l << M(5479) + GeneralNumber(surface);
  l << M(243) + ConstellationCommonName(lib, constellation, in.languageIsEnglish);
  if (pgc > 0) l << M(974) + Integer(pgc);
  if (highPrecision == 1) l << M(975);
  if (dreyer == 1) l << M(5476);
  SizeLines(l, size1, size2, angle);
  const QString sameText = FieldText(same);
  if (!sameText.isEmpty()) l << M(978) + sameText;
  // Lists the non-empty slots of a fixed-width block. Slot i starts at i * width and is cut at its
  // first NUL or at the width, so a full slot does not run into the next one. The heading is
  // written with the first non-empty slot, so an empty block adds nothing.
  auto listSlots = [&l](const char* buffer, int count, int width, int header) {
    bool headed = false;
    for (int i = 0; i < count; ++i) {
      const QString slot = Util::CutAtNul(Util::BytesToText(buffer + i * width, static_cast<int16_t>(width)));
      if (slot.isEmpty()) continue;
      if (!headed) l << M(header);
      headed = true;
      l << QStringLiteral("  ") + slot;
    }
  };
  // The counts and widths must fill the buffers declared above: 6 x 15 = 90 bytes and 2 x 33 = 66
  // bytes.
  listSlots(identifications, 6, 15, 976);
  listSlots(remarks, 2, 33, 977);
}

void BodyLines(const InfoInputs& in, InfoContent& c) {
  // For this source size1 is the index of the body, 0 to 9, and not a size; it is checked before
  // it is used on the arrays.
  const int i = in.object.size1;
  if (i < 0 || i > 9) return;
  const double degrees = R2D(in.diameter[static_cast<size_t>(i)]);
  // Bodies 0 and 9 are large enough for arc minutes: 0.5° gives 30.00'. The others use arc
  // seconds: 0.01° gives 36.00".
  const bool minutes = i == 0 || i == 9;
  c.lines << M(396) + FixedNumber(degrees * (minutes ? 60.0 : 3600.0), 2) +
                 (minutes ? QStringLiteral("'") : QStringLiteral("\""));
  if (i != 0) c.lines << M(397) + FixedNumber(in.illuminated[static_cast<size_t>(i)] * 100.0, 2) + QStringLiteral("%");
  const double au = in.distance[static_cast<size_t>(i)];
  if (i == 9) {
    // The Moon, index 9, is given in whole kilometres because its distance is a small fraction of
    // an astronomical unit: 0.00257 gives 384467 km.
    c.lines << M(398) + QString::number(std::llround(au * 149597900.0)) + QStringLiteral(" km");
  } else {
    c.lines << M(398) + FixedNumber(au, 6) + M(399);
  }
}

void TrajectoryPointLines(const InfoInputs& in, InfoContent& c) {
  // Written by the identification with "." whatever the locale.
  bool ok = false;
  const double jd = ObjectName(in.object).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(jd)) return;
  ChartDate d{};
  JulianDay2Date(jd, 1, &d);
  c.lines << M(687) + DateTimeText(d);
}

void SatelliteLines(const InfoInputs& in, InfoContent& c) {
  const int k = in.object.size1;
  // size1 indexes the satellite list here. The negative test comes first, since a negative number
  // cast to size_t would become a huge one.
  if (k < 0 || static_cast<size_t>(k) >= in.satellites.size()) return;
  c.lines << QStringLiteral("DeltaX = ") + GeneralNumber(in.satellites[static_cast<size_t>(k)].deltaX);
  c.lines << QStringLiteral("DeltaY = ") + GeneralNumber(in.satellites[static_cast<size_t>(k)].deltaY);
}

void Ucac1Lines(const InfoInputs& in, InfoLibrary& lib, InfoContent& c) {
  bool ok = false;
  // Unlike Tycho2Lines, a name that is no number or a failed look-up ends this silently, with no
  // message queued.
  const int32_t number = ObjectName(in.object).trimmed().toInt(&ok);
  if (!ok) return;
  double ra = 0, dec = 0;
  int16_t seRa = 0, seDec = 0, observations = 0, positions = 0, message = 0;
  float epoch = 0, pmRa = 0, pmDec = 0, sePmRa = 0, sePmDec = 0;
  if (lib.Ucac1(number, in.object.ra, in.object.dec, &ra, &dec, &seRa, &seDec, &observations, &epoch, &pmRa, &pmDec,
                &sePmRa, &sePmDec, &positions, &message) != 0)
    return;
  const QString masYr = M(718), mas = QStringLiteral(" mas");
  // The library returns these coordinates as double, but the display records take float, hence the
  // narrowing.
  c.lines << M(5005) + RaHp(lib, static_cast<float>(ra)) << M(5007) + DecHp(lib, static_cast<float>(dec))
          << M(5008) + GeneralNumber(pmRa) + masYr << M(5009) + GeneralNumber(pmDec) + masYr
          << M(5010) + GeneralNumber(sePmRa) + masYr << M(5011) + GeneralNumber(sePmDec) + masYr
          << M(5012) + Integer(seRa) + mas << M(5013) + Integer(seDec) + mas << M(5014) + GeneralNumber(epoch)
          << M(5015) + Integer(observations) << M(5016) + Integer(positions);
}

void Ucac2Lines(const InfoInputs& in, InfoLibrary& lib, InfoContent& c) {
  bool ok = false;
  const int32_t number = ObjectName(in.object).trimmed().toInt(&ok);
  if (!ok) return;
  double ra = 0, dec = 0;
  float magnitude = 0, epochRa = 0, epochDec = 0, pmRa = 0, pmDec = 0, sePmRa = 0, sePmDec = 0, fitRa = 0,
        fitDec = 0, j = 0, h = 0, ks = 0;
  int16_t seRa = 0, seDec = 0, observations = 0, obsError = 0, positions = 0, catalogue = 0, quality = 0,
          confusion = 0, message = 0;
  int32_t key = 0;
  // Arguments are matched by position: the local `positions` receives what InfoLibrary calls
  // catalogues, and `catalogue` receives its catalogueFlag.
  if (lib.Ucac2(number, in.object.ra, in.object.dec, &ra, &dec, &magnitude, &seRa, &seDec, &observations, &obsError,
                &positions, &catalogue, &epochRa, &epochDec, &pmRa, &pmDec, &sePmRa, &sePmDec, &fitRa, &fitDec, &key,
                &j, &h, &ks, &quality, &confusion, &message) != 0)
    return;
  // A negative flag switches the magnitude and observation captions and leaves out the observation
  // error and positions lines, while the other lines are common to both cases.
  const bool bss = catalogue < 0;
  const QString masYr = M(718), mas = QStringLiteral(" mas");
  QStringList& l = c.lines;
  l << M(5005) + RaHp(lib, static_cast<float>(ra)) << M(5007) + DecHp(lib, static_cast<float>(dec));
  l << M(bss ? 5704 : 5686) + GeneralNumber(magnitude);
  l << M(5687) + Integer(seRa) + mas << M(5013) + Integer(seDec) + mas;
  l << M(bss ? 5706 : 5015) + Integer(observations);
  if (!bss) l << M(5688) + Integer(obsError) + mas << M(5016) + Integer(positions);
  l << M(5689) + Integer(catalogue) << M(5690) + GeneralNumber(epochRa) << M(5691) + GeneralNumber(epochDec)
    << M(5692) + GeneralNumber(pmRa) + masYr << M(5009) + GeneralNumber(pmDec) + masYr
    << M(5693) + GeneralNumber(sePmRa) + masYr << M(5011) + GeneralNumber(sePmDec) + masYr
    << M(5694) + GeneralNumber(fitRa) << M(5695) + GeneralNumber(fitDec) << M(5696) + Integer(key)
    << M(5697) + GeneralNumber(j) << M(5698) + GeneralNumber(h) << M(5699) + GeneralNumber(ks)
    << M(5700) + Integer(quality) << M(5701) + Integer(confusion);
}

// The description of a compiled catalogue object: LF becomes CR LF, one LF
// at the very end is dropped, and a "$£$" of the text itself breaks a line too.
QString DescriptionBlock(QString text) {
  // Line feeds and written markers are first made alike, then one at the end is dropped, then the
  // rest become breaks: "a\nb\n" becomes "a$£$b$£$", then "a$£$b", then two lines. With two line
  // feeds at the end, one break remains.
  const QString marker = QStringLiteral("$\u00A3$");
  text.replace(QLatin1Char('\n'), marker);
  if (text.endsWith(marker)) text.chop(marker.size());
  text.replace(marker, QStringLiteral("\r\n"));
  return text;
}

void UserCatalogueLines(const InfoInputs& in, InfoLibrary& lib, InfoContent& c) {
  c.lines << M(5227);
  const DrawnObject& o = in.object;
  // Sizes are stored in tenths of a minute: 125 gives 12.5.
  const float a = o.size1 / 10.0f, b = o.size2 / 10.0f;
  const int inclination = o.positionAngle;
  // The first group of kinds may have two dimensions and an angle; the second shows one size
  // alone, and other kinds none.
  switch (o.kind) {
    case 8: case 9: case 10: case 12: case 13: case 14: case 15: case 16: case 20:
      SizeLines(c.lines, a, b, inclination);
      break;
    case 11: case 17: case 18: case 19:
      if (a > 0) c.lines << M(247) + GeneralNumber(a) + QStringLiteral("'");
      break;
    default:
      break;
  }
  if (!in.loadUserCatalogues) return;
  const std::optional<std::vector<UserCatalogueFile>> list = in.loadUserCatalogues();
  // The list can fail to load, and the index was stored with the drawn object, so both are checked
  // before use. The size lines already written stay.
  if (!list || o.userCatalogue < 0 || static_cast<size_t>(o.userCatalogue) >= list->size()) return;
  // Two forms of the location are taken: `path` is the text shown to the user, `file` the bytes
  // given to the library. Both are local objects, so the constData pointer stays valid through
  // both calls below.
  const QString path = (*list)[static_cast<size_t>(o.userCatalogue)].path;
  const QByteArray libraryPath = (*list)[static_cast<size_t>(o.userCatalogue)].file;
  char title[128] = {};
  int16_t kind = 0;
  int32_t count = 0;
  // A title that cannot be read is not an error: the path and the description still follow.
  if (lib.UserCatalogueInfo(libraryPath.constData(), title, &kind, &count) == 0) {
    const QString text = Util::UserFieldText(title, sizeof title);
    if (!text.isEmpty()) c.lines << QStringLiteral("Catalogue: ") + text;
  }
  c.lines << M(5234) + path;
  // `position` is the offset of the object's record in the file; a negative one means there is no
  // record to read.
  if (o.position < 0) return;
  // Zero-filled and of the size the library's parameter asks for; the heap keeps 8 KB off the
  // stack.
  std::vector<char> description(8192, '\0');
  char name[104] = {};
  if (lib.CompiledCatalogueObject(libraryPath.constData(), o.position, description.data(), name) != 0) return;
  c.lines << DescriptionBlock(Util::UserFieldText(description.data(), description.size()));
  const QString objectName = Util::UserFieldText(name, sizeof name);
  // Replaces the name set by NameAndImage, which has to run before this. The search for a user
  // image was made with the earlier name and is not repeated.
  if (!objectName.isEmpty()) c.name = objectName;
}

}  // namespace

// ---- rise, transit and set ----------------------------------------------------

QString RiseTransitSetLine(const InfoInputs& in, InfoLibrary& lib) {
  // Just source 7 has a place that must be recomputed for each day; for the rest bodyIndex is -1,
  // which is also what RiseTransitSet is given.
  const bool body = in.object.source == 7;
  const int16_t bodyIndex = body ? in.object.size1 : -1;
  ChartDate day{};
  // The date goes through the Julian day and back, and then loses its time, so jd0 is 0h of the
  // chart's day. The times found below count from there.
  JulianDay2Date(Date2JulianDay(&in.date), 1, &day);
  day.hour = 0;
  day.minute = 0;
  day.seconds = 0;
  const double jd0 = Date2JulianDay(&day);
  const QByteArray path = LibraryPath(in.ephemerisPath);
  // The sidereal time, and so RiseSet, belong with places of the date,
  // whatever equinox the coordinates are shown in.
  constexpr int16_t j2000 = 0;

  struct Place {
    double ra = 0, dec = 0;
  };
  // Scratch arrays shared by the calls of bodyPlace, each of which overwrites them; the wanted
  // element is therefore copied into `p`.
  double ra[10], dec[10], illuminated[10], diameter[10], magnitude[10], distance[10];
  // The geocentric place of the body at `jd`; false when the ephemeris fails.
  auto bodyPlace = [&](double jd, Place& p) {
    int16_t message = 0;
    if (bodyIndex < 0 || bodyIndex > 9) return false;
    // The call passes -1 for the body and then picks the wanted one from the arrays by bodyIndex,
    // which is why the index is checked first.
    if (lib.Ephemeris(in.planetaryPos, in.ephemerisFirst, in.ephemerisLast, -1, jd, path.constData(), j2000, ra, dec,
                      illuminated, diameter, magnitude, distance, &message) != 0)
      return false;
    p.ra = ra[bodyIndex];
    p.dec = dec[bodyIndex];
    return true;
  };

  Place places[3];  // the day before, the day, the day after
  if (body) {
    // RiseSet's standard altitudes are those of geocentric places (the Moon's
    // allows for its parallax), so the places stay geocentric here.
    if (!bodyPlace(jd0 - 1, places[0]) || !bodyPlace(jd0 + 1, places[2]) || !bodyPlace(jd0, places[1]))
      return M(5950);
  } else {
    // k - 1 runs through -1, 0 and 1, giving the same three days as for a body. The stored place
    // is fixed, so only the move to the equinox of date differs between them.
    for (int k = 0; k < 3; ++k)
      PlaceOfDate::MeanOfDate(in.object.ra, in.object.dec, jd0 + k - 1, places[k].ra, places[k].dec);
  }
  int16_t status = 0;
  double rise = 0, transit = 0, set = 0;
  lib.RiseTransitSet(body ? bodyIndex : -1, &in.site, &day, places[0].ra, places[0].dec, places[1].ra,
                     places[1].dec, places[2].ra, places[2].dec, &status, &rise, &transit, &set);

  // Marks times that fail the check below; they are shown as dashes while the others keep their
  // values.
  bool refuted[3] = {false, false, false};  // rise, transit, set
  // The Moon moves fast enough for a time interpolated from daily places to need a check. It runs
  // just with status 0, when there are three times to test.
  if (body && bodyIndex == 9 && status == 0) {
    // Each time tested against the Moon's place at that time: rise, set, transit.
    const double* times[3] = {&rise, &set, &transit};
    // Converts the testing order to the index in `refuted`: k = 1 tests the set time and so fills
    // element 2.
    const int slot[3] = {0, 2, 1};
    for (int k = 0; k < 3; ++k) {
      int16_t h = 0, m = 0;
      double s = 0;
      // The times are angles with a full turn for 24 hours; split into hours, minutes and seconds
      // they are put on the same day as jd0.
      R2Hms(*times[k], &h, &m, &s);
      ChartDate at = day;
      at.hour = h;
      at.minute = m;
      at.seconds = s;
      Place p;
      if (!bodyPlace(Date2JulianDay(&at), p)) return M(5950);
      const double lst = SideralTime(&at, &in.site);
      if (slot[k] == 1) {
        // At transit the hour angle should be near zero. The limit of 0.05 radian is about 2.9°,
        // or some 11.5 minutes of time.
        refuted[1] = std::fabs(Util::NormalizeAngleSigned(lst - p.ra)) > 0.05;
      } else {
        // At rise and set the altitude should be near zero. The limit is wide enough to leave room
        // for refraction, parallax and the Moon's radius.
        double azimuth = 0, altitude = 0;
        Equa2Horiz(p.ra, p.dec, lst, &in.site, &azimuth, &altitude);
        refuted[slot[k]] = std::fabs(altitude) > 0.05;
      }
    }
  }

  // A non-zero status ends here, so the three-part line below is built just when rise, transit and
  // set are all available.
  if (status < 0) return M(889);
  if (status > 0) return M(890) + TimeOfDayText(transit);
  const bool local = in.timeDisplayLocal == 1;
  auto shown = [&](double angle) {
    if (!local) return TimeOfDayText(angle);
    constexpr double kTwoPi = 6.28318530718, kPi = 3.14159265359;
    // One hour is pi / 12 radian. 23h with a zone of +2 gives 25h, which the loops bring back to
    // 01h; the date is not shown, so the change of day is not marked.
    angle += in.site.timeZone * kPi / 12.0;
    while (angle >= kTwoPi) angle -= kTwoPi;
    while (angle < 0) angle += kTwoPi;
    return TimeOfDayText(angle);
  };
  // The caption changes with the time scale, so the reader can tell local times from the others.
  QString line = M(local ? 5195 : 888);
  line += refuted[0] ? QStringLiteral("------ / ") : shown(rise) + QStringLiteral(" / ");
  line += refuted[1] ? QStringLiteral("------ / ") : shown(transit) + QStringLiteral(" / ");
  line += refuted[2] ? QStringLiteral("------") : shown(set);
  return line;
}

// ---- horizontal coordinates ---------------------------------------------------

HorizontalTexts HorizontalInfo(float ra, float dec, double jdUt, double siderealTime, const ObservingSite& site) {
  const PlaceOfDate::Horizontal h = PlaceOfDate::HorizontalOfJ2000(ra, dec, jdUt, siderealTime, site);
  HorizontalTexts t;
  int16_t d = 0, m = 0;
  double s = 0;
  // R2Dms returns the minus-zero flag, which keeps the sign of an altitude between 0° and -1°. The
  // variables d, m and s are reused, so the azimuth text must be made before the second call.
  int16_t minus = R2Dms(h.azimuth, 1, &d, &m, &s);
  t.azimuth = HorizontalAngleText(minus, d, m, s, true);
  minus = R2Dms(h.altitude, 0, &d, &m, &s);
  t.altitude = HorizontalAngleText(minus, d, m, s, false);
  t.hourAngle = HourAngleText(h.hourAngle);
  return t;
}

// ---- the frame ------------------------------------------------------------------

namespace {

// What kind of object it is.
QString KindText(const DrawnObject& o) {
  // The kinds 1 to 21 have consecutive texts, so kind 5 reads message 25; a new kind in that range
  // needs its text at the matching number. Kind 22 lies outside the run, and unknown kinds give an
  // empty text.
  if (o.kind == 0) return o.source == 2 && o.size2 == 1 ? M(161) : M(20);
  if (o.kind >= 1 && o.kind <= 21) return M(20 + o.kind);
  if (o.kind == 22) return M(395);
  return QString();
}

// The right ascension and declination texts of a place, in the precision of its source.
void CoordinateTexts(InfoLibrary& lib, int16_t source, float ra, float dec, QString& raText, QString& decText,
                     int16_t* hours) {
  if (IsHighPrecision(source)) {
    raText = RaHp(lib, ra, hours);
    decText = DecHp(lib, dec);
    return;
  }
  RaDetailsLp r{};
  r.ra = ra;
  lib.RaDetailsLp(&r);
  *hours = r.hours;
  // The low-precision records already hold whole seconds, so nothing is rounded or carried here.
  raText = RaText(r.hours, r.minutes, r.seconds);
  DecDetailsLp d{};
  d.dec = dec;
  lib.DecDetailsLp(&d);
  decText = DecText(d.minusZero, d.degrees, d.minutes, d.seconds);
}

// The shown place, the setting circles' place and their captions; the shown
// right ascension's hour goes back for the atlas image request.
int16_t PlaceTexts(const InfoInputs& in, InfoLibrary& lib, InfoContent& c) {
  const DrawnObject& o = in.object;
  int16_t raHours = 0;
  // The chart's place of a Sun, Moon or planet is J2000; its text is in the
  // frame the solar-system settings name.
  float ra = o.ra, dec = o.dec;
  // Falls back to the chart's own place when the bodies have not been computed or the index is
  // outside 0 to 9.
  if (o.source == 7 && in.bodiesComputed && o.size1 >= 0 && o.size1 <= 9) {
    ra = static_cast<float>(in.textRa[static_cast<size_t>(o.size1)]);
    dec = static_cast<float>(in.textDec[static_cast<size_t>(o.size1)]);
  }
  CoordinateTexts(lib, o.source, ra, dec, c.ra, c.dec, &raHours);
  // The setting circles are set against the sidereal time shown beside
  // them: the place of the chart's date that goes with it.
  double circlesRa = 0, circlesDec = 0;
  // Starts from o.ra and o.dec, not from the replaced ra and dec above, so the frame chosen for
  // the shown text does not change the circles.
  PlaceOfDate::ForMeanSiderealTime(o.ra, o.dec, Date2JulianDay(&in.date), circlesRa, circlesDec);
  // Dropped on purpose: the hour returned to the caller must be that of the shown place.
  int16_t ignoredHours = 0;
  CoordinateTexts(lib, o.source, static_cast<float>(circlesRa), static_cast<float>(circlesDec), c.circlesRa,
                  c.circlesDec, &ignoredHours);
  if (o.source == 7) {
    c.raCaption = M(in.solsysTopo == 1 ? 413 : 411);
    c.deCaption = M(in.solsysTopo == 1 ? 414 : 412);
  } else {
    c.raCaption = M(138);
    c.deCaption = M(139);
  }
  return raHours;
}

// Whether the user's images hold one named `text`: if so the image button
// shows it.
bool UserImage(const InfoInputs& in, InfoContent& c, const QString& text) {
  // The search function may be unset, which counts as no image. A miss changes nothing in the
  // content, so a second try with another name can follow.
  if (in.findUserImage && in.findUserImage(text)) {
    c.imageEnabled = true;
    c.imageSource = 2;
    return true;
  }
  return false;
}

// The name by source, and whether an image exists (the atlas's own, or the
// user's); the atlas's texts go back for the detail lines.
AtlasTexts NameAndImage(const InfoInputs& in, InfoLibrary& lib, const QString& nameText, int16_t raHours,
                        InfoContent& c) {
  const DrawnObject& o = in.object;
  AtlasTexts atlas;
  // An index outside the range leaves the name empty instead of reading past bodyNames.
  const bool bodyIndexValid = o.size1 >= 0 && o.size1 <= 9;
  switch (o.source) {
    case 1:
    case 14:
      c.name = nameText;
      UserImage(in, c, c.name);
      break;
    case 2:
      // Four leading blanks mean the object has no number, and a general text is used. Otherwise
      // the name starts at the sixth character, leaving out the plate and the character after it.
      c.name = nameText.left(4) == QStringLiteral("    ") ? M(160) : QStringLiteral("GSC ") + nameText.mid(5);
      break;
    case 3:
      c.name = M(332);
      break;
    case 4:
      c.name = M(701) + nameText;
      UserImage(in, c, c.name);
      break;
    case 5: {
      char d1[9] = {}, d2[10] = {}, d3[14] = {}, image[9] = {};
      int16_t messier = 0, message = 0;
      // Just -1 counts as failure; with other results the texts are taken as they are, possibly
      // empty.
      if (lib.TavloInField(o.ra, o.dec, d1, d2, d3, image, &messier, &message) == -1) {
        c.messages.push_back({162, message});
      } else {
        atlas = {FieldText(d1), FieldText(d2), FieldText(d3), FieldText(image), messier};
      }
      c.name = !atlas.designation.isEmpty() ? atlas.designation : !atlas.other.isEmpty() ? atlas.other : atlas.comment;
      c.nameEnabled = !c.name.isEmpty();
      if (!atlas.image.isEmpty()) {
        c.imageEnabled = true;
        c.imageSource = 1;
        // The request is stored in the content and not in AtlasImageRequest(), so building the
        // texts leaves that shared value alone.
        AtlasImageRequestRecord request;
        request.imageName = atlas.image;
        request.objectName = c.name;
        request.raHour = raHours;
        c.atlasRequest = request;
      }
      break;
    }
    case 6:
    case 11:
      c.name = nameText;
      // If no image has the catalogue name, the Messier number in `code` is tried: 31 looks for
      // "M31".
      if (!UserImage(in, c, c.name) && o.code > 0) UserImage(in, c, QStringLiteral("M") + Integer(o.code));
      break;
    case 7:
      if (bodyIndexValid) c.name = in.bodyNames[static_cast<size_t>(o.size1)];
      UserImage(in, c, c.name);
      break;
    case 10:
      if (bodyIndexValid) c.name = in.bodyNames[static_cast<size_t>(o.size1)];
      break;
    case 12:
      c.name = M(5028) + nameText;
      UserImage(in, c, c.name);
      break;
    case 13:
      if (o.size1 >= 0 && static_cast<size_t>(o.size1) < in.satellites.size())
        c.name = in.satellites[static_cast<size_t>(o.size1)].name;
      UserImage(in, c, c.name);
      break;
    case 15:
      // The sign of positionAngle selects the prefix for this source; it is not an angle here.
      c.name = M(o.positionAngle < 0 ? 5705 : 5678) + nameText;
      UserImage(in, c, c.name);
      break;
    case 8:
    case 9:
      if (o.position >= 0 && static_cast<size_t>(o.position) < in.acTable.size()) {
        const InfoInputs::Ac& ac = in.acTable[static_cast<size_t>(o.position)];
        // A positive number is put in brackets before the name, as in "(433) "; zero or less
        // leaves the bare name. The name is added after arg(), so a percent sign in it is not
        // taken as a place marker.
        c.name = ac.number > 0 ? QStringLiteral("(%1) ").arg(ac.number) + ac.name : ac.name;
      }
      break;
    default:
      break;
  }
  return atlas;
}

// The detail lines: rise, transit and set, then the source's own.
void DetailLines(const InfoInputs& in, InfoLibrary& lib, const QString& nameText, const AtlasTexts& atlas,
                 InfoContent& c) {
  const DrawnObject& o = in.object;
  // Comes first for each source, and a failed ephemeris still gives a text, so the list is not
  // empty even for sources without a case below.
  c.lines << RiseTransitSetLine(in, lib);
  switch (o.source) {
    case 1: SaoLines(in, lib, c); break;
    case 2: GscLines(in, c); break;
    // This source has a fixed caption as its name, so the object's own text is shown as a detail.
    case 3: c.lines << nameText; break;
    case 4: Tycho2Lines(in, lib, c); break;
    case 5: AtlasLines(atlas, c); break;
    case 6: DeepSkyLines(in, lib, c); break;
    case 7: BodyLines(in, c); break;
    case 9:
    case 10: TrajectoryPointLines(in, c); break;
    case 11: RngcicLines(in, lib, c); break;
    case 12: Ucac1Lines(in, lib, c); break;
    case 13: SatelliteLines(in, c); break;
    case 14: UserCatalogueLines(in, lib, c); break;
    case 15: Ucac2Lines(in, lib, c); break;
    default: break;
  }
}

}  // namespace

InfoContent BuildObjectInfo(const InfoInputs& in, InfoLibrary& lib) {
  InfoContent c;
  const DrawnObject& o = in.object;
  const QString nameText = ObjectName(o);
  c.object = KindText(o);
  // Runs before NameAndImage, which needs the hour for the atlas request.
  const int16_t raHours = PlaceTexts(in, lib, c);

  // -1000 or less means no magnitude is known; the text then stays empty and the field disabled.
  c.magnitudeEnabled = o.magnitude > -1000;
  if (c.magnitudeEnabled) c.magnitude = GeneralNumber(o.magnitude);

  // Has to come before DetailLines, which uses the atlas texts and may replace the name.
  const AtlasTexts atlas = NameAndImage(in, lib, nameText, raHours, c);

  c.spectralVisible = o.kind == 0 && (o.source == 1 || o.source == 14);
  // For these sources `code` holds a character: its first byte in memory is read, so on a
  // little-endian machine 71 gives "G". The length of 1 is passed because no NUL follows it for
  // certain.
  if (c.spectralVisible && o.code != 0) c.spectralType = QString::fromLatin1(reinterpret_cast<const char*>(&o.code), 1);

  DetailLines(in, lib, nameText, atlas, c);
  return c;
}

}  // namespace Info

namespace Info {

// The module's one state value, for the whole run (InfoText.h says what it
// holds).
AtlasImageRequestRecord& AtlasImageRequest() {
  // Created on the first call. Callers get a reference, so what one assigns through it is what the
  // next one reads; there is no locking around such writes.
  static AtlasImageRequestRecord value;
  return value;
}

}  // namespace Info

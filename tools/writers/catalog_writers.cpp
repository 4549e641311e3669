/*
 * Encodes lists of catalogue records into fixed file layouts and hands each finished image to
 * WriteFileAtomic. Several layouts group records into 432 zones, 24 hours of right ascension by 18
 * declination bands, with ZoneIndex choosing the zone. Their offset tables are computed before the
 * records are appended, so the record size used in that arithmetic has to agree with the fields
 * the encoder emits. The file also generates a repeatable set of atlas objects as fixture data.
 */
#include "catalog_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "byte_writer.h"
#include "coordinates.h"
#include "filelookup.h"
#include "gsc.h"

namespace writers {
namespace {

constexpr int kZones = 24 * 18;

// The zones hold pointers into `items`, so that vector must stay alive and unchanged while they
// are used. Records keep their input order within a zone.
template <typename T, typename Position>
std::vector<std::vector<const T*>> ByZone(const std::vector<T>& items, Position position) {
  std::vector<std::vector<const T*>> zones(kZones);
  for (const T& item : items) {
    double ra = 0, dec = 0;
    position(item, &ra, &dec);
    zones[ZoneIndex(ra, dec)].push_back(&item);
  }
  return zones;
}

// Appends the records zone after zone; false when one does not encode to
// exactly `recordSize` bytes.
template <typename T, typename Encode>
bool EncodeZoneRecords(ByteWriter& w, const std::vector<std::vector<const T*>>& zones,
                       size_t recordSize, Encode encode) {
  for (int z = 0; z < kZones; ++z) {
    for (const T* t : zones[z]) {
      // The offsets in the header were already computed from recordSize, so a record of another
      // length would shift everything after it.
      const size_t before = w.Size();
      encode(w, *t);
      if (w.Size() - before != recordSize) return false;
    }
  }
  return true;
}

// The deep-sky style file: i32[432] offsets, i16[432] counts, records.
template <typename T, typename Encode>
bool WriteZonedFile(const std::string& path, const std::vector<T>& items, size_t recordSize,
                    Encode encode) {
  const auto zones = ByZone(items, [](const T& t, double* ra, double* dec) {
    *ra = t.ra;
    *dec = t.dec;
  });
  ByteWriter w;
  // Each zone takes 6 header bytes, a 4-byte offset and a 2-byte count, so records start at 2592.
  // With 52-byte records and two of them in zone 0, zone 1 starts at 2696.
  size_t offset = kZones * 6;
  for (int z = 0; z < kZones; ++z) {
    w.I32(static_cast<int32_t>(offset));
    offset += zones[z].size() * recordSize;
  }
  for (int z = 0; z < kZones; ++z) w.I16(static_cast<int16_t>(zones[z].size()));
  // The short circuit means that nothing is written when a record has the wrong size.
  return EncodeZoneRecords(w, zones, recordSize, encode) && WriteFileAtomic(path, w.Bytes());
}

// Tycho-2 / UCAC1 layout: 4 bytes, 24 hour offsets, the hours' band tables,
// then the records zone after zone.
template <typename T, typename Position, typename Encode>
bool WriteHourIndexedFile(const std::string& path, const std::vector<T>& items, size_t recordSize,
                          Position position, Encode encode) {
  const auto zones = ByZone(items, position);
  ByteWriter w;
  w.U32(0x32435954);  // not read by the library
  // The hour tables start at byte 100 and take 144 bytes each, 18 bands of offset and count, so
  // hour 1 has its table at 244 and the records begin at 3556. An empty zone still gets an offset,
  // with count 0.
  const size_t tables = 4 + 4 * 24;
  for (int h = 0; h < 24; ++h) w.I32(static_cast<int32_t>(tables + h * 18 * 8));
  size_t offset = tables + 24 * 18 * 8;
  for (int z = 0; z < kZones; ++z) {
    w.I32(static_cast<int32_t>(offset));
    w.I32(static_cast<int32_t>(zones[z].size()));
    offset += zones[z].size() * recordSize;
  }
  return EncodeZoneRecords(w, zones, recordSize, encode) && WriteFileAtomic(path, w.Bytes());
}

// Milliarcseconds go to arcseconds, degrees and then radians: 3600000 gives one degree, about
// 0.01745. The constant is slightly above pi, so 90 degrees comes out a hair above pi/2.
double MasToRad(double mas) { return mas / 1000.0 / 3600.0 * 3.141592654 / 180.0; }

}  // namespace

int ZoneIndex(double ra, double dec) {
  int32_t hour = 0, band = 0;
  if (helvo::ZoneOfPosition(ra, dec, &hour, &band) != 0) {
    hour = std::clamp(static_cast<int>(ra * 12 / 3.141592654), 0, 23);
    band = dec >= 0 ? 0 : 17;
  }
  return hour * 18 + band;
}

bool WriteDeepSky(const std::string& path, const std::vector<DeepSkyObject>& objects) {
  return WriteZonedFile(path, objects, 52, [](ByteWriter& w, const DeepSkyObject& o) {
    w.U8(o.catalogue);
    // Cutting to one character less than the width guarantees a closing zero, since Text alone
    // would let a long string fill the whole field. The other text fields here follow the same
    // rule.
    w.Text(o.designation.substr(0, 8), 9);
    w.U8(o.kind);
    w.U8(o.messier);
    w.I16(o.ugc);
    w.U8(o.constellation);
    w.F32(o.ra);
    w.F32(o.dec);
    w.I16(o.magnitude10);
    w.I16(o.size1);
    w.I16(o.size2);
    w.I16(o.positionAngle);
    w.Text(o.name.substr(0, 20), 21);
  });
}

bool WriteExtendedObjects(const std::string& path, const std::vector<ExtendedObject>& objects) {
  ByteWriter w;
  const auto n = static_cast<int16_t>(objects.size());
  w.I16(n);
  for (const ExtendedObject& o : objects) w.Text(o.name.substr(0, 63), 64);
  // Offsets count from the start of the file: the 2-byte count, 64 bytes of name and 4 of offset
  // per object come before the first record.
  size_t offset = 2 + 64 * objects.size() + 4 * objects.size();
  for (const ExtendedObject& o : objects) {
    w.I32(static_cast<int32_t>(offset));
    size_t points = 0;
    for (const ExtendedContour& c : o.contours) points += c.points.size();
    // The fixed part of a record is 106 bytes: contour count 2, 32 point counts 64, 32 flag bytes,
    // label position 8. Each point adds two floats, so a record with 10 points takes 186 bytes.
    offset += 106 + 8 * points;
  }
  for (const ExtendedObject& o : objects) {
    const size_t contours = std::min<size_t>(o.contours.size(), 32);
    // A storedContourCount other than -1 is written as given, while the tables and points still
    // follow the real contours; a fixture can thus carry a count that disagrees with its data.
    w.I16(o.storedContourCount != -1 ? o.storedContourCount : static_cast<int16_t>(contours));
    // Unused slots are written as zeros so that the fixed part keeps its size whatever the number
    // of contours.
    for (size_t c = 0; c < 32; ++c) {
      w.I16(c < contours ? static_cast<int16_t>(o.contours[c].points.size()) : 0);
    }
    for (size_t c = 0; c < 32; ++c) w.U8(c < contours ? o.contours[c].flags : 0);
    w.F32(o.labelRa);
    w.F32(o.labelDec);
    for (size_t c = 0; c < contours; ++c) {
      for (const auto& [ra, dec] : o.contours[c].points) {
        w.F32(ra);
        w.F32(dec);
      }
    }
  }
  return WriteFileAtomic(path, w.Bytes());
}

bool WriteRngcic(const std::string& path, const std::vector<RngcicObject>& objects) {
  return WriteZonedFile(path, objects, 212, [](ByteWriter& w, const RngcicObject& o) {
    w.U8(o.catalogue);
    w.I16(o.number);
    w.U8(static_cast<uint8_t>(o.suffix));
    w.I16(o.component);
    w.U8(o.dreyer);
    w.U8(o.kind);
    w.U8(o.messier);
    w.U8(o.highPrecision);
    w.U8(o.constellation);
    w.Text(o.description.substr(0, 8), 9);
    w.F32(o.ra);
    w.F32(o.dec);
    w.I16(o.visual10);
    w.I16(o.photographic10);
    w.I16(o.surface10);
    w.I16(o.size1);
    w.I16(o.size2);
    w.I16(o.positionAngle);
    w.I32(o.pgc);
    // The six ids are split into two groups of three, each followed by its remark. Swapping groups
    // would leave the record at 212 bytes, so the size check would not notice.
    for (int i = 0; i < 3; ++i) w.Text(o.ids[i].substr(0, 14), 15);
    w.Text(o.remarks[0].substr(0, 32), 33);
    for (int i = 3; i < 6; ++i) w.Text(o.ids[i].substr(0, 14), 15);
    w.Text(o.remarks[1].substr(0, 32), 33);
    w.Text(o.sameObject.substr(0, 11), 12);
  });
}

bool WriteGscCompact(const std::string& path, const std::vector<GscCompactStar>& stars) {
  ByteWriter w;
  // After this single byte come 9-byte records with no count, so star i starts at 1 + 9 * i and
  // the number of stars follows from the file size.
  w.U8(0xAA);
  for (const GscCompactStar& s : stars) {
    w.F32(s.ra);
    w.F32(s.dec);
    w.U8(s.code);
  }
  return WriteFileAtomic(path, w.Bytes());
}

bool WriteGscFitsTable(const std::string& path, const std::vector<GscTableRow>& rows) {
  // Three blank FITS blocks of 2880 bytes stand before the table. Only the first 30 characters are
  // filled, and memcpy leaves out the literal's closing zero.
  std::string text(8640, ' ');
  std::memcpy(text.data(), "SIMPLE  =                    T", 30);
  for (const GscTableRow& r : rows) {
    char row[64];
    // The field widths add up to 45, but printf widths are only minimums. A magnitude of 100.00
    // takes six characters instead of five, makes the row 46 long and fails the check below before
    // anything is written. The plate is both cut and padded to four.
    std::snprintf(row, sizeof row, "%05d%9.5f%+9.5f%5.2f%5.2f%4.2f%2s%c%-4.4sF", r.number,
                  r.raDeg, r.decDeg, r.positionError, r.magnitude, r.magnitudeError, " 0",
                  r.cls, r.plate.c_str());
    if (std::strlen(row) != 45) return false;
    text += row;
  }
  // The table ends at a blank row; FITS pads to a multiple of 2880 bytes.
  text.append(2880 - text.size() % 2880, ' ');
  return WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string GscRegionPath(const std::string& folder, int band, int region) {
  char name[32];
  std::snprintf(name, sizeof name, "%s/%04d.GSC", helvo::GscBandFolder(band), region);
  return folder + "/" + name;
}

// The three values share one decimal number: 123, 145 and 132 give 123145132. blue10 and red10
// must lie in 0..999, or they spill into the neighbouring digits.
int32_t PackUsnoMagnitudes(int field, int blue10, int red10) {
  return field * 1000000 + blue10 * 1000 + red10;
}

// The stars are taken by value so that sorting leaves the caller's list alone. The order matters:
// the slot scan below advances a single index and never goes back.
bool WriteUsnoZone(const std::string& folder, int zone, std::vector<UsnoStar> stars) {
  std::sort(stars.begin(), stars.end(),
            [](const UsnoStar& a, const UsnoStar& b) { return a.raCas < b.raCas; });
  ByteWriter cat;
  std::string acc;
  size_t next = 0;
  for (int slot = 0; slot < 96; ++slot) {
    // A slot is a quarter hour, or 1350000 hundredths of an arcsecond; slot 95 ends at 129600000,
    // the full circle.
    const int64_t end = static_cast<int64_t>(slot + 1) * 15 * 360000 / 4;  // RA of the slot end, cas
    const size_t first = next;
    while (next < stars.size() && stars[next].raCas < end) ++next;
    char line[64];
    // Star numbers count from 1, and an empty slot names the next star with count 0. Stars at 100,
    // 200 and 2000000 give "0.00 1 2", "0.25 3 1" and "0.50 4 0".
    std::snprintf(line, sizeof line, "%5.2f %zu %zu\r\n", slot / 4.0, first + 1, next - first);
    acc += line;
  }
  for (const UsnoStar& s : stars) {
    cat.I32BE(s.raCas);
    cat.I32BE(s.spdCas);
    cat.I32BE(s.packed);
  }
  char name[32];
  std::snprintf(name, sizeof name, "/ZONE%04d.CAT", 75 * zone);
  // The catalogue goes first, so a failure on the index leaves the new catalogue in place.
  if (!WriteFileAtomic(folder + name, cat.Bytes())) return false;
  std::snprintf(name, sizeof name, "/ZONE%04d.ACC", 75 * zone);
  return WriteFileAtomic(folder + name, std::vector<uint8_t>(acc.begin(), acc.end()));
}

// Zones are chosen by the mean position, not the observed one. Fields are written one by one, so
// padding in the struct never reaches the file; together they must make 124 bytes.
bool WriteTycho2(const std::string& path, const std::vector<Tycho2Record>& stars) {
  return WriteHourIndexedFile(
      path, stars, 124,
      [](const Tycho2Record& r, double* ra, double* dec) {
        *ra = r.meanRa;
        *dec = r.meanDec;
      },
      [](ByteWriter& w, const Tycho2Record& r) {
        w.I16(r.tyc1);
        w.I16(r.tyc2);
        w.I16(r.tyc3);
        w.I16(r.meanPositionFlag);
        for (float f : {r.meanRa, r.meanDec, r.epochRa, r.epochDec, r.fitRa, r.fitDec}) w.F32(f);
        w.I16(r.seRa);
        w.I16(r.seDec);
        for (float f : {r.pmRa, r.pmDec, r.sePmRa, r.sePmDec, r.fitPmRa, r.fitPmDec, r.observedRa,
                        r.observedDec, r.observedEpochRa, r.observedEpochDec}) {
          w.F32(f);
        }
        w.Raw(r.unused1, 4);
        // seBt comes before seVt although vt comes before bt. An exchange would keep the record
        // size and pass the check.
        for (float f : {r.seObservedRa, r.seObservedDec, r.vt, r.bt, r.seBt, r.seVt}) w.F32(f);
        w.I16(r.positions);
        w.I16(r.proximity);
        w.I16(r.tycho1);
        w.Raw(r.ccdm, 4);
        w.I16(r.positionType);
        w.F32(r.correlation);
        w.I32(r.hip);
      });
}

bool WriteUcac1(const std::string& path, const std::vector<Ucac1Star>& stars) {
  return WriteHourIndexedFile(
      path, stars, 34,
      [](const Ucac1Star& s, double* ra, double* dec) {
        *ra = MasToRad(s.raMas);
        *dec = MasToRad(s.decMas);
      },
      [](ByteWriter& w, const Ucac1Star& s) {
        w.I32(s.number);
        w.I32(s.raMas);
        w.I32(s.decMas);
        w.I16(s.magnitude100);
        w.I16(s.seRa);
        w.I16(s.seDec);
        w.U8(s.observations);
        w.I16(s.epoch1997);
        w.I32(s.pmRa10);
        w.I32(s.pmDec10);
        w.I16(s.sePmRa10);
        w.I16(s.sePmDec10);
        w.U8(s.positions);
      });
}

bool WriteUcac2(const std::string& folder, const std::vector<Ucac2Star>& stars, bool allHours) {
  std::vector<std::vector<std::vector<const Ucac2Star*>>> hours(
      24, std::vector<std::vector<const Ucac2Star*>>(18));
  for (const Ucac2Star& s : stars) {
    // The index is split back into hour and band: 59 is hour 3, band 5.
    const int z = ZoneIndex(MasToRad(s.raMas), MasToRad(s.decMas));
    hours[z / 18][z % 18].push_back(&s);
  }
  for (int h = 0; h < 24; ++h) {
    size_t total = 0;
    for (const auto& band : hours[h]) total += band.size();
    // An hour without stars gets no file unless allHours is set; then its file holds a header with
    // zero counts. A file already present for a skipped hour is not touched.
    if (total == 0 && !allHours) continue;
    ByteWriter w;
    w.U32(0x32434355);
    w.U32(0);
    // Offsets restart in each hour's file: 8 leading bytes and 18 entries of 8 put the first
    // record at 152. The 48 used below is the sum of the fields written per star, so both must
    // change together.
    size_t offset = 8 + 18 * 8;
    for (int b = 0; b < 18; ++b) {
      w.I32(static_cast<int32_t>(offset));
      w.I32(static_cast<int32_t>(hours[h][b].size()));
      offset += 48 * hours[h][b].size();
    }
    for (int b = 0; b < 18; ++b) {
      for (const Ucac2Star* s : hours[h][b]) {
        w.I32(s->number);
        w.I32(s->raMas);
        w.I32(s->decMas);
        w.I16(s->magnitude100);
        // The cast keeps the bit pattern of negative values: -1 is stored as 0xFF.
        for (int8_t v : {s->seRa, s->seDec, s->observations, s->observationError, s->catalogues,
                         s->catalogueFlag}) {
          w.U8(static_cast<uint8_t>(v));
        }
        w.I16(s->epochRa);
        w.I16(s->epochDec);
        w.I32(s->pmRa10);
        w.I32(s->pmDec10);
        for (int8_t v : {s->sePmRa, s->sePmDec, s->fitPmRa, s->fitPmDec}) {
          w.U8(static_cast<uint8_t>(v));
        }
        w.I32(s->twoMassKey);
        w.I16(s->j);
        w.I16(s->h);
        w.I16(s->ks);
        w.U8(static_cast<uint8_t>(s->quality));
        w.U8(static_cast<uint8_t>(s->confusion));
      }
    }
    char name[32];
    std::snprintf(name, sizeof name, "/UCAC2_%02d.DAT", h);
    if (!WriteFileAtomic(folder + name, w.Bytes())) return false;
  }
  return true;
}

bool WriteAtlas(const std::string& path, const std::vector<AtlasObject>& objects) {
  const auto zones = ByZone(objects, [](const AtlasObject& o, double* ra, double* dec) {
    *ra = o.ra;
    *dec = o.dec;
  });
  ByteWriter w;
  w.I16(1);
  // This first pass only assigns offsets, in the same order in which the second pass writes: for
  // each hour its 18 zone offsets, then the zones. The tables of hour 0 start at 98 and its first
  // zone at 170; with one object there, the next zone starts at 255.
  size_t offset = 2 + 24 * 4;
  std::vector<size_t> hourOffsets(24);
  std::vector<size_t> zoneOffsets(kZones);
  for (int h = 0; h < 24; ++h) {
    hourOffsets[h] = offset;
    offset += 18 * 4;
    for (int b = 0; b < 18; ++b) {
      zoneOffsets[h * 18 + b] = offset;
      // A zone is a 2-byte count plus 83 bytes per object, the zero runs included.
      offset += 2 + 83 * zones[h * 18 + b].size();
    }
  }
  for (int h = 0; h < 24; ++h) w.I32(static_cast<int32_t>(hourOffsets[h]));
  for (int h = 0; h < 24; ++h) {
    for (int b = 0; b < 18; ++b) w.I32(static_cast<int32_t>(zoneOffsets[h * 18 + b]));
    for (int b = 0; b < 18; ++b) {
      const auto& zone = zones[h * 18 + b];
      w.I16(static_cast<int16_t>(zone.size()));
      for (const AtlasObject* o : zone) {
        w.I16(o->kind);
        w.F32(o->ra);
        w.F32(o->dec);
        w.F32(o->magnitude);
        w.I16(o->size1);
        w.I16(o->size2);
        w.I16(o->positionAngle);
        w.Zeros(16);
        w.U8(static_cast<uint8_t>(o->messier));
        w.Zeros(4);
        w.Text(o->designation1.substr(0, 8), 9);
        w.Text(o->designation2.substr(0, 9), 10);
        w.Text(o->designation3.substr(0, 13), 14);
        w.Text(o->image.substr(0, 8), 9);
      }
    }
  }
  return WriteFileAtomic(path, w.Bytes());
}

bool WriteInfoArchive(const std::string& path, const std::vector<InfoText>& texts) {
  ByteWriter head;
  head.I16(static_cast<int16_t>(texts.size()));
  // The head's full size must be known before the first offset is written. One text with a
  // four-character image needs 2 + 2 + 5 + 4 bytes, so its lines start at 13.
  size_t headSize = 2;
  for (const InfoText& t : texts) headSize += 2 + t.image.size() + 1 + 4;
  std::string body;
  for (const InfoText& t : texts) {
    const size_t length = t.image.size() + 1;
    // The length includes the closing zero. A storedNameLength other than -1 replaces only the
    // stored number; the name bytes and the offsets still use the real length.
    head.I16(t.storedNameLength != -1 ? t.storedNameLength : static_cast<int16_t>(length));
    head.Raw(t.image.c_str(), length);
    head.I32(static_cast<int32_t>(headSize + body.size()));
    for (const std::string& line : t.lines) body += line + "\r\n";
    if (t.terminate) body += "^\r\n";
  }
  std::vector<uint8_t> bytes = head.Bytes();
  bytes.insert(bytes.end(), body.begin(), body.end());
  return WriteFileAtomic(path, bytes);
}

std::vector<AtlasObject> FixtureAtlasObjects() {
  std::vector<AtlasObject> objects;
  uint32_t seed = 20240611;
  // A fixed seed and unsigned wrap-around make the sequence identical on each run. Dropping the
  // low 8 bits and dividing by 2^24 gives values from 0 up to but not including 1. Each object
  // draws six values, so inserting one changes all those after it.
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  auto add = [&](const std::string& designation, int8_t messier, const std::string& second) {
    AtlasObject o;
    o.kind = static_cast<int16_t>(8 + static_cast<int>(next() * 7));
    o.ra = static_cast<float>(next() * 6.28);
    // The arcsine of a uniform value spreads objects evenly by area on the sphere, and the limit
    // of 0.99 keeps them within about 82 degrees of the equator.
    o.dec = static_cast<float>(std::asin(next() * 1.98 - 0.99));
    o.magnitude = static_cast<float>(6.0 + next() * 9.0);
    o.size1 = static_cast<int16_t>(5 + next() * 300);
    o.size2 = static_cast<int16_t>(o.size1 / 2);
    o.positionAngle = static_cast<int16_t>(next() * 180);
    o.messier = messier;
    // designation1 holds 8 characters in the atlas file, so longer names go to designation3, which
    // holds 13: "MAFFEI14" stays in the first, "HICKSON14" moves.
    if (designation.size() <= 8) o.designation1 = designation;
    else o.designation3 = designation;
    o.designation2 = second;
    char image[16];
    // Image names run from A001 to A300 and then repeat, so several objects can share one.
    std::snprintf(image, sizeof image, "A%03d", static_cast<int>(objects.size() % 300) + 1);
    o.image = image;
    objects.push_back(o);
  };
  // Messier objects, each with an NGC designation of its own.
  for (int m = 1; m <= 109; ++m) {
    add(m == 31 ? "N224" : "N" + std::to_string(5000 + m), static_cast<int8_t>(m),
        "M" + std::to_string(m));
  }
  // These numbers stay below 224 and 5001, so they do not repeat a designation from the Messier
  // loop.
  for (int n = 1; n <= 150; ++n) add("N" + std::to_string(n), 0, "");
  add("N72A", 0, "");
  for (int n = 1; n <= 12; ++n) add("UGC" + std::to_string(n), 0, "");
  for (int n : {342, 434, 1396, 1805, 2118}) add("I" + std::to_string(n), 0, "");
  for (int n = 100; n <= 104; ++n) add("SH2-" + std::to_string(n), 0, "");
  for (const char* name : {"AND1", "LMC", "SMC", "WLM"}) add(name, 0, "");
  add("MCG+1-5-45", 0, "");
  add("MCG-2-3-4", 0, "");
  add("PK205+14.1", 0, "");
  const char* const others[] = {"ABE",  "ABES", "AM",  "ARP",     "BAR",    "BAS",  "BE",
                                "BIU",  "CED",  "CL",  "COHEN",   "CR",     "CZ",   "DDO",
                                "DG",   "DO",   "DOD", "DWB",     "GUM",    "HAF",  "HARO",
                                "H",    "HH",   "HICKSON", "HP",  "K",      "LBN",  "LDN",
                                "MAFFEI", "MEL", "MRK", "MRSL",   "NEW",    "PAL",  "RU",
                                "UA",   "SL",   "ST",  "TER",     "TOM",    "TR",   "VDB",
                                "VV"};
  for (const char* prefix : others) {
    for (int n = 1; n <= 3; ++n) add(std::string(prefix) + std::to_string(n * 7), 0, "");
  }
  return objects;
}

}  // namespace writers

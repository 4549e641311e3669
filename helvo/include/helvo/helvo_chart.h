/*
 * Helvo: the chart computation and the exports around it: the chart list
 * builder, chart-point coordinates and coordinate texts, the SAO star
 * catalogue and the constellations.
 *
 * Angles are radians, right ascension 0..2 pi. Text buffers are
 * Windows-1252, owned by the caller, 32 bytes where a text is returned.
 */
#ifndef HELVO_CHART_H
#define HELVO_CHART_H

#include "helvo_api.h"
#include "helvo_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- chart list builder ------------------------------------------------ */

/* Computes the object and line lists of a chart, with the paths of the
 * record's 128-byte fields (at most 127 bytes each; see
 * ComputeObjectsPositionsWithPaths for longer ones).
 *   params        in/out: the request; the caller presets messageNumber to -1.
 *                 Reads the paths, geometry, switches, limits and the five
 *                 capacities; writes the counts at offsets 1596..1614 (only
 *                 on success) and, on failure, messageNumber (and, for a user
 *                 catalogue, errorLine and errorPath, the path's first 127
 *                 bytes).
 *   siderealTime  in: local sidereal time of the chart, radians 0..2 pi.
 *   epoch         in: decimal year of the chart (UT date): the epoch of the
 *                 stars' proper motions, and the date whose precession,
 *                 nutation and aberration take the horizon and the
 *                 alt-azimuth grid to the J2000 chart (0: none, the
 *                 horizontal frame turned by the sidereal time alone).
 *   site          in: the observing site; kept by reference until the next
 *                 call, so the caller keeps it in place.
 *   objects       out: at least params->objectCapacity records.
 *   grid, constellations, horizon, milkyWay
 *                 out: f64 point lists of at least their capacities, in values.
 *                 A negative milkyWayCapacity leaves the Milky Way file unread
 *                 and its list empty (a chart drawn without it).
 * Returns 0, or -1 with a message number in params->messageNumber:
 *   69, 70 a zone could not be computed; 71..74 SAO files (74: unknown
 *   spectral type); 109 object list full (a successful chart places at most
 *   capacity - 1 objects); 110 grid, 111 constellation, 425 horizon, 5831
 *   Milky Way list full (a point list may fill to exactly its capacity);
 *   244, 245, 262 constellation boundary; 5832, 5833 Milky Way file; and the
 *   messages of the other catalogue readers. After a failure the lists hold
 *   what was written until then. */
HELVO_EXPORT int16_t ComputeObjectsPositions(ChartParameters* params, double siderealTime,
                                             double epoch, const ObservingSite* site,
                                             DrawnObject* objects, double* grid,
                                             double* constellations, double* horizon,
                                             double* milkyWay);

/* The paths of a chart computation, handed beside the request record so that
 * a path reaches the library whatever its length: each is a zero-terminated
 * byte string spelled as the file system spells it (no encoding is applied),
 * owned by the caller and read only during the call. A NULL pointer takes
 * the record's 128-byte field instead. */
typedef struct ChartPaths {
  const char* catalogFolder;     /* in: SAO, deep sky, RNGC/IC, atlas, constellations, Milky Way */
  const char* gscFolder;         /* in: Guide Star Catalogue folder */
  const char* usnoFolder;        /* in: USNO catalogue folder */
  const char* usnoFolderAlt;     /* in: second USNO catalogue folder */
  const char* tycho2Path;        /* in: Tycho-2 catalogue file */
  const char* ucac1Path;         /* in: UCAC1 catalogue file */
  const char* ucac2Folder;       /* in: UCAC2 catalogue folder */
  const char* userCatalogueList; /* in: path of the user catalogue list helvo.ucl */
  char* errorPath;               /* out: NULL, or errorPathCapacity bytes: the user
                                    catalogue that failed, zero-terminated, cut to
                                    errorPathCapacity - 1 bytes; untouched when no
                                    user catalogue failed */
  int32_t errorPathCapacity;     /* in: bytes of errorPath, terminator included */
  int32_t errorPathLength;       /* out: bytes of the whole failing path (no
                                    terminator); untouched when no user catalogue
                                    failed, so the caller presets 0 */
} ChartPaths;

/* ComputeObjectsPositions with the paths handed beside the record.
 *   params        in/out: as for ComputeObjectsPositions; its path fields are
 *                 read only where `paths` gives NULL, and its errorPath holds
 *                 at most the first 127 bytes of a failing user catalogue's
 *                 path.
 *   paths         in/out: the paths (see ChartPaths); NULL reads every path
 *                 from the record, as ComputeObjectsPositions does.
 *   the rest      as for ComputeObjectsPositions.
 * Returns 0, or -1 with the message numbers of ComputeObjectsPositions; a
 * user catalogue failure writes its whole path into paths->errorPath and
 * paths->errorPathLength besides the record's fields. */
HELVO_EXPORT int16_t ComputeObjectsPositionsWithPaths(ChartParameters* params, ChartPaths* paths,
                                                      double siderealTime, double epoch,
                                                      const ObservingSite* site, DrawnObject* objects,
                                                      double* grid, double* constellations,
                                                      double* horizon, double* milkyWay);

/* ---- chart-point coordinates and coordinate texts ------------------------ */

/* The position of a chart point and its printed parts (38 bytes). */
#pragma pack(push, 2)
typedef struct ObjectCoordinates {
  float x;            /* in: chart plane */
  float y;            /* in: chart plane */
  float rotation;     /* in: rotation of the chart, radians */
  int16_t mirror;     /* in: bit 0 mirrors x, bit 1 mirrors y */
  int16_t unused;
  float ra;           /* out: radians */
  float dec;          /* out: radians */
  int16_t hours;      /* out */
  int16_t minutes;    /* out */
  int16_t seconds;    /* out: whole seconds of time, cut */
  int16_t degrees;    /* out */
  int16_t arcMinutes; /* out */
  int16_t arcSeconds; /* out: whole arcseconds, cut */
  int16_t minusZero;  /* out: 1 for a negative declination with 0 whole degrees */
} ObjectCoordinates;

typedef struct RaDetailsHp {
  float ra;        /* in: radians */
  int16_t hours;   /* out */
  int16_t minutes; /* out */
  float seconds;   /* out: seconds of time with their fraction */
} RaDetailsHp;

typedef struct DecDetailsHp {
  float seconds;     /* out: arcseconds with their fraction */
  float dec;         /* in: radians */
  int16_t minusZero; /* out */
  int16_t degrees;   /* out */
  int16_t minutes;   /* out */
} DecDetailsHp;

typedef struct RaDetailsLp {
  float ra;        /* in: radians */
  int16_t hours;   /* out */
  int16_t minutes; /* out */
  int16_t seconds; /* out: rounded to whole seconds, carried */
} RaDetailsLp;

typedef struct DecDetailsLp {
  float dec;         /* in: radians */
  int16_t minusZero; /* out */
  int16_t degrees;   /* out */
  int16_t minutes;   /* out */
  int16_t seconds;   /* out: rounded to whole arcseconds, carried */
} DecDetailsLp;
#pragma pack(pop)

HELVO_STATIC_ASSERT(offsetof(ObjectCoordinates, ra) == 16, "ObjectCoordinates.ra");
HELVO_STATIC_ASSERT(offsetof(ObjectCoordinates, hours) == 24, "ObjectCoordinates.hours");
HELVO_STATIC_ASSERT(offsetof(ObjectCoordinates, minusZero) == 36, "ObjectCoordinates.minusZero");
HELVO_STATIC_ASSERT(offsetof(RaDetailsHp, seconds) == 8, "RaDetailsHp.seconds");
HELVO_STATIC_ASSERT(offsetof(DecDetailsHp, minusZero) == 8, "DecDetailsHp.minusZero");
HELVO_STATIC_ASSERT(offsetof(DecDetailsHp, minutes) == 12, "DecDetailsHp.minutes");
HELVO_STATIC_ASSERT(offsetof(RaDetailsLp, seconds) == 8, "RaDetailsLp.seconds");
HELVO_STATIC_ASSERT(offsetof(DecDetailsLp, seconds) == 10, "DecDetailsLp.seconds");

/* Right ascension and declination of a chart point, with the centre and
 * field of the last chart and the rotation and mirror flags of the record;
 * fills every out field. Returns 0. */
HELVO_EXPORT int32_t ComputeObjectCoordinates(ObjectCoordinates* record);
/* Hours, minutes and fractional seconds of a right ascension. Returns 0. */
HELVO_EXPORT int32_t ComputeRADetailsHp(RaDetailsHp* record);
/* Sign flag, degrees, arcminutes and fractional arcseconds of a
 * declination. Returns 0. */
HELVO_EXPORT int32_t ComputeDEDetailsHp(DecDetailsHp* record);
/* Hours, minutes and seconds of a right ascension rounded to whole seconds
 * (a tie rounds up), 60 s carried up to 24 h = 0 h. Returns 0. */
HELVO_EXPORT int32_t ComputeRADetailsLp(RaDetailsLp* record);
/* Sign flag, degrees, arcminutes and arcseconds of a declination rounded to
 * whole arcseconds, carried away from zero. Returns 0. */
HELVO_EXPORT int32_t ComputeDEDetailsLp(DecDetailsLp* record);

/* ---- SAO star catalogue --------------------------------------------------- */

/* One record of the SAO information file helvo.sao (26 bytes, packed). */
#pragma pack(push, 1)
typedef struct SaoInfoRecord {
  int32_t sao;            /* SAO number */
  int16_t flamsteed;      /* 0 or less: none */
  int16_t bayer;          /* Greek letter 0..23 (0 alpha); negative: none */
  int16_t bayerComponent; /* superscript of the letter; negative: none */
  int16_t constellation;  /* constellation index 0..87; negative: none */
  float magnitude;
  uint8_t variable;       /* not 0: variable star */
  uint8_t multiple;       /* not 0: multiple star */
  uint8_t luminosity;     /* index into the luminosity classes of Luminosity() */
  uint8_t further[2];     /* not read by the library */
  int8_t nameLength;      /* bytes of the proper name, terminator included; 0 or less: none */
  int32_t nameOffset;     /* file offset of the name */
} SaoInfoRecord;
#pragma pack(pop)

HELVO_STATIC_ASSERT(sizeof(SaoInfoRecord) == 26, "SaoInfoRecord is 26 bytes");
HELVO_STATIC_ASSERT(offsetof(SaoInfoRecord, magnitude) == 12, "SaoInfoRecord.magnitude");
HELVO_STATIC_ASSERT(offsetof(SaoInfoRecord, nameLength) == 21, "SaoInfoRecord.nameLength");
HELVO_STATIC_ASSERT(offsetof(SaoInfoRecord, nameOffset) == 22, "SaoInfoRecord.nameOffset");

/* The information record and proper name of an SAO star, from helvo.sao in
 * the catalogue folder of the last chart.
 *   sao      in: SAO number 1..259999.
 *   record   out: the record (written as read while the group is searched).
 *   name     out: 32 bytes; the proper name, at most 31 bytes and always
 *            terminated; untouched when the star has no name.
 *   message  out: 78 the file cannot be opened, 79 a read or seek failed.
 * Returns 0 found, 1 not in the file, -1 failure. */
HELVO_EXPORT int16_t InfoSao(int32_t sao, SaoInfoRecord* record, char name[32],
                             int16_t* message);
/* Position of an SAO star from the zone files of the last chart's catalogue
 * folder (every zone, hour then band).
 *   ra, dec  out: radians, as stored (f32 widened).
 *   message  out: 71 a zone file cannot be opened, 72 cannot be read or
 *            sought, 73 a star record cannot be read.
 * Returns 0 found; -1 not found (message not written) or failure. */
HELVO_EXPORT int16_t SearchSaoNum(int32_t sao, double* ra, double* dec, int16_t* message);
/* Position of the SAO star with a proper name (letters A-Z in any case; at
 * most 31 bytes are compared).
 *   message  out: 78, 79 (information file), or those of SearchSaoNum.
 * Returns 0 found; -1 not found (message not written) or failure. */
HELVO_EXPORT int16_t SearchSaoName(const char* name, double* ra, double* dec, int16_t* message);

/* ---- constellations ---------------------------------------------------- */

/* Projects the 88 constellation label positions with the given geometry
 * (the arguments of Equa2XY) into x[k], y[k] of row k; no clipping.
 * Returns 0. */
HELVO_EXPORT int16_t ConstellationNamesPosition(double centreRa, double centreDec, double field,
                                                double rotation, int16_t mirror, float x[88],
                                                float y[88]);
/* The names of constellation row 0..87 (alphabetical order of the IAU
 * abbreviations): Latin name, genitive, English (language 1) or French (any
 * other language) name and abbreviation, each into a 32-byte buffer; a row
 * outside 0..87 gives four empty texts.
 * Returns 0. */
HELVO_EXPORT int16_t ConstellationName(int16_t row, int16_t language, char latin[32],
                                       char genitive[32], char common[32],
                                       char abbreviation[32]);
/* The name of Greek letter 0..23 ("alpha".."omega") into a 32-byte buffer;
 * an empty text for any other index.
 * Returns 0. */
HELVO_EXPORT int16_t GreekId(int16_t index, char text[32]);
/* The luminosity class 0..15 ("I".."Vb", "?") into a 32-byte buffer; an
 * empty text for any other index.
 * Returns 0. */
HELVO_EXPORT int16_t Luminosity(int16_t index, char text[32]);
/* Flags of the Bayer letters used in a constellation (any of its five
 * names, any case, accents optional): flags[b] = 1 when a star of the SAO
 * information file carries letter b. Flags are cleared first.
 * Returns 0; -1 for a name that matches nothing (message not written) or a
 * failure: 78 the information file cannot be opened, 79 cannot be read. */
HELVO_EXPORT int16_t ConstellationBayerRef(const char* name, int16_t flags[24], int16_t* message);
/* As ConstellationBayerRef for Flamsteed numbers 1..200: flags[n - 1]. */
HELVO_EXPORT int16_t ConstellationFlamsRef(const char* name, int16_t flags[200],
                                           int16_t* message);
/* Position of the star of a constellation with a Greek letter (name, any
 * case of A-Z; NULL or empty for none) or a Flamsteed number (below 1:
 * none); with neither, its alpha star or else its brightest star of the
 * information file.
 *   ra, dec  out: radians.
 *   message  out: 78, 79, or those of SearchSaoNum.
 * Returns 0 found; -1 not found (message not written) or failure. */
HELVO_EXPORT int16_t SearchConstellation(const char* name, const char* greek, int16_t flamsteed,
                                         double* ra, double* dec, int16_t* message);

#ifdef __cplusplus
}
#endif

#endif

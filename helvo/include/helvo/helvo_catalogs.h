/*
 * Helvo: the deep-sky, RNGC/IC, Guide Star, USNO, Tycho-2, UCAC1, UCAC2 and
 * atlas catalogues: identification, search and planner exports, the records
 * they exchange, and the disc prompt callback.
 *
 * Angles in radians. Every export that can fail stores a message number of
 * the program's string table into its last argument and returns -1; the
 * catalogue folder, the zone mask, the deep-sky limit, the epoch and the
 * catalogue paths come from the last chart computation.
 */
#ifndef HELVO_CATALOGS_H
#define HELVO_CATALOGS_H

#include <stddef.h>
#include <stdint.h>

#include "helvo_api.h"
#include "helvo_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- records ------------------------------------------------------------ */

#pragma pack(push, 1)

/* One planner result (92 bytes); the user-catalogue header declares the
 * same record under the same guard. */
#ifndef HELVO_PLANNER_ENTRY_DEFINED
#define HELVO_PLANNER_ENTRY_DEFINED
typedef struct PlannerEntry {
  float ra;          /* radians */
  float dec;         /* radians */
  float azimuth;     /* radians, 0..2 pi, from north through east */
  float altitude;    /* radians */
  int16_t kind;      /* ObjectKind */
  char name[64];     /* zero-padded; a 64-character name has no terminator */
  uint8_t spare[2];
  float magnitude;   /* 1000 when not known */
  float size;        /* arcminutes (major axis or diameter); -1000 when not known */
} PlannerEntry;
#endif

/* The planner's deep-sky request (232 bytes). Bounds of -1000 or less (size,
 * azimuth, altitude, zone centre) or 1000 or more (magnitudes) are absent. */
typedef struct PlannerCriteria {
  char catalogFolder[128];  /* folder of helvo.rni; see ComputePlannerRngcicIn for a longer one */
  int16_t maxEntries;       /* capacity of the caller's PlannerEntry array */
  uint8_t spare1[2];
  float zoneRa;             /* centre of the search zone, radians */
  float zoneDec;            /* radians */
  float zoneDiameter;       /* radians */
  float magnitudeMin;       /* brightest accepted */
  float magnitudeMax;       /* faintest accepted */
  int16_t requireMagnitude; /* not 0: leave out objects without the chosen magnitude */
  int16_t photographic;     /* 0 visual, not 0 photographic magnitude */
  int16_t kinds[23];        /* per ObjectKind 0..22: 1 accepts the kind */
  uint8_t spare2[2];
  float sizeMin;            /* arcminutes */
  float sizeMax;            /* arcminutes */
  int16_t requireSize;      /* not 0: leave out objects without a size */
  uint8_t spare3[2];
  float azimuthMin;         /* radians; the range never wraps through north */
  float azimuthMax;
  float altitudeMin;        /* radians */
  float altitudeMax;
} PlannerCriteria;

/* A Tycho-2 star as stored in the catalogue file (124 bytes). */
typedef struct Tycho2Record {
  int16_t tyc1, tyc2, tyc3;
  int16_t meanPositionFlag;  /* 0 normal, 1 photocentre of B_T, 2 no mean position and pm */
  float meanRa, meanDec;     /* J2000, radians */
  float epochRa, epochDec;   /* years */
  float fitRa, fitDec;
  int16_t seRa, seDec;       /* mas, RA * cos(dec) */
  float pmRa, pmDec;         /* mas/yr, RA * cos(dec) */
  float sePmRa, sePmDec;     /* mas/yr */
  float fitPmRa, fitPmDec;
  float observedRa, observedDec;           /* radians */
  float observedEpochRa, observedEpochDec; /* years */
  uint8_t unused1[4];
  float seObservedRa, seObservedDec;
  float vt, bt;              /* Tycho magnitudes */
  float seBt, seVt;
  int16_t positions;         /* -1 none */
  int16_t proximity;         /* -1 none */
  int16_t tycho1;            /* not 0: Tycho-1 star */
  char ccdm[4];
  int16_t positionType;      /* 0 normal, 1 double star, 2 photocentre */
  float correlation;
  int32_t hip;               /* -1 none */
} Tycho2Record;

#pragma pack(pop)

HELVO_STATIC_ASSERT(sizeof(PlannerEntry) == 92, "PlannerEntry is 92 bytes");
HELVO_STATIC_ASSERT(offsetof(PlannerEntry, kind) == 16, "PlannerEntry.kind");
HELVO_STATIC_ASSERT(offsetof(PlannerEntry, magnitude) == 84, "PlannerEntry.magnitude");
HELVO_STATIC_ASSERT(sizeof(PlannerCriteria) == 232, "PlannerCriteria is 232 bytes");
HELVO_STATIC_ASSERT(offsetof(PlannerCriteria, maxEntries) == 128, "PlannerCriteria.maxEntries");
HELVO_STATIC_ASSERT(offsetof(PlannerCriteria, zoneRa) == 132, "PlannerCriteria.zoneRa");
HELVO_STATIC_ASSERT(offsetof(PlannerCriteria, requireMagnitude) == 152, "requireMagnitude");
HELVO_STATIC_ASSERT(offsetof(PlannerCriteria, kinds) == 156, "PlannerCriteria.kinds");
HELVO_STATIC_ASSERT(offsetof(PlannerCriteria, sizeMin) == 204, "PlannerCriteria.sizeMin");
HELVO_STATIC_ASSERT(offsetof(PlannerCriteria, requireSize) == 212, "requireSize");
HELVO_STATIC_ASSERT(offsetof(PlannerCriteria, azimuthMin) == 216, "azimuthMin");
HELVO_STATIC_ASSERT(offsetof(PlannerCriteria, altitudeMax) == 228, "altitudeMax");
HELVO_STATIC_ASSERT(sizeof(Tycho2Record) == 124, "Tycho2Record is 124 bytes");
HELVO_STATIC_ASSERT(offsetof(Tycho2Record, pmRa) == 36, "Tycho2Record.pmRa");
HELVO_STATIC_ASSERT(offsetof(Tycho2Record, vt) == 88, "Tycho2Record.vt");
HELVO_STATIC_ASSERT(offsetof(Tycho2Record, positions) == 104, "Tycho2Record.positions");
HELVO_STATIC_ASSERT(offsetof(Tycho2Record, ccdm) == 110, "Tycho2Record.ccdm");
HELVO_STATIC_ASSERT(offsetof(Tycho2Record, correlation) == 116, "Tycho2Record.correlation");
HELVO_STATIC_ASSERT(offsetof(Tycho2Record, hip) == 120, "Tycho2Record.hip");

/* ---- disc prompt ---------------------------------------------------------- */

/* Asks the user for a catalogue disc. caption: "Guide Star" or "USNO"; text:
 * the prompt, ready to show. Returns not 0 for OK (look again), 0 for Cancel. */
typedef int32_t (*HelvoDiscPrompt)(const char* caption, const char* text, void* context);

/* Registers the program's disc prompt (a warning box with OK and Cancel);
 * null removes it. Without a prompt every question is answered Cancel: the
 * chart goes on without the missing catalogue part. The library shows no
 * window itself. */
HELVO_EXPORT void SetDiscPromptCallback(HelvoDiscPrompt prompt, void* context);

/* ---- deep-sky catalogue (helvo.dsk) and extended objects (helvo.eob) ------ */

/* The deep-sky object drawn at (ra, dec) of the last chart.
 * ra, dec: in, radians, the drawn single-precision values (compared exactly).
 * messier: out, Messier number or -1. ugc: out, UGC number (0 or less: none).
 * constellation: out, index 0..87. size1, size2: out, arcminutes, -1 unknown.
 * positionAngle: out, degrees. name: out, common name, 21 bytes.
 * Returns 0; -1 with 239 (cannot open), 240 (tables), 241 (read), 957 (no
 * object at that exact position); outputs are then untouched. */
HELVO_EXPORT int16_t InfoDeepSky(float ra, float dec, int16_t* messier, int16_t* ugc,
                                 int16_t* constellation, float* size1, float* size2,
                                 int16_t* positionAngle, char name[21], int16_t* message);

/* Finds a deep-sky object by designation over the whole catalogue.
 * kind: in, 1 NGC, 2 IC, 3 Messier (others never match). designation: in,
 * compared without regard to a-z case (the caller's text is not changed);
 * for kind 3 an NGC object whose Messier number equals the leading decimal
 * value matches too (a value of 0 or less matches no NGC object).
 * ra, dec: out, radians. Returns 0 found; -2 not found (message untouched);
 * -1 with 239, 240, 241. */
HELVO_EXPORT int16_t SearchDeepSkyObject(int16_t kind, const char* designation, double* ra,
                                         double* dec, int16_t* message);

/* Lists the extended-object names, joined by "#", into buffer (bufferSize
 * bytes including the terminator). count: out, number of objects in the file.
 * Returns 0; -1 with 5842 (cannot open), 5843 (read), 5845 (buffer too small). */
HELVO_EXPORT int16_t BuildExtendedObjectList(int16_t bufferSize, int16_t* count, char* buffer,
                                             int16_t* message);

/* Projects the outline of one extended object onto the last chart.
 * name: in, exact (case matters). capacity: in, values of points.
 * points: out, per contour a marker (-1001..-1004 by its flags) then x, y
 * pairs. written: out, values written. labelRa, labelDec: out, radians, or
 * -1000 without a label; labelX, labelY: out, chart plane, or -1000.
 * Returns 0; 1 when the name is not in the file (message 5851); -1 with 5842,
 * 5843 (read, or more than 32 contours), 5844 (capacity reached). */
HELVO_EXPORT int16_t GetExtendedObject(const char* name, int16_t capacity, double* points,
                                       int16_t* written, float* labelRa, float* labelDec,
                                       double* labelX, double* labelY, int16_t* message);

/* ---- RNGC/IC catalogue (helvo.rni) -------------------------------------- */

/* The RNGC/IC object drawn at (ra, dec) of the last chart (exact f32 match).
 * Outputs: Messier number (-1 none); Dreyer flag 1/0; high-precision flag;
 * constellation index; visual, photographic magnitude and surface brightness
 * (-1000 unknown); sizes in arcminutes (-1 unknown); position angle (deg);
 * description (9 bytes); PGC number; six identifications (6 x 15 bytes back
 * to back); two remarks (2 x 33 bytes); same-object text (12 bytes).
 * Returns 0; -1 with 969 (cannot open), 970 (tables), 971 (read), 957. */
HELVO_EXPORT int16_t InfoRngcic(float ra, float dec, int16_t* messier, int16_t* dreyer,
                                int16_t* highPrecision, int16_t* constellation,
                                float* visualMagnitude, float* photographicMagnitude,
                                float* surfaceBrightness, float* size1, float* size2,
                                int16_t* positionAngle, char description[9], int32_t* pgc,
                                char identifications[90], char remarks[66],
                                char sameObject[12], int16_t* message);

/* Finds an RNGC/IC object. catalogue: 1 NGC, 2 IC (number, suffix letter and
 * component all equal), 3 Messier (a Messier record of that number, or any
 * record with that Messier number). suffix: first character, a-z taken as
 * upper case; empty for none. component: 0 for none. ra, dec: out, radians.
 * Returns 0 found; -2 not found (message untouched); -1 with 969, 970, 971. */
HELVO_EXPORT int16_t SearchRngcicObject(int16_t catalogue, int16_t number, const char* suffix,
                                        int16_t component, double* ra, double* dec,
                                        int16_t* message);

/* Selects RNGC/IC objects for the planner by kind, zone, magnitude, size and
 * current azimuth and altitude (sidereal time and site of the last chart).
 * entries: out, criteria->maxEntries records. count: out, entries written.
 * Returns 0; -1 with 969, 970, 971, or 5499 when more objects match than the
 * maximum (the array then holds the first maximum entries). */
HELVO_EXPORT int16_t ComputePlannerRngcic(const PlannerCriteria* criteria, PlannerEntry* entries,
                                          int32_t* count, int16_t* message);
/* ComputePlannerRngcic with the catalogue folder handed beside the record,
 * so that a folder of any length is searched.
 *   catalogFolder  in: folder of helvo.rni, zero-terminated, the file
 *                  system's bytes (no encoding applied); NULL reads
 *                  criteria->catalogFolder instead.
 *   criteria, entries, count, message
 *                  as for ComputePlannerRngcic (criteria->catalogFolder is
 *                  not read when catalogFolder is given).
 * Returns as ComputePlannerRngcic. */
HELVO_EXPORT int16_t ComputePlannerRngcicIn(const char* catalogFolder, const PlannerCriteria* criteria,
                                            PlannerEntry* entries, int32_t* count, int16_t* message);

/* ---- Tycho-2, UCAC1, UCAC2 ---------------------------------------------- */

/* The Tycho-2 record of star TYC1-TYC2-TYC3 drawn at (ra, dec) (radians,
 * used for its zone; with proper motions the neighbouring zones are searched
 * too). record: out, the stored 124 bytes. Returns 0; -1 with 698 (cannot
 * open), 699 (header), 700 (read), 708 (zone of the position), 709 (not found). */
HELVO_EXPORT int16_t InfoTycho2(int16_t tyc1, int16_t tyc2, int16_t tyc3, float ra, float dec,
                                Tycho2Record* record, int16_t* message);

/* Finds a Tycho-2 star by identifier over all zones. properMotion: not 0
 * carries the position to the last chart's epoch (not for flag 2).
 * ra, dec: out, radians, as the chart would draw it. Returns 0 found; -1 not
 * found (message untouched) or failure (698, 699, 700). */
HELVO_EXPORT int16_t SearchTycho2(int16_t properMotion, int16_t tyc1, int16_t tyc2, int16_t tyc3,
                                  double* ra, double* dec, int16_t* message);

/* The UCAC1 star `number` drawn at (ra, dec) (for its zone). Outputs: the
 * catalogue position (radians); s.e. of RA*cos(dec) and Dec (mas); number of
 * observations; epoch (years); pm RA*cos(dec), pm Dec (mas/yr); their s.e.
 * (mas/yr); number of positions used. Returns 0; -1 with 998 (cannot open),
 * 999 (header), 5003 (read), 5001 (zone), 5002 (not found). */
HELVO_EXPORT int16_t InfoUcac1(int32_t number, float ra, float dec, double* catRa, double* catDec,
                               int16_t* seRa, int16_t* seDec, int16_t* observations,
                               float* epoch, float* pmRa, float* pmDec, float* sePmRa,
                               float* sePmDec, int16_t* positions, int16_t* message);

/* The UCAC2 star `number` drawn at (ra, dec) (for its zone). Outputs: the
 * catalogue position (radians); magnitude; s.e. RA, Dec (mas); number of
 * observations; single-observation error (mas); number of catalogues;
 * catalogue flag; mean epochs of RA and Dec (years); pm RA*cos(dec), pm Dec
 * (mas/yr); their s.e. (mas/yr); goodness of fit of the pm; 2MASS key;
 * J, H, Ks magnitudes; 2MASS photometric quality and confusion flags.
 * Returns 0; -1 with 5681 (cannot open), 5682 (header), 5685 (read), 5683
 * (zone), 5684 (not found). */
HELVO_EXPORT int16_t InfoUcac2(int32_t number, float ra, float dec, double* catRa, double* catDec,
                               float* magnitude, int16_t* seRa, int16_t* seDec,
                               int16_t* observations, int16_t* observationError,
                               int16_t* catalogues, int16_t* catalogueFlag, float* epochRa,
                               float* epochDec, float* pmRa, float* pmDec, float* sePmRa,
                               float* sePmDec, float* fitPmRa, float* fitPmDec,
                               int32_t* twoMassKey, float* magJ, float* magH, float* magKs,
                               int16_t* photometricQuality, int16_t* confusion,
                               int16_t* message);

/* ---- atlas objects (helvo.tavlo) and the information archive ------------- */

/* The atlas object drawn at (ra, dec) among the zones of the last chart
 * (exact f32 match, magnitude filter of the chart). Outputs: the three
 * designations (9, 10, 14 bytes), the atlas image name (9 bytes), the
 * Messier number. Returns 0; -1 with 63, 64, 65, 66, 67, or 5044 when no
 * object is at that position (outputs then untouched). */
HELVO_EXPORT int16_t InfoTavloinField(float ra, float dec, char designation1[9],
                                      char designation2[10], char designation3[14],
                                      char image[9], int16_t* messier, int16_t* message);

/* As InfoTavloinField over every zone of the file, without magnitude filter. */
HELVO_EXPORT int16_t InfoTavloinCatalog(float ra, float dec, char designation1[9],
                                        char designation2[10], char designation3[14],
                                        char image[9], int16_t* messier, int16_t* message);

/* Lists the designations of one atlas catalogue from the built-in table.
 * catalogue: name in the language (not 0: English, 0: French); count: out.
 * buffer: out, the texts back to back, each with its zero byte;
 * bufferCapacity: in, bytes. filter: in, prefix the texts must start with
 * (case matters), empty for all. Returns 0; -1 when the name is unknown or
 * the texts do not fit (outputs then untouched; the NGC run needs 20192). */
HELVO_EXPORT int16_t QueryTavloObjectList(const char* catalogue, int16_t language, int16_t* count,
                                          char* buffer, int16_t bufferCapacity,
                                          const char* filter);

/* Finds an atlas object by designation ("ngc 224", "M31", "u 5"), or by
 * catalogue name or prefix and number text when the designation is empty.
 * ra, dec: out, radians (0 when not found). Returns 0 found; -1 not found
 * or unknown catalogue (message untouched), or failure (63, 64, 65, 66, 67). */
HELVO_EXPORT int16_t SearchTavloobject(const char* designation, const char* catalogue,
                                       const char* number, int16_t language, double* ra,
                                       double* dec, int16_t* message);

/* Copies the information text of atlas image `image` out of the archive at
 * archivePath into outputPath (lines ended by CR LF). Returns 0; -1 when the
 * archive cannot be read, the image is not in it, an entry is malformed, or
 * its text is cut short (no "^" line, a line of 160 characters or more); the
 * output file is then left as it was. */
HELVO_EXPORT int16_t ExtractInfFile(const char* archivePath, const char* outputPath,
                                    const char* image);

#ifdef __cplusplus
}
#endif

#endif

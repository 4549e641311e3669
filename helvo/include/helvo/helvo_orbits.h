/*
 * Helvo: orbital element files, asteroid and comet positions.
 *
 * The AC file holds fixed 179-byte AcRecords back to back from offset 0, no
 * header, little-endian, packed. Element angles are degrees, referred to the
 * ecliptic and equinox J2000.0; times are Julian days. The parsers turn an
 * element file of a published format (or the program's own text format) into
 * a fresh AC file; the position exports compute apparent places from the
 * records.
 *
 * Parser results (every ParseAC* export):
 *   0  at least one record written;
 *  -1  the input file is missing or cannot be opened;
 *  -2  the text reader cannot be set up;
 *  -3  the output file cannot be created or written;
 *  -4  a line does not follow the format, holds a NUL byte or is 2048 characters or longer, one of
 *      its numbers is not a whole field (a letter or a blank inside it, a number run into it, a
 *      separator column of a fixed-column format not blank, an empty field of a delimited format),
 *      or its elements are impossible (a number that is not
 *      finite, e outside 0 <= e < 100, i outside 0..180 degrees, an asteroid's M outside 0..360
 *      degrees, a perihelion distance not above 0 or a comet's q above 1000 AU, a date off the
 *      calendar; the same rules for every format, so that whatever one parser accepts,
 *      ExportACKivra writes and ParseACKivra reads back): its number (from 1; in a block of several
 *      lines, the line of the value at fault) is stored in *lineNumber, the records before it stay;
 *  -5  the input was read to its end and no record was written.
 * *lineNumber is written only with -4. The output file is created (or
 * emptied) and holds the records in input order; after -2 or -3 it is
 * removed, as nothing usable was written.
 */
#ifndef HELVO_ORBITS_H
#define HELVO_ORBITS_H

#include "helvo_api.h"
#include "helvo_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One asteroid or comet (179 bytes, packed). The library reads and writes it
 * in files field by field; the struct is the program's view of those bytes. */
#pragma pack(push, 1)
typedef struct AcRecord {
  uint8_t inUse;           /* 1, or 0 for a deleted record (skipped by every reader) */
  uint8_t isAsteroid;      /* 1 asteroid, 0 comet */
  uint8_t hidden;          /* hidden by the program's filter: 1 */
  uint8_t showPosition;    /* position drawn on the chart: 1 */
  uint8_t showTrajectory;  /* trajectory drawn: 1 */
  char name[48];           /* zero-terminated, at most 47 characters */
  int32_t number;          /* numbered minor planet, -1 for none */
  double meanAnomaly;      /* M at the epoch, degrees (0 for comets) */
  double semiMajorAxis;    /* a, AU (0 for comets) */
  double perihelion;       /* q, AU (0 for asteroids) */
  double eccentricity;     /* e */
  double argPerihelion;    /* degrees */
  double node;             /* longitude of the ascending node, degrees */
  double inclination;      /* degrees */
  double perihelionTime;   /* T, Julian day (0 for asteroids) */
  double epoch;            /* Julian day */
  float h;                 /* absolute magnitude / first comet parameter; -1000 none */
  float g;                 /* slope / second comet parameter; -1000 none */
  int16_t magnitudeLaw;    /* 0 H,G law; 1 and 2 comet laws; other: no magnitude */
  double trajectoryStart;  /* Julian day */
  double trajectoryEnd;    /* Julian day */
  int16_t trajectorySteps;
  int16_t trajectoryUnit;  /* 0 s, 1 min, 2 h, 3 day, 4 week, 5 month (30.41 d), 6 year (365 d) */
  float magnitude;         /* computed; -1000 none */
  float ra;                /* computed, radians; -1000 none */
  float dec;               /* computed, radians; -1000 none */
  float x;                 /* computed chart plane x */
  float y;                 /* computed chart plane y */
} AcRecord;
#pragma pack(pop)

HELVO_STATIC_ASSERT(sizeof(AcRecord) == 179, "AcRecord is 179 bytes");
HELVO_STATIC_ASSERT(offsetof(AcRecord, name) == 5, "AcRecord.name");
HELVO_STATIC_ASSERT(offsetof(AcRecord, number) == 53, "AcRecord.number");
HELVO_STATIC_ASSERT(offsetof(AcRecord, meanAnomaly) == 57, "AcRecord.meanAnomaly");
HELVO_STATIC_ASSERT(offsetof(AcRecord, epoch) == 121, "AcRecord.epoch");
HELVO_STATIC_ASSERT(offsetof(AcRecord, h) == 129, "AcRecord.h");
HELVO_STATIC_ASSERT(offsetof(AcRecord, magnitudeLaw) == 137, "AcRecord.magnitudeLaw");
HELVO_STATIC_ASSERT(offsetof(AcRecord, trajectoryStart) == 139, "AcRecord.trajectoryStart");
HELVO_STATIC_ASSERT(offsetof(AcRecord, trajectorySteps) == 155, "AcRecord.trajectorySteps");
HELVO_STATIC_ASSERT(offsetof(AcRecord, magnitude) == 159, "AcRecord.magnitude");
HELVO_STATIC_ASSERT(offsetof(AcRecord, x) == 171, "AcRecord.x");
HELVO_STATIC_ASSERT(offsetof(AcRecord, y) == 175, "AcRecord.y");

/* ---- element file parsers (results in the header comment above) ---- */

/* MPC formats: the MPCORB asteroid line (kind != 0) or the one-line comet format (kind == 0, q in
 * columns 31-39). A designation "(n) Name" gives the number n; a number of more than 9 digits that
 * does not fit a signed 32-bit integer is a format error (-4). Blank H or G columns give -1000 (no
 * magnitude); a comet's name is kept without its field's padding. inputPath, outputPath: paths.
 * MPCORB: header lines are the lines that are not element lines (text, the column headings, the
 * line of dashes); after the line of dashes every line but a blank one must be an element line.
 * An element line (three of its number fields hold a number, or it starts with blank columns 8,
 * 14, 20 and 26 around a packed epoch) whose M or any other element is blank or damaged is a
 * format error, never a header. The epoch is the packed date of columns 21-25 (century I 18,
 * J 19, K 20; two digits; month and day 1-9, A 10 .. V 31); any other text there is a format
 * error. */
HELVO_EXPORT int16_t ParseACmpc(int16_t kind, const char* inputPath, const char* outputPath,
                                int32_t* lineNumber);
/* Orbit blocks of the IAU and Minor Planet electronic circulars ("Epoch ...
 * JDT jd" then five lines of elements); kind != 0 asteroids, 0 comets. */
HELVO_EXPORT int16_t ParseACiau(int16_t kind, const char* inputPath, const char* outputPath,
                                int32_t* lineNumber);
/* TheSky '|'-separated element lines; kind != 0 asteroids, 0 comets (magnitude law 2, epoch 2000
 * January 1). Every field is read in its place: an empty one ("||") is a format error. */
HELVO_EXPORT int16_t ParseACTheSky(int16_t kind, const char* inputPath, const char* outputPath,
                                   int32_t* lineNumber);
/* Bowell fixed-column asteroid orbit file. maxLines > 0 stops after that many
 * lines (lines, not records); 0 or less reads the whole file. A line whose
 * element, epoch, H or G columns are not kept apart by their blank column (a
 * number run into its neighbour) or hold a blank inside a number is a format error (-4). */
HELVO_EXPORT int16_t ParseACBowell(int16_t maxLines, const char* inputPath, const char* outputPath,
                                   int32_t* lineNumber);
/* The program's own comma-separated element text (see ExportACKivra); kind !=
 * 0 reads "asteroid orbit" lines, 0 "comet orbit" lines; lines of the other
 * kind are passed over. An optional field after G holds the magnitude law
 * (law 0 when absent). An empty field (",,") is a format error. */
HELVO_EXPORT int16_t ParseACKivra(int16_t kind, const char* inputPath, const char* outputPath,
                                  int32_t* lineNumber);

/* The formats of ParseACRecords: the parsers above, in their order. */
typedef enum AcElementFormat {
  AcFormatMpc = 0,     /* ParseACmpc */
  AcFormatIau = 1,     /* ParseACiau */
  AcFormatTheSky = 2,  /* ParseACTheSky */
  AcFormatBowell = 3,  /* ParseACBowell (kind: the line limit) */
  AcFormatKivra = 4,   /* ParseACKivra */
} AcElementFormat;

/* Takes one record a parser accepted; `record` is valid during the call only.
 * Returns not 0 to go on, 0 to stop the parse (result -3). */
typedef int16_t (*AcRecordSink)(const AcRecord* record, void* user);

/* One of the parsers above (format: an AcElementFormat; kind: that parser's
 * first argument) with each accepted record handed to `sink`, in input
 * order, instead of written to an output file: for a caller that keeps the
 * records in memory. Results and *lineNumber as the parser's; -1 also for an
 * unknown format or a null sink; -3 when the sink stopped the parse. The
 * records handed over before a -3 or -4 are the caller's to keep or drop. */
HELVO_EXPORT int16_t ParseACRecords(int16_t format, int16_t kind, const char* inputPath, AcRecordSink sink,
                                    void* user, int32_t* lineNumber);

/* Writes the records of an AC file in the program's own element text, one
 * CR LF line per object:
 *   asteroid orbit,"name",number,a,e,i,node,peri,epoch,M,H,G[,law]
 *   comet orbit,"name",q,e,i,node,peri,T,epoch,H,G[,law]
 * (the law field only when it is not 0, so that older readers that stop
 * after G still read every line).
 * asteroids: != 0 asteroids only, 0 comets only. filter: 1 leaves out the
 * records hidden by the filter. append: != 0 appends (creating the file when
 * missing), 0 creates or empties the text file. A comma in a name would break
 * the line (the format has no escape): it is written as a blank. A damaged
 * record, whose elements the parsers would refuse, is left out, so that the
 * text always reads back whole.
 * Results: n >= 0 written, n = the number of names whose commas were written
 * as blanks; -1 the AC file cannot be opened; -2 the text file cannot be
 * opened; -3 the text file cannot be written completely (disc full, I/O
 * error): what was written before stays. After a -2 or -3, errno holds the
 * system's reason. */
HELVO_EXPORT int16_t ExportACKivra(int16_t asteroids, int16_t filter, int16_t append,
                                   const char* acPath, const char* textPath);

/* Takes one record that ExportACKivraReport leaves out; `field` is the
 * element the rule refuses, as CheckACElements gives it. `record` is valid
 * during the call only. */
typedef void (*AcLeftOutSink)(const AcRecord* record, int16_t field, void* user);

/* ExportACKivra, which besides hands every record it leaves out because the
 * element rule refuses it to `leftOut` (in file order; null: none is
 * handed), so that the caller can say which records the text lacks. Records
 * not in use, of the other kind or hidden by the filter are not handed over:
 * they were not asked for. Results as ExportACKivra's. */
HELVO_EXPORT int16_t ExportACKivraReport(int16_t asteroids, int16_t filter, int16_t append,
                                         const char* acPath, const char* textPath, AcLeftOutSink leftOut,
                                         void* user);

/* The element rule of every parser above and of the export, for one object,
 * so that what the program lets a user type is what the readers accept.
 * asteroid: != 0 asteroid, 0 comet. elements: M (deg), a (AU), q (AU), e,
 * argument of perihelion, node, inclination (deg), T (JD), epoch (JD), as
 * ComputeACObjectPosition takes them (read only). h, g: the magnitude
 * parameters, -1000 for none.
 * Result: -1 when the readers accept the elements; else the first element
 * they refuse: 0..8 the index into `elements`, 9 h, 10 g (for a perihelion
 * distance a (1 - e) not above 0: e when it is 1 or more, else a). The rule:
 * every value finite and H, G within the range of a float; 0 <= e < 100;
 * 0 <= i <= 180; the epoch (and a comet's T) a date of the calendar; an
 * asteroid's M within 0..360 and a (1 - e) > 0; a comet's 0 < q <= 1000; each
 * judged as the element text writes it (6 decimals, 8 for e). A null
 * `elements` gives 0. No message number is stored. */
HELVO_EXPORT int16_t CheckACElements(int16_t asteroid, const double elements[9], float h, float g);

/* ---- positions ---- */

/* Apparent place of one asteroid or comet at a Julian day.
 * asteroid: != 0 asteroid, 0 comet. topocentric: != 0 corrects for the site.
 * elements: M (deg), a (AU), q (AU), e, argument of perihelion, node,
 *   inclination (deg), T (JD), epoch (JD): the AcRecord fields from
 *   meanAnomaly onwards (read only; may point into a packed record).
 * h, g, law: the magnitude parameters and law of the record.
 * jd: the instant, universal time (the object's time is taken as is; the
 *   Earth's position is read for it as universal time).
 * site: used only for the topocentric place.
 * centreRa, centreDec, field, rotation (radians), mirror (bit 0 x, bit 1 y):
 *   the chart geometry, as Equa2XY takes it.
 * earthSunDistance: AU, used only by the magnitude.
 * ephemerisPath: the polynomial ephemeris file.
 * Outputs: *ra (radians, 0..2 pi), *dec (radians), *x, *y (chart plane),
 *   *magnitude (-1000 for none), *distance (geocentric, AU).
 * Result 0; -1 when the Sun's position cannot be read (outputs unchanged).
 * Elements that give no position (a solver that does not converge, e >= 1
 * with q <= 0, e < 1 with a <= 0) leave the object unplaced: result 0 with
 * *ra, *dec, *x, *y and *magnitude -1000 and *distance 0. No message number
 * is stored. */
HELVO_EXPORT int16_t ComputeACObjectPosition(int16_t asteroid, int16_t topocentric,
                                             const double elements[9], float h, float g,
                                             int16_t law, double jd, const ObservingSite* site,
                                             double centreRa, double centreDec, double field,
                                             double rotation, int16_t mirror,
                                             double earthSunDistance, const char* ephemerisPath,
                                             float* ra, float* dec, float* x, float* y,
                                             float* magnitude, double* distance);

/* Computes every usable record of an AC file (arguments as for
 * ComputeACObjectPosition) and writes the records with their computed
 * magnitude, right ascension, declination, x and y into tempPath. Records not
 * in use, asteroids with a or e not above 0 and comets with q or e not above
 * 0 are left out. With replace != 0 the temporary file then replaces the AC
 * file atomically (the AC file is never missing, and a failure leaves it as
 * it was).
 * Results: 0 done; -1 the AC file cannot be opened; -2 the temporary file
 * cannot be created; -3 a record cannot be written; -4 the Sun's position
 * cannot be read; -5 the AC file cannot be replaced (it keeps its old
 * content). With replace != 0 the temporary file is removed after any
 * failure. No message number is stored. */
HELVO_EXPORT int16_t ComputeACPositions(int16_t topocentric, double jd, const ObservingSite* site,
                                        const char* acPath, const char* tempPath, int16_t replace,
                                        double centreRa, double centreDec, double field,
                                        double rotation, int16_t mirror, double earthSunDistance,
                                        const char* ephemerisPath);

#ifdef __cplusplus
}
#endif

#endif

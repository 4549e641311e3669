/*
 * Helvo: the records that cross the library boundary.
 *
 * Byte offsets and sizes are binding: the program and the library exchange
 * these records as raw memory. Every size and offset is checked at compile
 * time. Text fields are Windows-1252, zero-terminated and zero-padded.
 */
#ifndef HELVO_RECORDS_H
#define HELVO_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "helvo_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The observing site. The f64 time zone sits at offset 20, so the record is
 * packed to 4 bytes (natural alignment would make it 32 bytes). */
#pragma pack(push, 4)
typedef struct ObservingSite {
  double latitude;   /* radians, north positive */
  double longitude;  /* radians, west positive */
  int16_t altitude;  /* metres */
  int16_t spare;     /* 0 */
  double timeZone;   /* hours, summer time included: legal time = UT + timeZone */
} ObservingSite;

/* The universal date and time of the chart. */
typedef struct ChartDate {
  int16_t day;     /* 1..31 */
  int16_t month;   /* 1..12 */
  int16_t year;    /* astronomical numbering, negative years allowed */
  int16_t hour;
  int16_t minute;
  int16_t spare;   /* 0; never touched by the library */
  double seconds;
} ChartDate;
#pragma pack(pop)

HELVO_STATIC_ASSERT(sizeof(ObservingSite) == 28, "ObservingSite is 28 bytes");
HELVO_STATIC_ASSERT(offsetof(ObservingSite, longitude) == 8, "ObservingSite.longitude");
HELVO_STATIC_ASSERT(offsetof(ObservingSite, altitude) == 16, "ObservingSite.altitude");
HELVO_STATIC_ASSERT(offsetof(ObservingSite, timeZone) == 20, "ObservingSite.timeZone");
HELVO_STATIC_ASSERT(sizeof(ChartDate) == 20, "ChartDate is 20 bytes");
HELVO_STATIC_ASSERT(offsetof(ChartDate, minute) == 8, "ChartDate.minute");
HELVO_STATIC_ASSERT(offsetof(ChartDate, seconds) == 12, "ChartDate.seconds");

/* The kind of a chart object; the display text of kind k is message 20 + k,
 * of kind 22 message 395. */
typedef enum ObjectKind {
  KindStar = 0,
  KindSimpleStar = 1,
  KindBinaryStar = 2,
  KindTripleStar = 3,
  KindMultipleStar = 4,
  KindAsteroid = 5,
  KindComet = 6,
  KindSatellite = 7,
  KindGalaxy = 8,
  KindGalaxyCluster = 9,
  KindOpenCluster = 10,
  KindGlobularCluster = 11,
  KindDiffuseNebula = 12,
  KindDarkNebula = 13,
  KindPlanetaryNebula = 14,
  KindClusterWithNebula = 15,
  KindNebulaInGalaxy = 16,
  KindSupernova = 17,
  KindPulsar = 18,
  KindQuasar = 19,
  KindUserObject = 20,
  KindUnknown = 21,
  KindSolarSystemObject = 22
} ObjectKind;

/* The source catalogue of a chart object. The library writes 1-6, 11, 12, 14
 * and 15; the program adds the others for what it draws itself. */
typedef enum ObjectSource {
  SourceSao = 1,
  SourceGsc = 2,
  SourceUsno = 3,
  SourceTycho2 = 4,
  SourceAtlas = 5,
  SourceDeepSky = 6,
  SourceSolarSystem = 7,
  SourceAsteroidComet = 8,
  SourceAsteroidCometPath = 9,
  SourcePlanetPath = 10,
  SourceRngcIc = 11,
  SourceUcac1 = 12,
  SourceSatellite = 13,
  SourceUserCatalogue = 14,
  SourceUcac2 = 15
} ObjectSource;

/* Marker values between the points of a point list (values, not points). */
#define HELVO_PEN_UP (-1000.0)
#define HELVO_END_OF_SET (-2000.0)
#define HELVO_LABEL_RA (-1001.0)
#define HELVO_LABEL_DEC (-1002.0)
#define HELVO_LABEL_AZIMUTH (-1003.0)
#define HELVO_LABEL_ALTITUDE (-1004.0)
/* A chart-plane value at or below this marks a point that is not placed. */
#define HELVO_NOT_PLACED (-1000.0)

/* One object placed on the chart (56 bytes). The meaning of the size,
 * colour and spare fields is fixed by the fill that writes the record. */
typedef struct DrawnObject {
  float x;              /* chart plane */
  float y;              /* chart plane */
  int16_t kind;         /* ObjectKind */
  int16_t source;       /* ObjectSource */
  float ra;             /* radians, at the chart epoch where proper motions apply */
  float dec;            /* radians */
  int16_t size1;        /* stars: symbol size class; deep sky: size, 0.1 arcmin */
  int16_t size2;        /* stars: colour class; deep sky: second size */
  int16_t positionAngle;/* deep sky: position angle; some star catalogues: own value */
  int16_t userCatalogue;/* user catalogues: index in the list */
  int32_t position;     /* user catalogues: object position; GSC: own value */
  float magnitude;
  char name[16];        /* designation, e.g. "SAO 12345" */
  uint8_t code;         /* deep sky: Messier number; stars: spectral letter */
  uint8_t unused[3];
} DrawnObject;

HELVO_STATIC_ASSERT(sizeof(DrawnObject) == 56, "DrawnObject is 56 bytes");
HELVO_STATIC_ASSERT(offsetof(DrawnObject, kind) == 8, "DrawnObject.kind");
HELVO_STATIC_ASSERT(offsetof(DrawnObject, ra) == 12, "DrawnObject.ra");
HELVO_STATIC_ASSERT(offsetof(DrawnObject, size1) == 20, "DrawnObject.size1");
HELVO_STATIC_ASSERT(offsetof(DrawnObject, position) == 28, "DrawnObject.position");
HELVO_STATIC_ASSERT(offsetof(DrawnObject, magnitude) == 32, "DrawnObject.magnitude");
HELVO_STATIC_ASSERT(offsetof(DrawnObject, name) == 36, "DrawnObject.name");
HELVO_STATIC_ASSERT(offsetof(DrawnObject, code) == 52, "DrawnObject.code");

/* The request record of a chart computation (1616 bytes). "in" fields are
 * written by the program, "out" fields by the library. */
typedef struct ChartParameters {
  char programFolder[128];     /* in, not read by the library */
  char catalogFolder[128];     /* in: SAO, deep sky, RNGC/IC, atlas, constellations, Milky Way */
  char gscFolder[128];         /* in */
  char usnoFolder[128];        /* in */
  char usnoFolderAlt[128];     /* in */
  char tycho2Path[128];        /* in */
  char ucac1Path[128];         /* in */
  char ucac2Folder[128];       /* in */
  char userCatalogueList[128]; /* in: path of helvo.ucl */
  char gscPrompt1[64];         /* in: text of message 226 */
  char gscPrompt2[64];         /* in: text of message 227 */
  char usnoPrompt[64];         /* in: text of message 331, with a "%d" */
  char boundaryName[32];       /* in: constellation whose boundary is drawn; empty for none */
  float centreRa;              /* in, radians */
  float centreDec;             /* in, radians */
  float field;                 /* in: the larger angular side, radians */
  float halfWidth;             /* in: plane half-width X0 */
  float halfHeight;            /* in: plane half-height Y0 */
  float aspect;                /* in: read only by the Milky Way outline */
  float rotation;              /* in, radians */
  int16_t mirror;              /* in: bit 0 mirrors x, bit 1 mirrors y */
  int16_t saoOn;
  int16_t gscOn;
  int16_t gscNonStellar;
  int16_t usnoOn;
  int16_t usnoMagnitudeChoice;
  int16_t tycho2On;
  int16_t tycho2MagnitudeChoice;
  int16_t ucac1On;
  int16_t ucac2On;
  int16_t ucacProperMotion;
  int16_t tycho2ProperMotion;
  int16_t deepSkyOn;
  int16_t rngcicOn;
  int16_t rngcicMagnitudeKind;
  int16_t atlasOn;
  int16_t userCataloguesOn;
  int16_t notRead;
  float starLimit;             /* in: star limiting magnitude; 1000 or more: no limit */
  float deepSkyLimit;          /* in: deep-sky limiting magnitude */
  int16_t starStretch;         /* in: above 0 the size stretch runs */
  int16_t objectCapacity;      /* in, records */
  int16_t gridCapacity;        /* in, values */
  int16_t constellationCapacity;
  int16_t horizonCapacity;
  int16_t milkyWayCapacity;
  int16_t fullFieldVisible;    /* in */
  int16_t gridType;            /* in: 0 equatorial, other alt-azimuth */
  int16_t messageNumber;       /* out: caller presets -1 */
  int16_t errorLine;           /* out: user catalogue parse error line */
  char errorPath[128];         /* out: user catalogue that failed */
  int16_t starCount;           /* out */
  int16_t deepSkyCount;        /* out */
  int16_t rngcicCount;         /* out */
  int16_t atlasCount;          /* out */
  int16_t userCount;           /* out */
  int16_t objectCount;         /* out: total of the five above */
  int16_t gridCount;           /* out, values */
  int16_t constellationCount;  /* out, values */
  int16_t horizonCount;        /* out, values */
  int16_t milkyWayCount;       /* out, values */
} ChartParameters;

HELVO_STATIC_ASSERT(sizeof(ChartParameters) == 1616, "ChartParameters is 1616 bytes");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, catalogFolder) == 128, "catalogFolder");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, userCatalogueList) == 1024, "userCatalogueList");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, gscPrompt1) == 1152, "gscPrompt1");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, usnoPrompt) == 1280, "usnoPrompt");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, boundaryName) == 1344, "boundaryName");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, centreRa) == 1376, "centreRa");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, aspect) == 1396, "aspect");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, mirror) == 1404, "mirror");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, saoOn) == 1406, "saoOn");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, ucac2On) == 1422, "ucac2On");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, userCataloguesOn) == 1436, "userCataloguesOn");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, starLimit) == 1440, "starLimit");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, starStretch) == 1448, "starStretch");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, objectCapacity) == 1450, "objectCapacity");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, fullFieldVisible) == 1460, "fullFieldVisible");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, gridType) == 1462, "gridType");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, messageNumber) == 1464, "messageNumber");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, errorLine) == 1466, "errorLine");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, errorPath) == 1468, "errorPath");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, starCount) == 1596, "starCount");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, objectCount) == 1606, "objectCount");
HELVO_STATIC_ASSERT(offsetof(ChartParameters, milkyWayCount) == 1614, "milkyWayCount");

#ifdef __cplusplus
}
#endif

#endif

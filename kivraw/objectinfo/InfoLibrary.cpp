/*
 * Forwards the catalogue, ephemeris and rise/set calls of the information window to the library's
 * exported functions. Arguments and results pass through unchanged, with no checks or conversions,
 * so ranges, buffer sizes and result codes are the caller's business. Helvo() hands out the one
 * shared instance; code that takes an InfoLibrary& can be given a derived class instead.
 */
#include "objectinfo/InfoLibrary.h"

namespace Info {

// The array sizes in the parameters are documentation: C++ passes plain pointers, so the compiler
// does not check that a buffer is long enough. The caller in InfoText.cpp takes -1 alone as
// failure here.
int16_t InfoLibrary::TavloInField(float ra, float dec, char designation1[9], char designation2[10],
                                  char designation3[14], char image[9], int16_t* messier, int16_t* message) {
  return InfoTavloinField(ra, dec, designation1, designation2, designation3, image, messier, message);
}

// InfoText.cpp reads `message` just for the result -1; other non-zero results are dropped silently
// there.
int16_t InfoLibrary::Sao(int32_t sao, SaoInfoRecord* record, char name[32], int16_t* message) {
  return InfoSao(sao, record, name, message);
}

// The three numbers together name one star; the caller range-checks them before narrowing to
// int16_t.
int16_t InfoLibrary::Tycho2(int16_t tyc1, int16_t tyc2, int16_t tyc3, float ra, float dec, Tycho2Record* record,
                            int16_t* message) {
  return InfoTycho2(tyc1, tyc2, tyc3, ra, dec, record, message);
}

// The caller presets its outputs to values that mean "absent" and ignores them when the result is
// not 0.
int16_t InfoLibrary::DeepSky(float ra, float dec, int16_t* messier, int16_t* ugc, int16_t* constellation,
                             float* size1, float* size2, int16_t* positionAngle, char description[21],
                             int16_t* message) {
  return InfoDeepSky(ra, dec, messier, ugc, constellation, size1, size2, positionAngle, description, message);
}

// `identifications` and `remarks` are blocks of fixed-width slots, read by the caller as 6 of 15
// bytes and 2 of 33.
int16_t InfoLibrary::Rngcic(float ra, float dec, int16_t* messier, int16_t* dreyer, int16_t* highPrecision,
                            int16_t* constellation, float* visualMagnitude, float* photographicMagnitude,
                            float* surfaceBrightness, float* size1, float* size2, int16_t* positionAngle,
                            char description[9], int32_t* pgc, char identifications[90], char remarks[66],
                            char sameObject[12], int16_t* message) {
  return InfoRngcic(ra, dec, messier, dreyer, highPrecision, constellation, visualMagnitude, photographicMagnitude,
                    surfaceBrightness, size1, size2, positionAngle, description, pgc, identifications, remarks,
                    sameObject, message);
}

// Many neighbouring arguments share a pointer type, so two swapped ones would still compile; keep
// the order identical in the declaration, here and at the call.
int16_t InfoLibrary::Ucac1(int32_t number, float ra, float dec, double* catRa, double* catDec, int16_t* seRa,
                           int16_t* seDec, int16_t* observations, float* epoch, float* pmRa, float* pmDec,
                           float* sePmRa, float* sePmDec, int16_t* positions, int16_t* message) {
  return InfoUcac1(number, ra, dec, catRa, catDec, seRa, seDec, observations, epoch, pmRa, pmDec, sePmRa, sePmDec,
                   positions, message);
}

// As with Ucac1, the order of the arguments is the sole link between a value and its meaning.
int16_t InfoLibrary::Ucac2(int32_t number, float ra, float dec, double* catRa, double* catDec, float* magnitude,
                           int16_t* seRa, int16_t* seDec, int16_t* observations, int16_t* observationError,
                           int16_t* catalogues, int16_t* catalogueFlag, float* epochRa, float* epochDec,
                           float* pmRa, float* pmDec, float* sePmRa, float* sePmDec, float* fitPmRa,
                           float* fitPmDec, int32_t* twoMassKey, float* magJ, float* magH, float* magKs,
                           int16_t* photometricQuality, int16_t* confusion, int16_t* message) {
  return InfoUcac2(number, ra, dec, catRa, catDec, magnitude, seRa, seDec, observations, observationError,
                   catalogues, catalogueFlag, epochRa, epochDec, pmRa, pmDec, sePmRa, sePmDec, fitPmRa, fitPmDec,
                   twoMassKey, magJ, magH, magKs, photometricQuality, confusion, message);
}

// `path` is a byte string that must stay alive during the call; the caller holds it in a
// QByteArray.
int16_t InfoLibrary::UserCatalogueInfo(const char* path, char title[128], int16_t* kind, int32_t* count) {
  return GetUserCatalogueInfo(path, title, kind, count);
}

// `description` needs the full 8192 bytes, which the caller takes from the heap.
int16_t InfoLibrary::CompiledCatalogueObject(const char* path, int32_t offset, char description[8192],
                                             char name[104]) {
  return InfoCompiledCatalogueObject(path, offset, description, name);
}

// The caller checks that the index lies in 0 to 87 before calling.
void InfoLibrary::Constellation(int16_t index, int16_t language, char latin[32], char genitive[32],
                                char common[32], char abbreviation[32]) {
  ConstellationName(index, language, latin, genitive, common, abbreviation);
}

// The output arrays need ten elements, one for each body index 0 to 9.
int16_t InfoLibrary::Ephemeris(int16_t kind, double first, double last, int16_t body, double jd,
                               const char* path, int16_t j2000, double ra[10], double dec[10],
                               double illuminated[10], double diameter[10], double magnitude[10],
                               double distance[10], int16_t* message) {
  return EphemerisBdLEquatorial(kind, first, last, body, jd, path, j2000, ra, dec, illuminated, diameter,
                                magnitude, distance, message);
}

// The three places belong to the day before, the day itself and the day after, in that order.
int16_t InfoLibrary::RiseTransitSet(int16_t body, const ObservingSite* site, const ChartDate* date, double ra1,
                                    double dec1, double ra2, double dec2, double ra3, double dec3,
                                    int16_t* status, double* rise, double* transit, double* set) {
  return RiseSet(body, site, date, ra1, dec1, ra2, dec2, ra3, dec3, status, rise, transit, set);
}

InfoLibrary& Helvo() {
  // Built on the first call and shared afterwards; the class has no data members, so sharing it
  // carries no state between callers.
  static InfoLibrary library;
  return library;
}

}  // namespace Info

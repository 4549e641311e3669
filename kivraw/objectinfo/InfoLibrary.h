// The calls of the information window into the Helvo library, one virtual
// per export with the export's own arguments. The base class is the real
// binding; tests derive from it and replace the catalogue look-ups they need
// to control, so the time and angle routines stay the library's.
#pragma once

#include <cstdint>

#include "helvo.h"

namespace Info {

class InfoLibrary {
 public:
  virtual ~InfoLibrary() = default;

  // Coordinates split for display.
  virtual void RaDetailsHp(RaDetailsHp* record) { ComputeRADetailsHp(record); }
  virtual void RaDetailsLp(RaDetailsLp* record) { ComputeRADetailsLp(record); }
  virtual void DecDetailsHp(DecDetailsHp* record) { ComputeDEDetailsHp(record); }
  virtual void DecDetailsLp(DecDetailsLp* record) { ComputeDEDetailsLp(record); }

  // Catalogue records of the object drawn at a position.
  virtual int16_t TavloInField(float ra, float dec, char designation1[9], char designation2[10],
                               char designation3[14], char image[9], int16_t* messier, int16_t* message);
  virtual int16_t Sao(int32_t sao, SaoInfoRecord* record, char name[32], int16_t* message);
  virtual int16_t Tycho2(int16_t tyc1, int16_t tyc2, int16_t tyc3, float ra, float dec, Tycho2Record* record,
                         int16_t* message);
  virtual int16_t DeepSky(float ra, float dec, int16_t* messier, int16_t* ugc, int16_t* constellation,
                          float* size1, float* size2, int16_t* positionAngle, char description[21],
                          int16_t* message);
  virtual int16_t Rngcic(float ra, float dec, int16_t* messier, int16_t* dreyer, int16_t* highPrecision,
                         int16_t* constellation, float* visualMagnitude, float* photographicMagnitude,
                         float* surfaceBrightness, float* size1, float* size2, int16_t* positionAngle,
                         char description[9], int32_t* pgc, char identifications[90], char remarks[66],
                         char sameObject[12], int16_t* message);
  virtual int16_t Ucac1(int32_t number, float ra, float dec, double* catRa, double* catDec, int16_t* seRa,
                        int16_t* seDec, int16_t* observations, float* epoch, float* pmRa, float* pmDec,
                        float* sePmRa, float* sePmDec, int16_t* positions, int16_t* message);
  virtual int16_t Ucac2(int32_t number, float ra, float dec, double* catRa, double* catDec, float* magnitude,
                        int16_t* seRa, int16_t* seDec, int16_t* observations, int16_t* observationError,
                        int16_t* catalogues, int16_t* catalogueFlag, float* epochRa, float* epochDec,
                        float* pmRa, float* pmDec, float* sePmRa, float* sePmDec, float* fitPmRa,
                        float* fitPmDec, int32_t* twoMassKey, float* magJ, float* magH, float* magKs,
                        int16_t* photometricQuality, int16_t* confusion, int16_t* message);
  virtual int16_t UserCatalogueInfo(const char* path, char title[128], int16_t* kind, int32_t* count);
  virtual int16_t CompiledCatalogueObject(const char* path, int32_t offset, char description[8192],
                                          char name[104]);

  // Names from the built-in tables.
  virtual void Constellation(int16_t index, int16_t language, char latin[32], char genitive[32],
                             char common[32], char abbreviation[32]);
  virtual void Greek(int16_t index, char text[32]) { GreekId(index, text); }
  virtual void LuminosityClass(int16_t index, char text[32]) { Luminosity(index, text); }

  // Ephemeris, time and place for the rise and set line and the live coordinates.
  virtual int16_t Ephemeris(int16_t kind, double first, double last, int16_t body, double jd, const char* path,
                            int16_t j2000, double ra[10], double dec[10], double illuminated[10],
                            double diameter[10], double magnitude[10], double distance[10], int16_t* message);
  virtual int16_t RiseTransitSet(int16_t body, const ObservingSite* site, const ChartDate* date, double ra1,
                                 double dec1, double ra2, double dec2, double ra3, double dec3, int16_t* status,
                                 double* rise, double* transit, double* set);
};

// The real binding.
InfoLibrary& Helvo();

}  // namespace Info

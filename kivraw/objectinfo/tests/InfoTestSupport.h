// What the information-window tests share: a recording library whose
// catalogue look-ups answer as each test sets them, and an object builder.
#pragma once

#include <QLocale>
#include <QStringList>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>

#include "objectinfo/InfoLibrary.h"
#include "objectinfo/InfoText.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace infotest {

// Builds an object from zeroed storage, so fields not set here read as zero. The defaults for ra
// and dec serve tests that don't care about the place.
inline DrawnObject Object(int16_t kind, int16_t source, const char* name, float ra = 1.0f, float dec = 0.3f) {
  DrawnObject o{};
  o.kind = kind;
  o.source = source;
  o.ra = ra;
  o.dec = dec;
  o.magnitude = -1000;
  // At most the field's size is copied. A shorter name is followed by the zeros from the
  // initialiser, while one that fills the field has no terminator, so readers must bound their
  // scan by sizeof o.name.
  std::memcpy(o.name, name, std::min<size_t>(std::strlen(name), sizeof o.name));
  return o;
}

// The real library for times and angles; every catalogue look-up recorded
// and answered by the test's function (by default: failure with message 1).
class FakeLibrary : public Info::InfoLibrary {
 public:
  // One entry per recorded call, in call order, so a test can check both which look-ups ran and
  // their sequence. RaDetailsHp is the one override that adds nothing here.
  QStringList calls;
  std::function<int16_t(SaoInfoRecord*, char*, int16_t*)> sao;
  std::function<int16_t(Tycho2Record*, int16_t*)> tycho2;
  std::function<int16_t(char*, char*, char*, char*, int16_t*, int16_t*)> tavlo;
  std::function<int16_t(int16_t*, int16_t*, int16_t*, float*, float*, int16_t*, char*, int16_t*)> deepSky;
  std::function<int16_t(int16_t*, int16_t*, int16_t*, int16_t*, float*, float*, float*, float*, float*, int16_t*,
                        char*, int32_t*, char*, char*, char*, int16_t*)>
      rngcic;
  // Returned by both Ucac1 and Ucac2. At the default of -1 they still fill their outputs, so a
  // test can tell whether the caller ignores values after a failure.
  int16_t ucacResult = -1;
  int16_t ucac2CatalogueId = 0;
  std::function<int16_t(const char*, char*)> catalogueInfo;
  std::function<int16_t(const char*, int32_t, char*, char*)> compiled;
  // RA seconds returned by the high-precision split, when set.
  std::optional<float> raSecondsHp;
  int16_t riseStatus = 0;
  double rise = 1.0, transit = 2.0, set = 3.0;
  int16_t ephemerisResult = 0;

  // Runs the real split first and then replaces only the seconds, leaving the other fields
  // consistent with the input angle. The parameter type needs the leading :: because inside the
  // class the plain name finds this method.
  void RaDetailsHp(::RaDetailsHp* r) override {
    InfoLibrary::RaDetailsHp(r);
    if (raSecondsHp) r->seconds = *raSecondsHp;
  }
  int16_t Sao(int32_t n, SaoInfoRecord* r, char name[32], int16_t* m) override {
    calls << QStringLiteral("InfoSao %1").arg(n);
    // Without a test function the comma expression stores the message number first and then yields
    // -1. The name and the record stay as the caller left them. The other look-ups with a settable
    // function follow the same pattern, each with its own number where they have a message output.
    return sao ? sao(r, name, m) : (*m = 78, int16_t(-1));
  }
  int16_t Tycho2(int16_t a, int16_t b, int16_t c, float, float, Tycho2Record* r, int16_t* m) override {
    calls << QStringLiteral("InfoTycho2 %1 %2 %3").arg(a).arg(b).arg(c);
    return tycho2 ? tycho2(r, m) : (*m = 709, int16_t(-1));
  }
  int16_t TavloInField(float, float, char d1[9], char d2[10], char d3[14], char image[9], int16_t* messier,
                       int16_t* m) override {
    calls << QStringLiteral("InfoTavloinField");
    return tavlo ? tavlo(d1, d2, d3, image, messier, m) : (*m = 5044, int16_t(-1));
  }
  int16_t DeepSky(float, float, int16_t* messier, int16_t* ugc, int16_t* con, float* s1, float* s2, int16_t* pa,
                  char d[21], int16_t* m) override {
    calls << QStringLiteral("InfoDeepSky");
    return deepSky ? deepSky(messier, ugc, con, s1, s2, pa, d, m) : (*m = 957, int16_t(-1));
  }
  int16_t Rngcic(float, float, int16_t* messier, int16_t* dreyer, int16_t* hp, int16_t* con, float* vm, float* pm,
                 float* sb, float* s1, float* s2, int16_t* pa, char d[9], int32_t* pgc, char ids[90], char rem[66],
                 char same[12], int16_t* m) override {
    calls << QStringLiteral("InfoRngcic");
    return rngcic ? rngcic(messier, dreyer, hp, con, vm, pm, sb, s1, s2, pa, d, pgc, ids, rem, same, m)
                  : (*m = 957, int16_t(-1));
  }
  // The position arguments are ignored and every output gets a fixed value, so expected texts can
  // be written out in advance. Only the star number reaches the call record.
  int16_t Ucac1(int32_t n, float, float, double* ra, double* dec, int16_t* seRa, int16_t* seDec, int16_t* obs,
                float* epoch, float* pmRa, float* pmDec, float* sePmRa, float* sePmDec, int16_t* pos,
                int16_t* m) override {
    calls << QStringLiteral("InfoUcac1 %1").arg(n);
    *ra = 1.0;
    *dec = -0.2;
    *seRa = 12;
    *seDec = 13;
    *obs = 4;
    *epoch = 1998.25f;
    *pmRa = -1.5f;
    *pmDec = 0;
    *sePmRa = 2.5f;
    *sePmDec = 3;
    *pos = 5;
    *m = 5002;
    return ucacResult;
  }
  // Works like Ucac1, except that the catalogue flag comes from ucac2CatalogueId, which lets one
  // test walk through several flags with the same star data.
  int16_t Ucac2(int32_t n, float, float, double* ra, double* dec, float* mag, int16_t* seRa, int16_t* seDec,
                int16_t* obs, int16_t* obsErr, int16_t* cats, int16_t* catFlag, float* eRa, float* eDec,
                float* pmRa, float* pmDec, float* sePmRa, float* sePmDec, float* fitRa, float* fitDec, int32_t* key,
                float* j, float* h, float* k, int16_t* q, int16_t* cc, int16_t* m) override {
    calls << QStringLiteral("InfoUcac2 %1").arg(n);
    *ra = 2.0;
    *dec = 0.1;
    *mag = 12.5f;
    *seRa = *seDec = 20;
    *obs = 3;
    *obsErr = 40;
    *cats = 2;
    *catFlag = ucac2CatalogueId;
    *eRa = *eDec = 1999.5f;
    *pmRa = *pmDec = *sePmRa = *sePmDec = *fitRa = *fitDec = 1;
    *key = 123456;
    *j = *h = *k = 11;
    *q = *cc = 0;
    *m = 5684;
    return ucacResult;
  }
  // The two unnamed outputs are never written, whatever the test's function answers; a caller sees
  // its own initial values there.
  int16_t UserCatalogueInfo(const char* path, char title[128], int16_t*, int32_t*) override {
    calls << QStringLiteral("GetUserCatalogueInfo %1").arg(QString::fromLatin1(path));
    return catalogueInfo ? catalogueInfo(path, title) : int16_t(-1);
  }
  // Records the offset but not the path; a test that cares about the path has to look at it inside
  // its own function.
  int16_t CompiledCatalogueObject(const char* path, int32_t offset, char description[8192], char name[104]) override {
    calls << QStringLiteral("InfoCompiledCatalogueObject %1").arg(offset);
    return compiled ? compiled(path, offset, description, name) : int16_t(-1);
  }
  // Fills ten places alike, so the result doesn't depend on which body is asked for. The three
  // unnamed arrays are left untouched, and the message is set even when the result is 0.
  int16_t Ephemeris(int16_t, double, double, int16_t, double, const char*, int16_t, double ra[10], double dec[10],
                    double[10], double[10], double[10], double distance[10], int16_t* m) override {
    calls << QStringLiteral("Ephemeris");
    for (int i = 0; i < 10; ++i) {
      ra[i] = 1.0;
      dec[i] = 0.1;
      distance[i] = 1.0;
    }
    *m = 379;
    return ephemerisResult;
  }
  // The return value is fixed at 0; a test varies the outcome through riseStatus and the three
  // times instead.
  int16_t RiseTransitSet(int16_t body, const ObservingSite*, const ChartDate*, double, double, double, double,
                         double, double, int16_t* status, double* r, double* t, double* s) override {
    calls << QStringLiteral("RiseSet %1").arg(body);
    *status = riseStatus;
    *r = rise;
    *t = transit;
    *s = set;
    return 0;
  }
};

// Inputs at the default site on 12 December 2026, 20 h UT.
inline Info::InfoInputs Inputs(const DrawnObject& o) {
  Info::InfoInputs in;
  in.object = o;
  in.site.latitude = 0.85259;
  in.site.longitude = -0.04159;
  in.site.altitude = 24;
  in.site.timeZone = 1;
  in.date = {12, 12, 2026, 20, 0, 0, 0.0};
  in.ephemerisPath = QStringLiteral("/nowhere/helvo.bdl");
  // The names carry their index, Body0 to Body9, so a text built from the wrong entry shows up at
  // once in a failure.
  for (int i = 0; i < 10; ++i) in.bodyNames[static_cast<size_t>(i)] = QStringLiteral("Body%1").arg(i);
  return in;
}

// Switches the process locale for one test.
class LocaleScope {
 public:
  // The initialiser list runs before the body, so previous_ holds the old default before
  // setDefault replaces it.
  explicit LocaleScope(const QLocale& l) : previous_(QLocale()) { QLocale::setDefault(l); }
  // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the locale
  // doesn't leak into the next test.
  ~LocaleScope() { QLocale::setDefault(previous_); }

 private:
  QLocale previous_;
};

}  // namespace infotest

// Shared start of the solar-system tool tests: the chart fixture's defaults
// and recorded boxes, the repository's ephemeris files, and a small asteroid
// and comet database.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstring>

#include "../../chart/tests/ChartTestSupport.h"
#include "asteroids/ToolAC.h"
#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "settings/StringTable.h"

namespace sstest {

// The asteroid and comet records the solar-system windows see in these tests.
inline std::vector<::AcRecord>& AcRecords() {
  static std::vector<::AcRecord> records;
  return records;
}

inline QString DataFolder() {
  const QByteArray root = qgetenv("KIVRA_TEST_DATA");
  return QString::fromLocal8Bit(root.isEmpty() ? QByteArray(KIVRA_SOURCE_DATA_DIR "/..") : root) +
         QStringLiteral("/data");
}

inline AcRecord MakeAc(bool asteroid, const char* name, int32_t number) {
  AcRecord r{};
  r.inUse = 1;
  r.isAsteroid = asteroid ? 1 : 0;
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.number = number;
  if (asteroid) {  // (4) Vesta, osculating elements of epoch 2000 January 1.5 (rounded)
    r.meanAnomaly = 341.0;
    r.semiMajorAxis = 2.3617;
    r.eccentricity = 0.0895;
    r.argPerihelion = 150.0;
    r.node = 103.9;
    r.inclination = 7.13;
    r.epoch = 2451545.0;
    r.h = 3.2f;
    r.g = 0.32f;
    r.magnitudeLaw = 0;
  } else {  // 1P/Halley, perihelion of 1986
    r.perihelion = 0.5871;
    r.eccentricity = 0.9673;
    r.argPerihelion = 111.85;
    r.node = 58.14;
    r.inclination = 162.24;
    r.perihelionTime = 2446470.95;
    r.epoch = 2446470.5;
    r.h = 5.5f;
    r.g = 8.0f;
    r.magnitudeLaw = 1;
  }
  r.magnitude = r.ra = r.dec = r.x = r.y = -1000;
  return r;
}

// The chart fixture with the ephemeris file of `kind` (0 BDL82, 1 SLP98).
class SolarSystemTest : public charttest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Param::Txt(Param::Catalog_path) = DataFolder();
    UseEphemeris(0);
    for (int i = 0; i < 10; ++i) Tables::SolarSystemBodyNames()[static_cast<size_t>(i)] = Messages::Text(385 + i);
    AcRecords().clear();
    ToolAC::LibraryRecordsSource = [] { return AcRecords(); };
    ToolAC::State().AcListChanged = {};
  }
  void TearDown() override {
    AcRecords().clear();
    ToolAC::LibraryRecordsSource = nullptr;
    ChartTest::TearDown();
  }
  void UseEphemeris(int16_t kind) {
    Param::Int(Param::Solsys_planetary_pos) = kind;
    Solsys::LoadEphemerisRange();
  }
  // The message numbers of the recorded boxes, as their texts show them.
  QStringList Texts() const {
    QStringList out;
    for (const auto& b : sink.boxes) out << b.text;
    return out;
  }
};

}  // namespace sstest

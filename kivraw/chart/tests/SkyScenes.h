// The three reference views of the chart drawn by the screenshot tests and
// the layer benchmark: a 90 degree view of the southern horizon, a 60 degree
// chart around Orion and a 2 degree field around M 42, computed through the
// real library from a catalogue folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstring>

#include "chart/ChartCompute.h"
#include "chart/ChartLists.h"
#include "chart/ChartTables.h"
#include "chart/DrawChart.h"
#include "chart/ExtObj.h"
#include "chart/FieldHistory.h"
#include "chart/LayerState.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"

namespace skyscenes {

enum class Scene { Horizon90, Orion60, M42Field };

// The catalogue folder: KIVRA_SKY_DATA, else the project's data/ folder.
inline QString DataFolder() {
  const QString sky = qEnvironmentVariable("KIVRA_SKY_DATA");
  if (!sky.isEmpty()) return sky;
  return qEnvironmentVariable("KIVRA_TEST_DATA", QStringLiteral(".")) + QStringLiteral("/data");
}
inline bool HasSkyData(const QString& folder) {
  for (const char* f : {"helvo.s00", "helvo.sao", "helvo.rni", "helvo.eob", "helvo.mkw", "helvo.bnd"})
    if (!QFile::exists(QDir(folder).filePath(QString::fromLatin1(f)))) return false;
  return true;
}

inline int ConstellationRow(const char* abbreviation) {
  for (int16_t n = 0; n < 88; ++n) {
    char latin[32], genitive[32], common[32], abbr[32];
    ConstellationName(n, 1, latin, genitive, common, abbr);
    if (std::strcmp(abbr, abbreviation) == 0) return n;
  }
  return -1;
}

// The view settings of a square field view centred at the given place
// (whole degrees of field).
inline void SetFieldView(int raH, int raM, int raS, int deD, int deM, int deS, bool south, int field) {
  using namespace Param;
  Int(Ra_h) = static_cast<int16_t>(raH), Int(Ra_m) = static_cast<int16_t>(raM), Int(Ra_s) = static_cast<int16_t>(raS);
  Int(De_d) = static_cast<int16_t>(south ? -deD : deD), Int(De_m) = static_cast<int16_t>(deM),
  Int(De_s) = static_cast<int16_t>(deS);
  Int(De_negzero) = static_cast<int16_t>(south && deD == 0 ? 1 : 0);
  Int(Field_x_d) = Int(Field_y_d) = static_cast<int16_t>(field);
  Int(Field_x_m) = Int(Field_x_s) = Int(Field_y_m) = Int(Field_y_s) = 0;
}

// Settings, date and site are expected at their defaults (31 Jan 2005, 20 h
// UT, 48.9 N); sets the scene's view and options and computes the chart.
inline void Compute(Scene scene, const QString& data, float widthTwips, float heightTwips) {
  using namespace Param;
  Txt(Catalog_path) = data;
  Int(Star_database) = 1;
  Int(Deepsky_database) = 11;  // RNGC/IC
  Int(Display_deepsky) = 1;
  Int(Deepsky_extobj) = 1;
  Int(Milkyway_displayed) = 1;
  Int(Milkyway_filled) = 1;
  Int(Grid_displayed) = 1;
  Int(Constellation_displayed) = 1;
  Int(Constellation_names_displayed) = 1;
  Int(Constellation_boundaries_displayed) = 1;
  Int(Constellation_boundaries_name_index) = -1;
  Int(Display_horizon) = 1;
  Int(Solsys_ecliptic) = 1;
  Int(Stars_label_names) = 1;
  Int(Deepsky_label_names) = 1;
  Int(Bcm_active) = 0;
  int raH = 5, raM = 35, raS = 17, deD = 5, deM = 23, deS = 28, field = 2;
  bool south = true;
  switch (scene) {
    case Scene::Horizon90: {
      double ra = 0, dec = 0;
      Horiz2Equa(3.14159265359, 22.5 * 3.14159265359 / 180, SiteDate::LocalSiderealTime(), &SiteDate::Site(), &ra, &dec);
      const double h = ra * 12 / 3.14159265359;
      raH = static_cast<int>(h), raM = static_cast<int>((h - raH) * 60), raS = 0;
      const double d = std::fabs(dec) * 180 / 3.14159265359;
      south = dec < 0;
      deD = static_cast<int>(d), deM = static_cast<int>((d - deD) * 60), deS = 0;
      field = 90;
      break;
    }
    case Scene::Orion60:
      raH = 5, raM = 35, raS = 0, deD = 2, deM = 0, deS = 0, field = 60;
      south = false;
      Int(Constellation_boundaries_name_index) = static_cast<int16_t>(ConstellationRow("Ori"));
      break;
    case Scene::M42Field:
      break;
  }
  SetFieldView(raH, raM, raS, deD, deM, deS, south, field);
  View::ApplyViewSettings();
  Global::ResetFieldHistory();
  Global::ComputeChartObjects();
  Global::ComputeChartScale(widthTwips, heightTwips);
  ExtObj::LoadExtendedObjectPositions();
  ExtObj::LoadExtendedObjectNames();
  int16_t message = 0;
  const QByteArray sun = QDir(data).filePath(QStringLiteral("helvo.sun")).toLocal8Bit();
  GetEclipticData(sun.constData(), Solsys::EclipticPoints().ra.data(), Solsys::EclipticPoints().dec.data(), &message);
}

// Draws the computed chart into a new picture of width x height pixels.
inline QImage Draw(int widthPx, int heightPx, Draw::PictureState& state) {
  QImage image(widthPx, heightPx, QImage::Format_RGB32);
  image.fill(Qt::black);
  Draw::DrawChart(image, state, Tables::TwipsPerPixel.x, Tables::TwipsPerPixel.y);
  return image;
}

}  // namespace skyscenes

#include "chart/DrawSkyEphemeris.h"

#include <QDir>
#include <QFile>
#include <map>

#include "helvo.h"
#include "settings/SettingTables.h"

namespace Draw {

namespace {
// The BdL theory's fixed span: 1987-01-01 to 2010-01-19.
constexpr double kBdLFirst = 2446768.5;
constexpr double kBdLLast = 2455216.5;
}  // namespace

SkyEphemerisFile SkyEphemerisFor(int kind, const QString& catalogFolder) {
  SkyEphemerisFile file;
  file.path = QDir(catalogFolder).filePath(kind == 0 ? QStringLiteral("helvo.bdl") : QStringLiteral("helvo.b98"));
  if (kind == 0) {
    file.first = kBdLFirst;
    file.last = kBdLLast;
    file.usable = true;
    return file;
  }
  // Reading the span opens the file: once per path is enough, the sky colour
  // is computed at every drawing.
  static std::map<QString, SkyEphemerisFile> known;
  if (const auto it = known.find(file.path); it != known.end() && it->second.usable) return it->second;
  int16_t message = 0;
  const QByteArray native = QFile::encodeName(file.path);
  file.usable = GetSLP98Boundaries(native.constData(), &file.first, &file.last, &message) == 0;
  known[file.path] = file;
  return file;
}

bool LibrarySolarPositions(double jd, double ra[10], double dec[10], double illuminated[10]) {
  const int16_t kind = Param::Int(Param::Solsys_planetary_pos);
  const SkyEphemerisFile file = SkyEphemerisFor(kind, Param::Txt(Param::Catalog_path));
  if (!file.usable) return false;
  double diameter[10] = {}, magnitude[10] = {}, distance[10] = {};
  int16_t message = 0;
  // J2000 places, whatever equinox the texts use: the sky's colour comes
  // from altitudes, which the place of the date gives from them.
  constexpr int16_t kJ2000 = 1;
  const QByteArray native = QFile::encodeName(file.path);
  return EphemerisBdLEquatorial(kind, file.first, file.last, -1, jd, native.constData(), kJ2000, ra, dec,
                                illuminated, diameter, magnitude, distance, &message) == 0;
}

}  // namespace Draw

// The 88 constellations: names, stick figures, label positions, boundaries,
// and the Bayer and Flamsteed designations of their stars.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bytes.h"
#include "constants.h"
#include "coordinates.h"
#include "chartio.h"
#include "constellation_tables.h"
#include "filelookup.h"
#include "fills.h"
#include "helvo.h"
#include "saoinfo.h"
#include "textreader.h"

namespace helvo {

// Latin name, abbreviation, genitive, French name, English name.
const ConstellationNames kConstellationNames[kConstellations] = {
    {"Andromeda", "And", "Andromedae", "Androm\350de", "Andromeda"},
    {"Antlia", "Ant", "Antilae", "Machine Pneumatique", "Air Pump"},
    {"Apus", "Aps", "Apodis", "Oiseau de Paradis", "Bird of Paradise"},
    {"Aquila", "Aql", "Aquilae", "Aigle", "Eagle"},
    {"Aquarius", "Aqr", "Aquarii", "Verseau", "Water Bearer"},
    {"Ara", "Ara", "Arae", "Autel", "Altar"},
    {"Aries", "Ari", "Arietis", "B\351lier", "Ram"},
    {"Auriga", "Aur", "Aurigae", "Cocher", "Charioteer"},
    {"Bootes", "Boo", "Bootis", "Bouvier", "Herdsman"},
    {"Caelum", "Cae", "Caeli", "Burin", "Chisel"},
    {"Camelopardalis", "Cam", "Camelopardalis", "Girafe", "Giraffe"},
    {"Capricornus", "Cap", "Capricorni", "Capricorne", "Sea Goat"},
    {"Carina", "Car", "Carinae", "Car\350ne", "Keel"},
    {"Cassiopeia", "Cas", "Cassiopeiae", "Cassiop\351e", "Cassiopeia"},
    {"Centaurus", "Cen", "Centauri", "Centaure", "Centaur"},
    {"Cepheus", "Cep", "Cephei", "C\351ph\351e", "Cepheus"},
    {"Cetus", "Cet", "Ceti", "Baleine", "Whale"},
    {"Chamaeleon", "Cha", "Chamaeleontis", "Cam\351l\351on", "Chameleon"},
    {"Circinus", "Cir", "Circini", "Compas", "Compasses"},
    {"Canis Major", "Cma", "Canis Majoris", "Grand Chien", "Big Dog"},
    {"Canis Minor", "Cmi", "Canis Minoris", "Petit Chien", "Little Dog"},
    {"Cancer", "Cnc", "Cancri", "Cancer", "Crab"},
    {"Columba", "Col", "Columbae", "Colombe", "Dove"},
    {"Coma Berenices", "Com", "Comae Bereniced", "Chevelure de B\351r\351nice", "Berenice's Hair"},
    {"Corona Australis", "Cra", "Coronae Australis", "Couronne Australe", "Southern Crown"},
    {"Corona Borealis", "Crb", "Coronae Borealis", "Couronne Bor\351ale", "Northern Crown"},
    {"Crater", "Crt", "Crateris", "Coupe", "Cup"},
    {"Crux", "Cru", "Crucis", "Croix du Sud", "Souther Cross"},
    {"Corvus", "Crv", "Corvi", "Corbeau", "Crow"},
    {"Canes Venatici", "Cvn", "Canum Venaticorum", "Chiens de Chasse", "Hunting Dogs"},
    {"Cygnus", "Cyg", "Cygni", "Cygne", "Swan"},
    {"Delphinus", "Del", "Delphini", "Dauphin", "Dolphin"},
    {"Dorado", "Dor", "Doradus", "Dorade", "Dorado"},
    {"Draco", "Dra", "Draconis", "Dragon", "Dragon"},
    {"Equuleus", "Equ", "Equulei", "Petit Cheval", "Little Horse"},
    {"Eridanus", "Eri", "Eridani", "Eridan", "River"},
    {"Fornax", "For", "Fornacis", "Fourneau", "Furnace"},
    {"Gemini", "Gem", "Geminorum", "G\351meaux", "Twins"},
    {"Grus", "Gru", "Gruis", "Grue", "Crane"},
    {"Hercules", "Her", "Herculis", "Hercule", "Hercules"},
    {"Horologium", "Hor", "Horologii", "Horloge", "Clock"},
    {"Hydra", "Hya", "Hydrae", "Hydre Femelle", "Water Snake"},
    {"Hydrus", "Hyi", "Hydri", "Hydre M\342le", "Little Water"},
    {"Indus", "Ind", "Indi", "Oiseau Indien", "Indian"},
    {"Lacerta", "Lac", "Lacertae", "L\351zard", "Lizard"},
    {"Leo", "Leo", "Leonis", "Lion", "Lion"},
    {"Lepus", "Lep", "Leporis", "Li\350vre", "Hare"},
    {"Libra", "Lib", "Librae", "Balance", "Balance"},
    {"Leo Minor", "Lmi", "Leonis Minoris", "Petit Lion", "Little Lion"},
    {"Lupus", "Lup", "Lupi", "Loup", "Wolf"},
    {"Lynx", "Lyn", "Lyncis", "Lynx", "Lynx"},
    {"Lyra", "Lyr", "Lyrae", "Lyre", "Lyre"},
    {"Mensa", "Men", "Mensae", "Table", "Table Mountain"},
    {"Microscopium", "Mic", "Microscopii", "Microscope", "Microscope"},
    {"Monoceros", "Mon", "Monocerotis", "Licorne", "Unicorn"},
    {"Musca", "Mus", "Muscae", "Mouche", "Fly"},
    {"Norma", "Nor", "Normae", "R\350gle", "Square"},
    {"Octans", "Oct", "Octantis", "Octant", "Octant"},
    {"Ophiuchus", "Oph", "Ophiuchi", "Ophiuchus", "Serpent Bearer"},
    {"Orion", "Ori", "Orionis", "Orion", "Hunter"},
    {"Pavo", "Pav", "Pavonis", "Paon", "Peacock"},
    {"Pegasus", "Peg", "Pegasi", "P\351gase", "Winged Horse"},
    {"Perseus", "Per", "Persei", "Pers\351e", "Perseus"},
    {"Phoenix", "Phe", "Phoenicis", "Ph\351nix", "Phoenix"},
    {"Pictor", "Pic", "Pictoris", "Peintre", "Painter"},
    {"Piscis Austrinus", "Psa", "Piscis Austrini", "Poisson Austral", "Southern Fish"},
    {"Pisces", "Psc", "Piscium", "Poissons", "Fish"},
    {"Puppis", "Pup", "Puppis", "Poupe", "Stern"},
    {"Pyxis", "Pyx", "Pyxidis", "Boussole", "Compass"},
    {"Reticulum", "Ret", "Reticuli", "R\351ticule", "Reticle"},
    {"Sculptor", "Scl", "Sculptoris", "Sculpteur", "Sculptor"},
    {"Scorpius", "Sco", "Scorpii", "Scorpion", "Scorpion"},
    {"Scutum", "Sct", "Scuti", "Ecu", "Shield"},
    {"Serpens", "Ser", "Serpentis", "Serpent", "Serpent"},
    {"Sextans", "Sex", "Sextantis", "Sextant", "Sextant"},
    {"Sagitta", "Sge", "Sagittae", "Fl\350che", "Arrow"},
    {"Sagittarius", "Sgr", "Sagitarii", "Sagittaire", "Archer"},
    {"Taurus", "Tau", "Tauri", "Taureau", "Bull"},
    {"Telescopium", "Tel", "Telescopii", "T\351lescope", "Telescope"},
    {"Triangulum Australe", "Tra", "Trianguli Australis", "Triangle Austral", "Southern Triangle"},
    {"Triangulum", "Tri", "Trianguli", "Triangle", "Triangle"},
    {"Tucana", "Tuc", "Tucanae", "Toucan", "Toucan"},
    {"Ursa Major", "Uma", "Ursae Majoris", "Grande Ourse", "Great Bear"},
    {"Ursa Minor", "Umi", "Ursae Minoris", "Petite Ourse", "Little Bear"},
    {"Vela", "Vel", "Velorum", "Voiles", "Sails"},
    {"Virgo", "Vir", "Virginis", "Vierge", "Maiden"},
    {"Volans", "Vol", "Volantis", "Poisson Volant", "Flying Fish"},
    {"Vulpecula", "Vul", "Vulpeculae", "Renard", "Fox"},
};

// Position in this list is the entry number in the offset table at the head of Helvo.bnd, so the
// order must stay that of the file. It differs from the rows of kConstellationNames: Aquila is row
// 3 there but entry 4 here. The abbreviations are lower case because BoundaryEntry lowers the
// table's abbreviation before comparing.
const char* const kBoundaryFileOrder[kConstellations] = {
    "and", "ant", "aps", "aqr", "aql", "ara", "ari", "aur", "boo", "cae", "cam", "cnc",
    "cvn", "cma", "cmi", "cap", "car", "cas", "cen", "cep", "cet", "cha", "cir", "col",
    "com", "cra", "crb", "crv", "crt", "cru", "cyg", "del", "dor", "dra", "equ", "eri",
    "for", "gem", "gru", "her", "hor", "hya", "hyi", "ind", "lac", "leo", "lmi", "lep",
    "lib", "lup", "lyn", "lyr", "men", "mic", "mon", "mus", "nor", "oct", "oph", "ori",
    "pav", "peg", "per", "phe", "pic", "psc", "psa", "pup", "pyx", "ret", "sge", "sgr",
    "sco", "scl", "sct", "ser", "sex", "tau", "tel", "tri", "tra", "tuc", "uma", "umi",
    "vel", "vir", "vol", "vul",
};

namespace {

// The index is the Bayer number of a star record, from 0 for alpha to 23 for omega. GreekId turns
// the number into a name and SearchConstellation turns the name back, so the order cannot change.
constexpr const char* kGreekLetters[24] = {
    "alpha", "beta",    "gamma", "delta", "epsilon", "zeta",    "eta", "theta",
    "iota",  "kappa",   "lambda", "mu",   "nu",      "xi",      "omicron", "pi",
    "rho",   "sigma",   "tau",   "upsilon", "phi",   "chi",     "psi", "omega",
};

constexpr const char* kLuminosityClasses[16] = {
    "I", "Ia", "Ib", "II", "IIa", "IIb", "III", "IIIa", "IIIb", "IV", "IVa", "IVb", "V", "Va", "Vb", "?",
};

constexpr int16_t kConstellationListFull = 111;
constexpr int16_t kNoSuchConstellation = 244;
constexpr int16_t kBoundaryCannotOpen = 245;
constexpr int16_t kBoundaryCannotRead = 262;
// Serpens is recognised by its row in kConstellationNames; inserting or moving a row before it
// means changing this number.
constexpr int kSerpensRow = 73;
// Equals the length of the char[32] parameters of the exported functions, since CopyText is given
// no size of its own.
constexpr size_t kTextCapacity = 32;

// At most capacity - 1 bytes and a terminator.
void CopyText(char* out, const char* text) {
  // The bound is tested before text[n] is read, so n ends at 31 at most and the terminator still
  // falls inside the buffer. An empty text writes the terminator alone.
  size_t n = 0;
  while (n + 1 < kTextCapacity && text[n] != 0) {
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
}

// Brings a name to the form in which names are compared: lower case, accents folded. The table and
// the wanted name must both pass through here, or equal names would not match.
std::string SearchForm(const char* text) {
  std::string s(text);
  s.push_back(0);
  ToLowerAscii(s.data(), s.data());
  FoldAccents(s.data(), s.data());
  // Rebuilding from the C string cuts the result at the first zero, which drops the terminator
  // pushed above from the string's length.
  return std::string(s.c_str());
}

// The five texts of each row in search form, computed once so that a lookup folds only the name it
// is given.
struct SearchForms {
  std::string forms[kConstellations][5];
  SearchForms() {
    for (int row = 0; row < kConstellations; ++row) {
      const ConstellationNames& n = kConstellationNames[row];
      const char* texts[5] = {n.latin, n.abbreviation, n.genitive, n.french, n.english};
      for (int c = 0; c < 5; ++c) forms[row][c] = SearchForm(texts[c]);
    }
  }
};

// Built on the first call and shared afterwards; C++ makes the initialisation of a function's
// static happen once even with several threads.
const SearchForms& Forms() {
  static const SearchForms forms;
  return forms;
}

// Uses the geometry held in ChartState, so the boundary functions draw for the last chart set
// there and take no geometry of their own.
void ProjectOnLastChart(double ra, double dec, double* x, double* y) {
  ChartProjection::OfLastChart().Forward(ra, dec, x, y);
}

// Boundary segments, joined where one starts at the end of the one before.
class BoundaryWriter {
 public:
  // Holds a reference, so the list must outlive the writer.
  explicit BoundaryWriter(PointList& list) : list_(list) {}

  // Keeps two memories: the sky position of the last end, which spares projecting a shared vertex
  // again, and the last plane point written, which tells whether the pen must be lifted. A
  // triangle A, B, C gives pen-up, A, B, C, A: nine values. False means the list refused a value,
  // and what was added before stays in it.
  bool Segment(double raA, double decA, double raB, double decB) {
    double ax, ay;
    // Exact comparison is enough, because the caller passes on the very doubles it read for the
    // previous end.
    if (endRa_ == raA && endDec_ == decA) {
      ax = endX_;
      ay = endY_;
    } else {
      ProjectOnLastChart(raA, decA, &ax, &ay);
    }
    double bx, by;
    ProjectOnLastChart(raB, decB, &bx, &by);
    endRa_ = raB;
    endDec_ = decB;
    endX_ = bx;
    endY_ = by;
    // The start is written only when the pen is not already there. The first segment always gets
    // its pen-up, since lastX_ begins at kNone.
    if (ax != lastX_ || ay != lastY_) {
      if (!AppendValue(list_, HELVO_PEN_UP) || !AppendValue(list_, ax) || !AppendValue(list_, ay)) {
        return false;
      }
    }
    if (!AppendValue(list_, bx) || !AppendValue(list_, by)) return false;
    lastX_ = bx;
    lastY_ = by;
    return true;
  }

 private:
  // No vertex or chart point equals 10000.
  static constexpr double kNone = 10000.0;
  PointList& list_;
  double endRa_ = kNone, endDec_ = kNone, endX_ = 0, endY_ = 0;
  double lastX_ = kNone, lastY_ = kNone;
};

// Translates a row of kConstellationNames to an entry of the boundary file by the abbreviation, as
// the two orders differ. Gives -1 when the abbreviation is not in the list.
int BoundaryEntry(int row) {
  std::string wanted = kConstellationNames[row].abbreviation;
  wanted.push_back(0);
  ToLowerAscii(wanted.data(), wanted.data());
  for (int e = 0; e < kConstellations; ++e) {
    if (std::strcmp(kBoundaryFileOrder[e], wanted.c_str()) == 0) return e;
  }
  return -1;
}

}  // namespace

// Compares the whole name with the Latin, abbreviated, genitive, French and English forms, row by
// row, and returns the first row that fits: "Ari", "ram" and "Arietis" all give 6. A beginning of
// a name does not match. A null name or one not in the table gives -1.
int MatchConstellation(const char* name) {
  if (name == nullptr) return -1;
  const std::string wanted = SearchForm(name);
  const SearchForms& forms = Forms();
  for (int row = 0; row < kConstellations; ++row) {
    for (const std::string& form : forms.forms[row]) {
      if (form == wanted) return row;
    }
  }
  return -1;
}

namespace {

// z is the sine of the declination; its cosine is kept beside, so that a
// point's projection needs only the sine and cosine of its hour angle.
struct UnitVector {
  double x, y, z, cosDec;
};

// Right ascension 0 and declination 0 give x = 1, and the north pole gives z = 1. Both angles are
// in radians.
UnitVector ToUnit(double ra, double dec) {
  return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec), std::cos(dec)};
}

// Unit vectors of the built-in figure points, made once.
const std::vector<UnitVector>& FigureUnits() {
  // Entry i / 2 belongs to the pair at values i and i + 1. Marker pairs are converted too, only to
  // keep this numbering; their vectors mean nothing and ClipFigures passes over them.
  static const std::vector<UnitVector> units = [] {
    std::vector<UnitVector> out(static_cast<size_t>(kFigureValueTotal / 2));
    for (int32_t i = 0; i + 1 < kFigureValueTotal; i += 2) {
      out[static_cast<size_t>(i / 2)] = ToUnit(kFigureValues[i], kFigureValues[i + 1]);
    }
    return out;
  }();
  return units;
}

// A figure's polyline (the points between two markers) and the cap that
// holds all its points: the centre's unit vector, the sine and cosine of the
// cap's radius (a little widened). A chart whose centre is farther from the
// cap than the frame reaches passes the polyline over unprojected.
struct FigureCap {
  int32_t end = 0;  // index of the value after the polyline's last point
  int32_t points = 0;
  // The default radius of 4 exceeds pi, so the capFits test in ClipFigures fails and the polyline
  // is examined point by point. A cap that could not be computed thus costs time but loses no
  // points.
  double x = 0, y = 0, z = 0, radius = 4, cosRadius = -1, sinRadius = 0;
};

// The caps of the polylines in `values`, in order.
std::vector<FigureCap> CapsOf(const double* values, int32_t count, const UnitVector* units) {
  // The centre is the direction of the sum of the points' vectors, and the radius is the angle to
  // the farthest point. That cap need not be the smallest one, but it holds them all.
  std::vector<FigureCap> caps;
  int32_t i = 0;
  while (i + 1 < count) {
    // Steps over a marker pair; several in a row make no empty caps.
    if (values[i] <= -1000.0) {
      i += 2;
      continue;
    }
    FigureCap cap;
    int32_t end = i;
    double sx = 0, sy = 0, sz = 0;
    for (; end + 1 < count && values[end] > -1000.0; end += 2) {
      const UnitVector& u = units[end / 2];
      sx += u.x;
      sy += u.y;
      sz += u.z;
      ++cap.points;
    }
    cap.end = end;
    const double norm = std::sqrt(sx * sx + sy * sy + sz * sz);
    // Points that cancel out, such as two opposite ones, leave a sum without a usable direction,
    // and the cap keeps its defaults.
    if (norm > 1e-6) {
      cap.x = sx / norm;
      cap.y = sy / norm;
      cap.z = sz / norm;
      double lowest = 1;
      for (int32_t k = i; k < end; k += 2) {
        const UnitVector& u = units[k / 2];
        // The dot product is the cosine of the angle to the centre, so the smallest one belongs to
        // the farthest point.
        lowest = std::min(lowest, u.x * cap.x + u.y * cap.y + u.z * cap.z);
      }
      // Widened by far more than the rounding of the dot products and of
      // the arccosine (largest for a small cap, where the arccosine is
      // steep: 2e-16 / sin r), so that no point of the polyline lies outside.
      const double radius = std::acos(std::max(-1.0, lowest)) + 1e-7;
      // A cap of a quarter turn or more keeps the default radius and is never used to skip its
      // polyline.
      if (radius < kPi / 2) {
        cap.radius = radius;
        cap.cosRadius = std::cos(radius);
        cap.sinRadius = std::sin(radius);
      }
    }
    // Pushed even with default values: ClipFigures takes one cap for each polyline in order, and a
    // gap here would shift the later caps onto the wrong polylines.
    caps.push_back(cap);
    i = end;
  }
  return caps;
}

// One figure point: projected only when its place on the chart matters.
struct FigurePoint {
  // x and y mean something only once projected is set; a point rejected by its distance keeps
  // zeros there.
  double ra = 0, dec = 0, x = 0, y = 0;
  const UnitVector* unit = nullptr;  // the point's unit vector, if known
  bool projected = false;
  bool inside = false;
  // May be called again at no cost, so callers need not know whether the point was projected
  // earlier.
  void Project(const ChartProjection& projection) {
    if (projected) return;
    if (unit != nullptr) {
      // From the kept unit vector: no sine or cosine of the point's angles.
      projection.ForwardVector(unit->x, unit->y, unit->z, &x, &y);
    } else {
      projection.Forward(ra, dec, &x, &y);
    }
    projected = true;
  }
};

// Writes each segment that has at least one end inside the frame, whole and without cutting it at
// the edge; a segment with both ends outside is left out even if it crosses a corner. Points out,
// in, out, out give the first three points and then a pen-up. Returns 1, or -1 when the list
// refuses a value.
int16_t ClipFigures(PointList& list, const double* values, int32_t count, const UnitVector* units,
                    const std::vector<FigureCap>* caps = nullptr) {
  // A point inside the frame lies at most hypot(X0, Y0) F / 2 from the centre;
  // a point known to lie farther is outside without projecting it.
  const ChartGeometry& g = ChartState().geometry;
  // Plane units are half fields, hence the factor field / 2. With half sizes of 1 and a field of 1
  // radian the reach is 1.4142 / 2, about 0.707 radian, plus a little slack.
  const double reach = std::hypot(g.halfWidth, g.halfHeight) * g.field / 2 + 1e-6;
  // The cosine falls steadily only up to pi. With a longer reach, comparing cosines would reject
  // points that are near enough, so every point is then projected.
  const bool screen = units != nullptr && reach < kPi;
  const double cosReach = std::cos(reach);
  const UnitVector centre = ToUnit(g.centreRa, g.centreDec);
  const ChartProjection& projection = ChartProjection::OfLastChart();
  const double halfWidth = g.halfWidth, halfHeight = g.halfHeight;
  auto inside = [&](double x, double y) { return std::fabs(x) <= halfWidth && std::fabs(y) <= halfHeight; };

  // A polyline whose cap lies beyond the frame's reach: the cosine of the
  // distance from the centre to the cap's centre below that of the reach
  // plus the cap's radius. The reach is widened so that every point of such
  // a cap fails the point test below by far more than its rounding, and
  // caps are used only where reach and radius stay well short of pi (where
  // cosines tell angles apart poorly).
  const bool byCaps = screen && caps != nullptr;
  const double reachWidened = reach + 1e-7;
  const double cosWidened = std::cos(reachWidened), sinWidened = std::sin(reachWidened);
  // Counts polylines, not points; it stays right only if the caps were made by CapsOf from these
  // same values.
  size_t nextCap = 0;
  bool atPolylineStart = true;

  bool havePrevious = false;
  // True while the last value written is a pen-up, so that a long run of outside points adds one
  // and not many.
  bool penUp = false;
  FigurePoint previous;
  for (int32_t i = 0; i + 1 < count; i += 2) {
    if (byCaps && atPolylineStart && values[i] > -1000.0 && nextCap < caps->size()) {
      const FigureCap& cap = (*caps)[nextCap++];
      atPolylineStart = false;
      const bool capFits = reachWidened + cap.radius < kPi - 1e-3;
      // The cosine of the sum of reach and radius, from stored sines and cosines. With a reach of
      // 30 degrees and a radius of 10 the limit is cos 40, or 0.766; a cap centred 50 degrees away
      // has 0.643 and is skipped.
      const double cosFarthest = cosWidened * cap.cosRadius - sinWidened * cap.sinRadius;
      if (capFits && cap.x * centre.x + cap.y * centre.y + cap.z * centre.z < cosFarthest) {
        // Every point outside and none projected, as the loop below would
        // leave them: one pen-up once a second point follows the first.
        if (cap.points >= 2 && !penUp) {
          if (!AppendValue(list, HELVO_PEN_UP)) return -1;
          penUp = true;
        }
        havePrevious = cap.points >= 1;
        // The blank point is never projected: a cap ends at a marker or at the end of the values,
        // and the marker clears havePrevious before another point is read.
        previous = FigurePoint{};
        // Two short of the end, because the loop's own step adds the two.
        i = cap.end - 2;
        continue;
      }
    }
    FigurePoint q;
    q.ra = values[i];
    q.dec = values[i + 1];
    // Only the first value of a pair makes it a marker. It breaks the link with the previous
    // point, so no line joins two polylines.
    if (q.ra <= -1000.0) {
      atPolylineStart = true;
      havePrevious = false;
      if (!penUp) {
        if (!AppendValue(list, HELVO_PEN_UP)) return -1;
        penUp = true;
      }
      continue;
    }
    if (units != nullptr) q.unit = &units[i / 2];
    if (screen) {
      // The cosine of the distance serves the screen and the projection.
      const UnitVector& u = *q.unit;
      const double cosDistance = projection.CosDistanceOfVector(u.x, u.y, u.z);
      // Within reach is not yet within the frame, as the circle also covers the areas beside its
      // edges; the projected place decides. Points beyond stay unprojected until a neighbour
      // inside needs them.
      if (cosDistance >= cosReach) {
        projection.ForwardVectorAt(u.x, u.y, u.z, cosDistance, &q.x, &q.y);
        q.projected = true;
        q.inside = inside(q.x, q.y);
      }
    } else {
      q.Project(projection);
      q.inside = inside(q.x, q.y);
    }
    const bool previousIn = havePrevious && previous.inside;
    if (q.inside) {
      // The line enters the frame here, so its outside end, held back until now, is written first.
      if (havePrevious && !previous.inside) {
        previous.Project(projection);
        if (!AppendValue(list, previous.x) || !AppendValue(list, previous.y)) return -1;
      }
      if (!AppendValue(list, q.x) || !AppendValue(list, q.y)) return -1;
      penUp = false;
    } else if (previousIn) {
      // The line leaves the frame; its outside end must have its true place for the line to keep
      // its direction.
      q.Project(projection);
      if (!AppendValue(list, q.x) || !AppendValue(list, q.y)) return -1;
      penUp = false;
    } else if (havePrevious && !penUp) {
      if (!AppendValue(list, HELVO_PEN_UP)) return -1;
      penUp = true;
    }
    havePrevious = true;
    previous = q;
  }
  return 1;
}

}  // namespace

// Points and caps depend only on the built-in table, so both are kept between charts and only the
// comparison with the chart's centre is done anew.
int16_t FillConstellationFigures(PointList& list) {
  static const std::vector<FigureCap> caps = CapsOf(kFigureValues, kFigureValueTotal, FigureUnits().data());
  return ClipFigures(list, kFigureValues, kFigureValueTotal, FigureUnits().data(), &caps);
}

// The same clipping for a caller's own figures, in pairs of right ascension and declination with
// the same markers. The vectors are made for this call alone and no caps are built; an odd last
// value is ignored.
int16_t FillFigurePolylines(PointList& list, const double* values, int32_t count) {
  std::vector<UnitVector> units(static_cast<size_t>(count / 2));
  for (int32_t i = 0; i + 1 < count; i += 2) units[static_cast<size_t>(i / 2)] = ToUnit(values[i], values[i + 1]);
  return ClipFigures(list, values, count, units.data());
}

// Draws the outline on the last chart, unclipped. The end-of-set value goes in before the name is
// looked up, so it is in the list even when the call then fails. A refused value gives -1, while
// name and file errors return through Fail with their own number.
int16_t FillConstellationBoundary(PointList& list, const char* name) {
  if (!AppendValue(list, HELVO_END_OF_SET)) return -1;
  const int row = MatchConstellation(name);
  if (row < 0) return Fail(kNoSuchConstellation);
  int64_t size = 0;
  const int fd = OpenResolved(ChartState().catalogFolder, "Helvo.bnd", &size);
  if (fd < 0) return Fail(kBoundaryCannotOpen);
  FileCloser closer(fd);
  const int entry = BoundaryEntry(row);
  if (entry < 0) return Fail(kNoSuchConstellation);

  unsigned char bytes[4];
  // The file begins with one 4-byte offset per constellation, in the order of kBoundaryFileOrder:
  // Aquila, entry 4, has its offset at byte 16. Offsets count from the start of the file.
  if (!ReadExactlyAt(fd, 4 * entry, bytes, 4)) return Fail(kBoundaryCannotRead);
  const int64_t offset = GetI32(bytes);
  if (!ReadExactlyAt(fd, offset, bytes, 2)) return Fail(kBoundaryCannotRead);
  const bool serpens = row == kSerpensRow;
  // A signed 16-bit count precedes the vertices; zero or a negative count is refused before it can
  // size the buffer.
  const int32_t n = GetI16(bytes);
  if (n < (serpens ? 3 : 1)) return Fail(kBoundaryCannotRead);
  // Each vertex takes 16 bytes: right ascension, then declination, as 8-byte floating-point
  // numbers.
  std::vector<unsigned char> vertices(static_cast<size_t>(n) * 16);
  if (!ReadExactlyAt(fd, offset + 2, vertices.data(), vertices.size())) {
    return Fail(kBoundaryCannotRead);
  }
  int32_t next = 0;
  // Each call moves on to the next vertex, so the order of the calls is the order in the file.
  auto read = [&](double* ra, double* dec) {
    *ra = GetF64(vertices.data() + 16 * next);
    *dec = GetF64(vertices.data() + 16 * next + 8);
    ++next;
  };

  BoundaryWriter writer(list);
  double firstRa, firstDec;
  read(&firstRa, &firstDec);
  double pRa = firstRa, pDec = firstDec;
  // One vertex is read before the loop. For Serpens the separator counts in n, and the step that
  // meets it reads two records: with n = 7, three vertices, the separator and three more take 5
  // steps.
  const int32_t steps = serpens ? n - 2 : n - 1;
  for (int32_t step = 0; step < steps; ++step) {
    double ra, dec;
    read(&ra, &dec);
    if (serpens && ra == 0.0 && dec == 0.0) {
      // The separator between Serpens Caput and Serpens Cauda: the second
      // part starts afresh; the first part stays open.
      if (next >= n) return Fail(kBoundaryCannotRead);
      read(&firstRa, &firstDec);
      // The new start differs from the writer's last end, which makes the next segment begin with
      // a pen-up.
      pRa = firstRa;
      pDec = firstDec;
      continue;
    }
    if (!writer.Segment(pRa, pDec, ra, dec)) return -1;
    pRa = ra;
    pDec = dec;
  }
  // The file does not repeat the first vertex, so the outline is closed here; for Serpens this
  // closes the second part.
  if (!writer.Segment(pRa, pDec, firstRa, firstDec)) return -1;
  return 1;
}

// Works from the geometry in its arguments, not from the last chart. Results follow the rows of
// kConstellationNames and include positions outside the frame, which the caller has to sort out.
HELVO_EXPORT int16_t ConstellationNamesPosition(double centreRa, double centreDec, double field,
                                                double rotation, int16_t mirror, float x[88],
                                                float y[88]) {
  for (int row = 0; row < kConstellations; ++row) {
    double px, py;
    Equa2XY(kLabelPositions[row][0], kLabelPositions[row][1], centreRa, centreDec, field,
            rotation, mirror, &px, &py);
    x[row] = static_cast<float>(px);
    y[row] = static_cast<float>(py);
  }
  return 0;
}

// Each text buffer must hold 32 bytes. Accented French letters come out as the single bytes stored
// in the table, not as UTF-8.
HELVO_EXPORT int16_t ConstellationName(int16_t row, int16_t language, char latin[32],
                                       char genitive[32], char common[32],
                                       char abbreviation[32]) {
  // A row from a damaged catalogue record gives empty names, never a read
  // outside the table.
  if (row < 0 || row >= kConstellations) {
    for (char* text : {latin, genitive, common, abbreviation}) CopyText(text, "");
    return 0;
  }
  const ConstellationNames& n = kConstellationNames[row];
  CopyText(latin, n.latin);
  CopyText(genitive, n.genitive);
  // Language 1 selects English; any other value gives French.
  CopyText(common, language == 1 ? n.english : n.french);
  CopyText(abbreviation, n.abbreviation);
  return 0;
}

// An index outside 0 to 23 gives an empty text and still returns 0, so the caller sees the
// difference only in the text.
HELVO_EXPORT int16_t GreekId(int16_t index, char text[32]) {
  CopyText(text, index >= 0 && index < static_cast<int16_t>(std::size(kGreekLetters))
                     ? kGreekLetters[index]
                     : "");
  return 0;
}

HELVO_EXPORT int16_t Luminosity(int16_t index, char text[32]) {
  CopyText(text, index >= 0 && index < static_cast<int16_t>(std::size(kLuminosityClasses))
                     ? kLuminosityClasses[index]
                     : "");
  return 0;
}

namespace {

// Flags of the designations of a constellation's stars: flag index(record)
// when index is in 0..count-1.
template <typename Index>
int16_t DesignationFlags(const char* name, int16_t* flags, int count, int16_t* message,
                         Index index) {
  MessageTarget target(message);
  const int row = MatchConstellation(name);
  if (row < 0) return -1;
  // Cleared after the name is accepted but before the star file is loaded: an unknown name leaves
  // the caller's flags as they were, a failed load leaves them zero.
  for (int i = 0; i < count; ++i) flags[i] = 0;
  const SaoInfoFile* shared = nullptr;
  if (LoadSaoInfoFile(&shared) < 0) return -1;
  const SaoInfoFile& file = *shared;
  return ForEachSaoInfoRecord(file, [&](const SaoInfoRecord& r) {
    if (r.constellation != row) return true;
    const int i = index(r);
    // The index comes from file data, so it is checked before it is used to write into the
    // caller's array.
    if (i >= 0 && i < count) flags[i] = 1;
    return true;
  });
}

}  // namespace

HELVO_EXPORT int16_t ConstellationBayerRef(const char* name, int16_t flags[24], int16_t* message) {
  return DesignationFlags(name, flags, 24, message, [](const SaoInfoRecord& r) { return int{r.bayer}; });
}

// Flamsteed number 1 goes to flags[0], 61 to flags[60] and 200 to flags[199]. Numbers below 1
// become -1 and those above 200 fall past the end; both are dropped.
HELVO_EXPORT int16_t ConstellationFlamsRef(const char* name, int16_t flags[200],
                                           int16_t* message) {
  return DesignationFlags(name, flags, 200, message,
                          [](const SaoInfoRecord& r) { return r.flamsteed >= 1 ? r.flamsteed - 1 : -1; });
}

// A Greek letter takes precedence over the Flamsteed number, which counts only from 1 up. With
// neither, the alpha star is sought, then the brightest. The walk finds a record, and SearchSaoNum
// supplies the position from its SAO number.
HELVO_EXPORT int16_t SearchConstellation(const char* name, const char* greek, int16_t flamsteed,
                                         double* ra, double* dec, int16_t* message) {
  MessageTarget target(message);
  const int row = MatchConstellation(name);
  if (row < 0) return -1;
  int bayer = -1;
  if (greek != nullptr && greek[0] != 0) {
    char wanted[kTextCapacity] = {};
    // Copies at most 31 bytes; the zeros set at the declaration end the text, which strncpy would
    // not do for a longer one.
    std::strncpy(wanted, greek, sizeof wanted - 1);
    ToLowerAscii(wanted, wanted);
    for (int i = 0; i < 24; ++i) {
      if (std::strcmp(wanted, kGreekLetters[i]) == 0) bayer = i;
    }
    // An unknown letter ends the search, even when a Flamsteed number was also given. The full
    // name is needed, so "alp" finds nothing.
    if (bayer < 0) return -1;
  }
  const SaoInfoFile* shared = nullptr;
  if (LoadSaoInfoFile(&shared) < 0) return -1;
  const SaoInfoFile& file = *shared;
  bool haveChoice = false;
  SaoInfoRecord chosen{};
  // Starts above any star's magnitude, so the first candidate is taken. Smaller magnitudes are
  // brighter, and of two equal ones the earlier record stays.
  float brightest = 1000.0f;
  const int16_t walked = ForEachSaoInfoRecord(file, [&](const SaoInfoRecord& r) {
    if (r.constellation != row) return true;
    if (bayer >= 0) {
      if (r.bayer != bayer) return true;
    } else if (flamsteed >= 1) {
      if (r.flamsteed != flamsteed) return true;
    } else if (r.bayer != 0) {
      // Without a designation the brightest star stands in for alpha.
      if (r.magnitude < brightest) {
        brightest = r.magnitude;
        chosen = r;
        haveChoice = true;
      }
      return true;
    }
    // Reached by a star with the wanted designation or, when none was given, by alpha, which
    // replaces a brighter star noted earlier. Returning false ends the walk at this first match.
    chosen = r;
    haveChoice = true;
    return false;
  });
  if (walked < 0) return -1;
  if (!haveChoice) return -1;
  return SearchSaoNum(chosen.sao, ra, dec, message);
}

}  // namespace helvo

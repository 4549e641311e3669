// Developer tool: computes one chart through the library and writes what it
// computed, as CSV (every object and every point-list value) and as a plain
// PNG plot (stars, grid with its labels, constellation figures and names,
// the boundary asked for, the horizon with its ticks, the Milky Way).
//
//   chartdump --catalog DIR --ra HOURS --dec DEG --field DEG --out PREFIX
//             [--date "YYYY-MM-DD HH:MM" (UT)] [--lat DEG] [--lon DEG east]
//             [--grid equatorial|altaz] [--boundary NAME] [--limit MAG]
//             [--rotation DEG] [--width PX] [--height PX]
//             [--deepsky 0|1|2 (none, helvo.dsk, helvo.rni)] [--outlines 0|1]
//             [--dslimit MAG (deep-sky limit, default none)]
//
// Writes PREFIX_objects.csv, PREFIX_lines.csv and PREFIX.png.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "helvo.h"

namespace {

// Degrees times kDeg give radians, the unit main puts into the site and the chart parameters.
// Hours of right ascension need a factor of 15 first.
constexpr double kPi = 3.141592654;
constexpr double kDeg = kPi / 180.0;

// `catalog` and `out` have no usable default and must come from the command line. The other
// members hold the chart that is computed when their option is left out.
struct Options {
  std::string catalog;
  std::string out;
  double raHours = 5.6, decDeg = 0, fieldDeg = 60, latDeg = 48.85, lonEastDeg = 2.35;
  double limit = 1000, deepSkyLimit = 1000, rotationDeg = 0;
  int year = 2024, month = 1, day = 15, hour = 21, minute = 0;
  int width = 1200, height = 1200;
  int gridType = 0;
  int deepSky = 0;   // 1: deep-sky file, 2: RNGC/IC file
  bool outlines = false;
  std::string boundary;
};

// Takes the text only when from_chars reads it up to its end, so "12abc" and an empty string are
// refused, as is a leading '+'. The decimal separator is a point whatever the locale.
bool ToDouble(const char* text, double* value) {
  const char* end = text + std::strlen(text);
  return std::from_chars(text, end, *value).ptr == end && end != text;
}

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const char* v = argv[i + 1];
    double d = 0;
    if (key == "--catalog") o->catalog = v;
    else if (key == "--out") o->out = v;
    else if (key == "--boundary") o->boundary = v;
    else if (key == "--grid") o->gridType = std::strcmp(v, "altaz") == 0 ? 1 : 0;
    else if (key == "--date") {
      // All five fields must be read: "2024-01-15" without a time gives 3 and is refused.
      if (std::sscanf(v, "%d-%d-%d %d:%d", &o->year, &o->month, &o->day, &o->hour, &o->minute) != 5) return false;
    } else if (!ToDouble(v, &d)) {
      std::fprintf(stderr, "%s: not a number: %s\n", key.c_str(), v);
      return false;
    } else if (key == "--ra") o->raHours = d;
    else if (key == "--dec") o->decDeg = d;
    else if (key == "--field") o->fieldDeg = d;
    else if (key == "--lat") o->latDeg = d;
    else if (key == "--lon") o->lonEastDeg = d;
    else if (key == "--limit") o->limit = d;
    else if (key == "--dslimit") o->deepSkyLimit = d;
    else if (key == "--rotation") o->rotationDeg = d;
    else if (key == "--width") o->width = static_cast<int>(d);
    else if (key == "--height") o->height = static_cast<int>(d);
    else if (key == "--deepsky") o->deepSky = static_cast<int>(d);
    else if (key == "--outlines") o->outlines = d != 0;
    else {
      std::fprintf(stderr, "unknown option %s\n", key.c_str());
      return false;
    }
  }
  // The smallest picture is 11 by 11 pixels. The field must be positive because Plot::DeepSky
  // divides by it.
  return !o->catalog.empty() && !o->out.empty() && o->width > 10 && o->height > 10 &&
         o->fieldDeg > 0;
}

// The chart's lists, grown on each list-full message as the program does.
struct Lists {
  // The vectors are sized, not just reserved: main passes size() as the capacity, and the library
  // fills the elements through data().
  std::vector<DrawnObject> objects = std::vector<DrawnObject>(2000);
  std::vector<double> grid = std::vector<double>(4000), constellations = std::vector<double>(4000),
                      horizon = std::vector<double>(2000), milkyWay = std::vector<double>(4000);
};

// Returns null for a value that is no marker, which tells the caller to read a coordinate pair
// there. Comparing with == works because these whole numbers are exact in a double.
const char* MarkerName(double v) {
  if (v == -1000.0) return "pen_up";
  if (v == -2000.0) return "end_of_set";
  if (v == -1001.0) return "label_ra";
  if (v == -1002.0) return "label_dec";
  if (v == -1003.0) return "label_azimuth";
  if (v == -1004.0) return "label_altitude";
  return nullptr;
}

// Only marker -1001 is written in hours. The other three label markers, azimuth included, share
// the degrees and minutes of the declination routine.
std::string LabelText(double marker, double value) {
  char text[32];
  if (marker == -1001.0) {
    RaDetailsLp r{static_cast<float>(value), 0, 0, 0};
    ComputeRADetailsLp(&r);
    std::snprintf(text, sizeof text, "%dh%02dm%02ds", r.hours, r.minutes, r.seconds);
  } else {
    DecDetailsLp d{static_cast<float>(value), 0, 0, 0, 0};
    ComputeDEDetailsLp(&d);
    // "%d" prints no sign for a zero, so minusZero supplies it: 0 degrees 30 minutes south becomes
    // -0°30'. The two escaped bytes are the degree sign in UTF-8, which is why PointList decodes
    // the text with fromUtf8.
    std::snprintf(text, sizeof text, "%s%d\xC2\xB0%02d'", d.minusZero ? "-" : "", d.degrees, d.minutes);
  }
  return text;
}

// Draws chart coordinates onto an image it does not own. The painter stays active on the image for
// the life of the object, so the Plot must be destroyed before the image is saved.
class Plot {
 public:
  Plot(QImage& image, double halfWidth, double halfHeight)
      : painter_(&image), w_(image.width()), h_(image.height()), x0_(halfWidth), y0_(halfHeight) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.fillRect(image.rect(), QColor(8, 10, 30));
    QFont font = painter_.font();
    font.setPixelSize(12);
    painter_.setFont(font);
  }
  // Maps x from -x0_..x0_ to 0..w_, and y from y0_ down to -y0_ to 0..h_, since pixel rows count
  // downwards. For 1200 by 800 pixels the half sizes are 1 and 0.667: (0, 0) lands on (600, 400)
  // and (1, 0.667) on (1200, 0).
  QPointF At(double x, double y) const {
    return QPointF((x + x0_) / (2 * x0_) * w_, (y0_ - y) / (2 * y0_) * h_);
  }
  // Lines of a point list; labels drawn with their text.
  void PointList(const double* v, int count, QColor colour, double width, bool labels,
                 QColor afterSet = QColor()) {
    painter_.setPen(QPen(colour, width));
    // `down` tells whether `last` may be joined to the next point. The values 0, 0, 0.5, 0, -1000,
    // 0, 0.5 draw one line between the first two points; the marker lifts the pen, and the third
    // point only starts a new line.
    bool down = false;
    QPointF last;
    for (int i = 0; i < count;) {
      const double value = v[i];
      if (value == -1000.0 || value == -2000.0) {
        // In the constellation list the boundary follows the end of the set.
        if (value == -2000.0 && afterSet.isValid()) painter_.setPen(QPen(afterSet, width, Qt::DashLine));
        down = false;
        ++i;
      } else if (value <= -1001.0 && value >= -1004.0 && i + 1 < count) {
        // The marker and its value are skipped even when labels are off, or the value would be
        // taken for an x. The text goes beside the latest point, so a label belongs after the
        // point it names. The pen stays down, and the line runs on past the label.
        if (labels) {
          painter_.setPen(QColor(150, 170, 255));
          painter_.drawText(last + QPointF(3, -3), QString::fromUtf8(LabelText(value, v[i + 1]).c_str()));
          painter_.setPen(QPen(colour, width));
        }
        i += 2;
      } else if (i + 1 < count) {
        const QPointF p = At(v[i], v[i + 1]);
        if (down) painter_.drawLine(last, p);
        last = p;
        down = true;
        i += 2;
      } else {
        // A single value left at the end cannot make a point.
        break;
      }
    }
  }
  // Unlike PointList, reads groups of four values: a point of the horizon, then the far end of its
  // tick. Eight values without a marker give two ticks and one line joining their first points;
  // -1000 breaks that joining line.
  void Horizon(const double* v, int count) {
    QPen pen(QColor(230, 80, 60), 2.0);
    painter_.setPen(pen);
    bool down = false;
    QPointF last;
    for (int i = 0; i < count;) {
      if (v[i] == -1000.0) {
        down = false;
        ++i;
        continue;
      }
      if (i + 3 >= count) break;
      const QPointF p = At(v[i], v[i + 1]);
      painter_.drawLine(p, At(v[i + 2], v[i + 3]));
      if (down) painter_.drawLine(last, p);
      last = p;
      down = true;
      i += 4;
    }
  }
  void Star(const DrawnObject& o) {
    // The radius is in pixels and grows evenly with size1: a size1 of 5 gives 0.6 + 1.4 = 2
    // pixels.
    const double r = 0.6 + 0.28 * o.size1;
    static const QColor kColours[10] = {
        QColor(255, 255, 255), QColor(155, 176, 255), QColor(170, 191, 255), QColor(202, 215, 255),
        QColor(248, 247, 255), QColor(255, 244, 234), QColor(255, 210, 161), QColor(255, 204, 111),
        QColor(255, 150, 100), QColor(255, 120, 80)};
    painter_.setPen(Qt::NoPen);
    // size2 is the index into the colours here; a value outside 0..9 falls back to white.
    painter_.setBrush(kColours[o.size2 >= 0 && o.size2 < 10 ? o.size2 : 0]);
    painter_.drawEllipse(At(o.x, o.y), r, r);
  }
  // A deep-sky object: an ellipse of its size (at least a few pixels) and,
  // for Messier objects, the number.
  void DeepSky(const DrawnObject& o, double fieldDeg) {
    // The field spans the longer side of the picture, whose half size is 1; dividing by x0_ keeps
    // the scale right for an upright picture. With 1200 pixels and 60 degrees, an arcminute is
    // 1200 / 3600 = 0.33 pixels.
    const double pixelsPerArcmin = w_ / (fieldDeg * 60.0 * x0_);
    // Dividing by 20 turns tenths of an arcminute into half an axis in arcminutes: at 0.33 pixels
    // an arcminute, a size1 of 300 gives 15 arcminutes, or 5 pixels. An unknown size1 gives 2
    // pixels, and an unknown size2 copies `a`, which makes a circle.
    const double a = std::max(2.0, o.size1 > 0 ? o.size1 / 20.0 * pixelsPerArcmin : 2.0);
    const double b = std::max(2.0, o.size2 > 0 ? o.size2 / 20.0 * pixelsPerArcmin : a);
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(QPen(QColor(230, 120, 230), 1.0));
    painter_.drawEllipse(At(o.x, o.y), a, b);
    if (o.code > 0) painter_.drawText(At(o.x, o.y) + QPointF(a + 2, 0), QString("M%1").arg(o.code));
  }
  // One extended-object outline as GetExtendedObject gives it.
  void Outline(const double* v, int count) {
    painter_.setPen(QPen(QColor(255, 170, 60), 1.2));
    QPointF first, last;
    // While `open` is set, `first` and `last` hold the ends of the current contour.
    bool open = false;
    for (int i = 0; i < count;) {
      // A marker here is one value with nothing attached, unlike the label pairs of PointList. It
      // closes the contour before it by joining the last point to the first.
      if (v[i] <= -1001.0 && v[i] >= -1004.0) {
        if (open) painter_.drawLine(last, first);
        open = false;
        ++i;
      } else if (i + 1 < count) {
        const QPointF p = At(v[i], v[i + 1]);
        if (open) painter_.drawLine(last, p);
        else first = p;
        last = p;
        open = true;
        i += 2;
      } else {
        break;
      }
    }
    // No marker follows the last contour, so it is closed here.
    if (open) painter_.drawLine(last, first);
  }
  void Name(double x, double y, const char* text) {
    // main passes the names of all 88 constellations; those whose position is off the chart are
    // dropped here.
    if (std::fabs(x) > x0_ || std::fabs(y) > y0_) return;
    painter_.setPen(QColor(90, 200, 120));
    painter_.drawText(At(x, y), QString::fromLatin1(text));
  }

 private:
  QPainter painter_;
  int w_, h_;
  double x0_, y0_;
};

}  // namespace

// Returns 2 for bad options and 1 when the chart, an outline or a file fails. The CSV files are
// written before the drawing starts, so they can remain from a run that ends with 1 and leaves no
// picture.
int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: chartdump --catalog DIR --ra HOURS --dec DEG --field DEG --out PREFIX\n"
                 "  [--date \"YYYY-MM-DD HH:MM\"] [--lat DEG] [--lon DEG_EAST] [--grid equatorial|altaz]\n"
                 "  [--boundary NAME] [--limit MAG] [--rotation DEG] [--width PX] [--height PX]\n");
    return 2;
  }
  // Must come before the QGuiApplication, which chooses its platform plugin when constructed. With
  // "offscreen" the tool runs without a display; a platform already set in the environment is
  // kept.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);

  ObservingSite site{};
  site.latitude = o.latDeg * kDeg;
  // The option counts east as positive, the site west: 2.35 degrees east becomes -0.041 radians.
  site.longitude = -o.lonEastDeg * kDeg;
  ChartDate date{};
  date.year = static_cast<int16_t>(o.year);
  date.month = static_cast<int16_t>(o.month);
  date.day = static_cast<int16_t>(o.day);
  date.hour = static_cast<int16_t>(o.hour);
  date.minute = static_cast<int16_t>(o.minute);
  const double lst = SideralTime(&date, &site);
  // The date as a decimal year: 15 January 2024 gives 2024 + 0 + 15 / 366 = 2024.041.
  const double epoch = o.year + (o.month - 1) / 12.0 + o.day / static_cast<double>(DaysInYear(date.year));

  // The braces zero every field, so those not set below, such as `mirror`, reach the library as 0.
  ChartParameters p{};
  std::snprintf(p.catalogFolder, sizeof p.catalogFolder, "%s", o.catalog.c_str());
  std::snprintf(p.boundaryName, sizeof p.boundaryName, "%s", o.boundary.c_str());
  // The longer side gets half size 1 and the other its share of it: 600 by 1200 pixels give 0.5
  // and 1. Plot gets the same two values, so the drawing fits the computed chart.
  const double halfWidth = o.width >= o.height ? 1.0 : static_cast<double>(o.width) / o.height;
  const double halfHeight = o.width >= o.height ? static_cast<double>(o.height) / o.width : 1.0;
  p.centreRa = static_cast<float>(o.raHours * 15 * kDeg);
  p.centreDec = static_cast<float>(o.decDeg * kDeg);
  p.field = static_cast<float>(o.fieldDeg * kDeg);
  p.halfWidth = static_cast<float>(halfWidth);
  p.halfHeight = static_cast<float>(halfHeight);
  p.aspect = 1.0f;
  p.rotation = static_cast<float>(o.rotationDeg * kDeg);
  p.saoOn = 1;
  p.starLimit = static_cast<float>(o.limit);
  p.deepSkyLimit = static_cast<float>(o.deepSkyLimit);
  p.gridType = static_cast<int16_t>(o.gridType);
  // At most one of the two deep-sky files is switched on; a value other than 1 or 2 leaves both
  // off.
  p.deepSkyOn = o.deepSky == 1 ? 1 : 0;
  p.rngcicOn = o.deepSky == 2 ? 1 : 0;

  Lists lists;
  int16_t result = -1;
  int grown = 0;
  // Computes the whole chart again after each growth. Capacities and data() pointers are taken
  // afresh every time, because a resize changes the size and may move the elements.
  for (int attempt = 0; attempt < 11; ++attempt) {
    p.objectCapacity = static_cast<int16_t>(lists.objects.size());
    p.gridCapacity = static_cast<int16_t>(lists.grid.size());
    p.constellationCapacity = static_cast<int16_t>(lists.constellations.size());
    p.horizonCapacity = static_cast<int16_t>(lists.horizon.size());
    p.milkyWayCapacity = static_cast<int16_t>(lists.milkyWay.size());
    // Reset so that a number left by the attempt before cannot be mistaken for this one's and grow
    // the wrong list.
    p.messageNumber = -1;
    result = ComputeObjectsPositions(&p, lst, epoch, &site, lists.objects.data(), lists.grid.data(),
                                     lists.constellations.data(), lists.horizon.data(),
                                     lists.milkyWay.data());
    if (result == 0) break;
    // The capacities are passed as int16_t, which ends at 32767, hence the ceiling of 32000.
    auto grow = [](auto& list, size_t by) { list.resize(std::min<size_t>(list.size() + by, 32000)); };
    ++grown;
    std::printf("list full (message %d): grown\n", p.messageNumber);
    switch (p.messageNumber) {
      case 109: grow(lists.objects, 2000); continue;
      case 110: grow(lists.grid, 1000); continue;
      case 111: grow(lists.constellations, 1000); continue;
      case 425: grow(lists.horizon, 200); continue;
      case 5831: grow(lists.milkyWay, 1000); continue;
      default: break;
    }
    // The `continue` statements above go on with the for loop, while the `break` under `default`
    // only leaves the switch. This one ends the attempts when the message names no list to grow.
    break;
  }
  // Also reached when the last attempt still found a list full.
  if (result != 0) {
    std::fprintf(stderr, "chart failed with message %d\n", p.messageNumber);
    return 1;
  }

  const std::string objectsPath = o.out + "_objects.csv";
  FILE* f = std::fopen(objectsPath.c_str(), "w");
  if (f == nullptr) return 1;
  std::fprintf(f, "index,kind,source,x,y,ra,dec,size,colour,magnitude,name,code\n");
  // The library's count bounds the loop; the vector's size is only the capacity.
  for (int i = 0; i < p.objectCount; ++i) {
    const DrawnObject& d = lists.objects[i];
    // A code of 0 is written as a space, since "%c" would put a NUL byte into the file.
    std::fprintf(f, "%d,%d,%d,%.6f,%.6f,%.7f,%.7f,%d,%d,%.2f,%s,%c\n", i, d.kind, d.source, d.x, d.y,
                 d.ra, d.dec, d.size1, d.size2, d.magnitude, d.name, d.code ? d.code : ' ');
  }
  std::fclose(f);

  const std::string linesPath = o.out + "_lines.csv";
  f = std::fopen(linesPath.c_str(), "w");
  if (f == nullptr) return 1;
  std::fprintf(f, "list,index,what,x,y,value\n");
  const struct {
    const char* name;
    const std::vector<double>* values;
    int16_t count;
  } kLists[] = {{"grid", &lists.grid, p.gridCount},
                {"constellations", &lists.constellations, p.constellationCount},
                {"horizon", &lists.horizon, p.horizonCount},
                {"milkyway", &lists.milkyWay, p.milkyWayCount}};
  for (const auto& l : kLists) {
    const std::vector<double>& v = *l.values;
    for (int i = 0; i < l.count;) {
      if (const char* marker = MarkerName(v[i])) {
        // A label marker takes the value after it along, so one at index 10 is followed by a row
        // with index 12. The index is the position in the raw list. As the last value of the list,
        // a label marker is written bare.
        const bool label = v[i] <= -1001.0 && v[i] >= -1004.0 && i + 1 < l.count;
        if (label) std::fprintf(f, "%s,%d,%s,,,%.9f\n", l.name, i, marker, v[i + 1]);
        else std::fprintf(f, "%s,%d,%s,,,\n", l.name, i, marker);
        i += label ? 2 : 1;
      } else if (i + 1 < l.count) {
        std::fprintf(f, "%s,%d,point,%.6f,%.6f,\n", l.name, i, v[i], v[i + 1]);
        i += 2;
      } else {
        break;
      }
    }
  }
  std::fclose(f);

  QImage image(o.width, o.height, QImage::Format_RGB32);
  {
    Plot plot(image, halfWidth, halfHeight);
    plot.PointList(lists.milkyWay.data(), p.milkyWayCount, QColor(120, 120, 200), 1.5, false);
    plot.PointList(lists.grid.data(), p.gridCount, QColor(50, 70, 140), 1.0, true);
    plot.PointList(lists.constellations.data(), p.constellationCount, QColor(60, 150, 90), 1.2, false,
                   QColor(220, 200, 80));
    plot.Horizon(lists.horizon.data(), p.horizonCount);
    float nx[88], ny[88];
    ConstellationNamesPosition(p.centreRa, p.centreDec, p.field, p.rotation, p.mirror, nx, ny);
    for (int k = 0; k < 88; ++k) {
      char latin[32], genitive[32], common[32], abbreviation[32];
      ConstellationName(static_cast<int16_t>(k), 1, latin, genitive, common, abbreviation);
      plot.Name(nx[k], ny[k], latin);
    }
    for (int i = 0; i < p.objectCount; ++i) {
      const DrawnObject& d = lists.objects[i];
      // The source decides how size1 and size2 are read: as two axes by DeepSky, as a radius step
      // and a colour index by Star.
      if (d.source == 6 || d.source == 11) plot.DeepSky(d, o.fieldDeg);
      else plot.Star(d);
    }
    if (o.outlines) {
      char names[1024] = {};
      int16_t count = 0, message = 0;
      if (BuildExtendedObjectList(sizeof names, &count, names, &message) != 0) {
        std::fprintf(stderr, "extended objects: message %d\n", message);
        return 1;
      }
      // Room for the 1024 values that ConvertOutlines allows an object; the buffer is used again
      // for each name, and `written` tells how much of it counts.
      std::vector<double> values(1024);
      int drawn = 0;
      // strtok cuts `names` apart in place and remembers its position between calls, so nothing in
      // this loop may start another strtok. ConvertOutlines refuses names holding a '#', which
      // keeps the separator unambiguous.
      for (char* name = std::strtok(names, "#"); name != nullptr; name = std::strtok(nullptr, "#")) {
        int16_t written = 0;
        float labelRa = 0, labelDec = 0;
        double labelX = 0, labelY = 0;
        if (GetExtendedObject(name, 1024, values.data(), &written, &labelRa, &labelDec, &labelX, &labelY,
                              &message) != 0) {
          std::fprintf(stderr, "extended object %s: message %d\n", name, message);
          return 1;
        }
        plot.Outline(values.data(), written);
        ++drawn;
      }
      std::printf("%d extended objects of %d drawn\n", drawn, count);
    }
  }
  const std::string pngPath = o.out + ".png";
  if (!image.save(QString::fromStdString(pngPath), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", pngPath.c_str());
    return 1;
  }
  // `grown` counts true growths here: an attempt that failed without growing a list has already
  // ended the run.
  std::printf("%d stars, %d deep-sky, %d RNGC/IC, grid %d, constellations %d, horizon %d, Milky Way %d values;"
              " lists grown %d times\n", p.starCount, p.deepSkyCount, p.rngcicCount, p.gridCount,
              p.constellationCount, p.horizonCount, p.milkyWayCount, grown);
  std::printf("wrote %s, %s, %s\n", objectsPath.c_str(), linesPath.c_str(), pngPath.c_str());
  return 0;
}

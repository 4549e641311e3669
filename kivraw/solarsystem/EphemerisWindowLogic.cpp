/*
 * Turns the ephemeris window's stored texts, typed entries and list positions into checked values
 * and back, and prints a saved table. No function keeps state between calls, and the print
 * settings are gathered in one place, PrintSettingsFromParams. For a printout the paper size has
 * to be set through ApplyPaperSize before PrintTextFile, which begins the page and measures its
 * height once.
 */
#include "solarsystem/EphemerisWindowLogic.h"

#include <QComboBox>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "helvo.h"
#include "platform/printer/Printer.h"
#include "platform/text/FileText.h"
#include "settings/SettingTables.h"
#include "settings/Util.h"

namespace EphemerisWindowLogic {
namespace {

using Util::ZeroPadTwo;

constexpr double kLastCalendarJd = 5373484.5;  // 10000-01-01 0 h

}  // namespace

QLocale NumberLocale() {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale;
}

std::array<bool, 10> SelectFlags(const QString& text) {
  std::array<bool, 10> ticks{};
  const QStringList pieces = text.split(QLatin1Char(','));
  if (pieces.size() != 10) return ticks;
  // Pieces are compared as they stand, so " 1" or "-1" leaves the body unticked.
  for (int i = 0; i < 10; ++i) ticks[static_cast<size_t>(i)] = pieces[i] == QLatin1String("1");
  return ticks;
}

QString SelectText(const std::array<bool, 10>& ticks) {
  QStringList pieces;
  for (bool t : ticks) pieces << QLatin1String(t ? "1" : "0");
  return pieces.join(QLatin1Char(','));
}

int ColumnWidthTwips(int gridWidthTwips, double fraction) {
  // Under the default rounding mode 1001 x 0.5 = 500.5 gives 500 and 1003 x 0.5 = 501.5 gives 502.
  return static_cast<int>(std::nearbyint(gridWidthTwips * fraction));
}

QString DateLineText(double jd) {
  // Written as a negated range so that NaN, which fails both comparisons, also gives an empty
  // text.
  if (!(jd >= 0 && jd <= kLastCalendarJd)) return QString();
  ChartDate d{};
  JulianDay2Date(jd, 1, &d);
  // The millionth added before the floor keeps a second that falls just short through floating
  // point: 29.9999995 shows 30, not 29.
  return ZeroPadTwo(d.day) + QLatin1Char('/') + ZeroPadTwo(d.month) + QLatin1Char('/') + QString::number(d.year) +
         QLatin1Char(' ') + ZeroPadTwo(d.hour) + QLatin1Char(':') + ZeroPadTwo(d.minute) + QLatin1Char(':') +
         ZeroPadTwo(static_cast<int>(std::floor(d.seconds + 1e-6)));
}

QString JulianDayText(double jd, const QLocale& userLocale) {
  QLocale locale = userLocale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  QString text = locale.toString(jd, 'f', 5);
  const QString point = locale.decimalPoint();
  // Zeros are cut only behind the decimal point and one digit stays: 2451545.00000 becomes
  // 2451545.0 and 2451544.50000 becomes 2451544.5. A text without a point, such as an infinity, is
  // returned whole.
  const qsizetype dot = text.lastIndexOf(point);
  if (dot < 0) return text;
  while (text.size() > dot + point.size() + 1 && text.endsWith(locale.zeroDigit())) text.chop(1);
  return text;
}

double JulianDayOf(int year, int month, int day) {
  ChartDate d{};
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int16_t>(month);
  d.day = static_cast<int16_t>(day);
  return Date2JulianDay(&d);
}

bool IsStepCountText(const QString& text) {
  if (text.isEmpty()) return true;
  if (!Util::IsIntegerText(text)) return false;
  bool ok = false;
  // Read as 64 bits; a number too long even for that clears ok and is refused.
  const qlonglong v = text.toLongLong(&ok);
  return ok && v >= 0 && v <= 31999;
}

int16_t StoredStepCount(const QString& text) {
  if (!Util::IsIntegerText(text)) return 1;
  bool ok = false;
  const int v = text.toInt(&ok);
  // The range test comes before the narrowing cast, so 40000 is stored as 1 instead of wrapping to
  // a negative count.
  return ok && v >= -32768 && v <= 32767 ? static_cast<int16_t>(v) : int16_t{1};
}

int ChosenPosition(const QComboBox* box) {
  const int i = box->currentIndex();
  if (i < 0) return -1;
  // Typing into an editable box leaves currentIndex on the last chosen item, so the text has to
  // match that item too.
  if (box->isEditable() && box->currentText() != box->itemText(i)) return -1;
  return i;
}

int StoredListChoice(int stored, int count) {
  if (stored < -1) return 0;
  // A stored -1 passes through as no choice; 7 among 5 items falls back to 0.
  return stored < count ? stored : 0;
}

QString AsteroidItemText(const QString& name, int32_t number, bool displayNumbers) {
  // The number is filled in first: a name that itself holds a "%1" would otherwise have it
  // replaced by the number.
  if (displayNumbers && !name.isEmpty() && number > 0) return QStringLiteral("(%1) %2").arg(number).arg(name);
  if (name.isEmpty()) return QStringLiteral("(%1)").arg(number);
  return name;
}

AcListing ListAcRecords(const std::vector<AcRecord>& table, bool asteroids, bool displayNumbers, int capacity) {
  AcListing out;
  for (size_t i = 0; i < table.size(); ++i) {
    const AcRecord& r = table[i];
    if (r.inUse != 1 || r.hidden != 0 || r.isAsteroid != (asteroids ? 1 : 0)) continue;
    // Tested after the filter, so overflow means that one more record really matched: three
    // matches with a capacity of 2 set it, exactly two do not.
    if (static_cast<int>(out.texts.size()) >= capacity) {
      out.overflow = true;
      break;
    }
    const QString name = Util::CutAtNul(Util::BytesToText(r.name, 48));
    // Both lists grow together, so the same position in each belongs to the same record.
    out.recordIndices.push_back(static_cast<int32_t>(i + 1));
    out.texts << (asteroids ? AsteroidItemText(name, r.number, displayNumbers) : name);
  }
  return out;
}

PrintSettings PrintSettingsFromParams() {
  PrintSettings s;
  s.paperSize = Param::Int(Param::Paper_size);
  s.portrait = Param::Int(Param::Orientation_ephemeris_portrait) == 1;
  s.fontName = Param::Txt(Param::Ephem_fontname);
  s.fontSize = Param::Sng(Param::Ephem_fontsize);
  s.bold = Param::Int(Param::Ephem_fontbold) == 1;
  s.italic = Param::Int(Param::Ephem_fontitalic) == 1;
  return s;
}

bool ApplyPaperSize(QPrinter& printer, int16_t code) {
  // The page setup's own paper table, so that every paper it offers prints.
  const int id = platform::printer::PageSizeIdOf(code);
  return id >= 0 && printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(id)));
}

bool PrintTextFile(QPrinter& printer, const QString& path, const PrintSettings& settings) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The orientation must be set before the painter begins, as the first page takes its layout
  // then.
  printer.setPageOrientation(settings.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QFont font(settings.fontName);
  font.setPointSizeF(settings.fontSize > 0 ? settings.fontSize : 8);
  font.setBold(settings.bold);
  font.setItalic(settings.italic);
  painter.setFont(font);
  // Measured for the printer, so that line heights are in the same device pixels as the page
  // height below.
  const QFontMetricsF metrics(painter.font(), &printer);
  const double lineHeight = metrics.lineSpacing();
  const double pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
  double y = 0;
  while (!file.atEnd()) {
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    // With a page of 1000 and lines of 300, three lines fit and the fourth starts a new page. The
    // test on y lets a line taller than the page print without a blank page before it.
    if (y + lineHeight > pageHeight && y > 0) {
      if (!printer.newPage()) {
        painter.end();
        return false;
      }
      y = 0;
    }
    const QString line = platform::FileTextOf(bytes);
    // drawText places the baseline, so the ascent is added to keep the top of the line at y.
    painter.drawText(QPointF(0, y + metrics.ascent()), line);
    y += lineHeight;
  }
  return painter.end();
}

}  // namespace EphemerisWindowLogic

// The request texts, labels and checks of the sky survey window.
#include "images/Dss.h"

#include <cmath>
#include <cstdlib>

#include "helvo/helvo_angles.h"
#include "platform/registry/Registry.h"
#include "settings/SettingTables.h"

namespace Dss {

namespace {

// Indexed by `esoSurvey`, as is the list of labels below. The two must keep the same order, and
// the count of 4 is written out where they are used.
const char* const kEsoPairs[] = {"Sky-Survey=DSS1", "Sky-Survey=DSS2-red", "Sky-Survey=DSS2-blue",
                                 "Sky-Survey=DSS2-infrared"};
const char* const kEsoLabels[] = {"/DSS1", "/DSS2-red", "/DSS2-blue", "/DSS2-infrared"};
// Indexed by `stsciSurvey` in step with its labels. A new survey needs a line in both lists and a
// higher count in the calls of `Entry`.
const char* const kStsciPairs[] = {"v=poss2ukstu", "v=poss2ukstu_red", "v=poss2ukstu_blue", "v=poss2ukstu_ir",
                                   "v=dss1",       "v=poss1_red",      "v=poss1_blue",      "v=quickv",
                                   "v=phase2"};
const char* const kStsciLabels[] = {"POSS2-UKSTU",    "POSS2-UKSTU Red", "POSS2-UKSTU Blue",
                                    "POSS2-UKSTU IR", "DSS1",            "PSS1 Red",
                                    "POSS1 Blue",     "Quick-v",         "HST Phase 2"};

// An index outside the list (compared as unsigned) has no entry.
QString Entry(const char* const* list, int count, int16_t index) {
  // The cast turns -1 into 65535, so a single comparison refuses negative indexes as well as those
  // past the end.
  return static_cast<uint16_t>(index) < count ? QString::fromLatin1(list[index]) : QString();
}

QString Joined(int a, int b, int c, const QString& separator) {
  return TwoDigits(a) + separator + TwoDigits(b) + separator + TwoDigits(c);
}

QString EsoRa(const RequestValues& r) { return Joined(r.raH, r.raM, r.raS, QStringLiteral(" ")); }
QString EsoDec(const RequestValues& r) {
  // The minus comes from the flag and not from the degrees, since 0 degrees cannot carry one: 0 30
  // 0 with the flag set becomes "-00 30 00".
  return (r.deNegZero == 1 ? QStringLiteral("-") : QString()) + Joined(r.deD, r.deM, r.deS, QStringLiteral(" "));
}
// In a query string a plus sign stands for a blank, so the parts can go into the address as they
// are.
QString StsciRa(const RequestValues& r) { return Joined(r.raH, r.raM, r.raS, QStringLiteral("+")); }
// A plus sign is put in front only from 1 degree on: 12 3 4 gives "+12+03+04", while 0 30 0 gives
// "00+30+00" without a sign.
QString StsciDec(const RequestValues& r) {
  const QString rest = Joined(r.deD, r.deM, r.deS, QStringLiteral("+"));
  if (r.deNegZero == 1) return QStringLiteral("-") + rest;
  if (r.deD >= 1) return QStringLiteral("+") + rest;
  return rest;
}
QString Equinox(const RequestValues& r) { return r.coosys == 0 ? QStringLiteral("J2000") : QStringLiteral("B1950"); }

// Set by `SetSurveyStore` and null until then, in which case the settings store is used. The
// pointer is not owned here, so the store must live as long as it is set.
platform::registry::Store*& OwnStore() {
  static platform::registry::Store* store = nullptr;
  return store;
}
platform::registry::Store& SurveyStore() { return OwnStore() ? *OwnStore() : Param::SettingsStore(); }

// The fallback is taken when the value is missing, is not a string or is empty, so an emptied
// entry brings the default address back.
QString FromRegistry(const char* name, const char* fallback) {
  const auto value = SurveyStore().QueryValue(platform::registry::Hive::LocalMachine, kSurveyKey, name);
  if (value && value->type == platform::registry::kTypeString && !value->data.empty())
    return QString::fromStdString(value->data);
  return QString::fromLatin1(fallback);
}

}  // namespace

// The minus is put before the padded digits, so -5 gives "-05". Numbers with more than two digits
// are not cut.
QString TwoDigits(int value) {
  const QString digits = QStringLiteral("%1").arg(std::abs(value), 2, 10, QLatin1Char('0'));
  return value < 0 ? QStringLiteral("-") + digits : digits;
}

// Minutes with two decimals and no leading zero: 12 min 45 s gives "12.75" and 0 min 30 s gives
// ".50".
QString FieldValue(int minutes, int seconds) {
  // QString::number is locale-independent: the servers read "." only.
  QString text = QString::number(minutes + seconds / 60.0, 'f', 2);
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  else if (text.startsWith(QLatin1String("-0."))) text.remove(1, 1);
  return text;
}

QString EsoRequestText(const RequestValues& r) {
  QString text = QStringLiteral("ra=") + EsoRa(r) + QStringLiteral("&dec=") + EsoDec(r) + QStringLiteral("&equinox=") +
                 Equinox(r) + QStringLiteral("&x=") + FieldValue(r.fieldXm, r.fieldXs) + QStringLiteral("&y=") +
                 FieldValue(r.fieldYm, r.fieldYs) +
                 (r.format == 0 ? QStringLiteral("&mime-type=download-gif") : QStringLiteral("&mime-type=download-fits"));
  // An index without an entry leaves the survey parameter out, and the rest of the request stays
  // as it is.
  const QString survey = Entry(kEsoPairs, 4, r.esoSurvey);
  if (!survey.isEmpty()) text += QStringLiteral("&") + survey;
  return text;
}

// The height `h` comes from the Y field and the width `w` from the X field, in the reverse order
// of the ESO text.
QString StsciRequestText(const RequestValues& r) {
  return Entry(kStsciPairs, 9, r.stsciSurvey) + QStringLiteral("&r=") + StsciRa(r) + QStringLiteral("&d=") +
         StsciDec(r) + QStringLiteral("&e=") + Equinox(r) + QStringLiteral("&h=") + FieldValue(r.fieldYm, r.fieldYs) +
         QStringLiteral("&w=") + FieldValue(r.fieldXm, r.fieldXs) +
         (r.format == 0 ? QStringLiteral("&f=gif") : QStringLiteral("&f=fits&c=none"));
}

// Server 1 is STScI and any other value means ESO. The title and the address make the same choice.
QString RequestText(const RequestValues& r) { return r.server == 1 ? StsciRequestText(r) : EsoRequestText(r); }

QString EsoLabel(const RequestValues& r) {
  return QStringLiteral("ra=") + EsoRa(r) + QStringLiteral("/de=") + EsoDec(r) + QStringLiteral("/") + Equinox(r) +
         QStringLiteral("/x=") + FieldValue(r.fieldXm, r.fieldXs) + QStringLiteral("/y=") +
         FieldValue(r.fieldYm, r.fieldYs) + Entry(kEsoLabels, 4, r.esoSurvey);
}

QString StsciLabel(const RequestValues& r) {
  return Entry(kStsciLabels, 9, r.stsciSurvey) + QStringLiteral("/ra=") + StsciRa(r) + QStringLiteral("/de=") +
         StsciDec(r) + QStringLiteral("/") + Equinox(r) + QStringLiteral("/h=") + FieldValue(r.fieldYm, r.fieldYs) +
         QStringLiteral("/w=") + FieldValue(r.fieldXm, r.fieldXs);
}

QString ImageTitle(const RequestValues& r) {
  return r.server == 1 ? QStringLiteral("STScI DSS [") + StsciLabel(r) + QStringLiteral("]")
                       : QStringLiteral("ESO DSS [") + EsoLabel(r) + QStringLiteral("]");
}

// The first check that applies decides: 2 outside a field view, 1 when centre or field differ from
// the chart, 4 for a mirrored chart, 3 for a rotated one and 0 when the image can be used. The
// chart's field is turned into minutes to compare, so 1 degree 30 minutes must match 90 minutes.
// Mirrors and rotation count only for format 0; for the other format `FitsAlignment` supplies
// them.
int16_t BackgroundStatus(const RequestValues& r, const ChartState& c) {
  if (c.mapField == 0) return 2;
  if (r.raH != c.raH || r.raM != c.raM || r.raS != c.raS || r.deNegZero != c.deNegZero || r.deD != c.deD ||
      r.deM != c.deM || r.deS != c.deS || r.fieldXm != c.fieldXd * 60 + c.fieldXm || r.fieldXs != c.fieldXs ||
      r.fieldYm != c.fieldYd * 60 + c.fieldYm || r.fieldYs != c.fieldYs)
    return 1;
  if (r.format == 0 && (c.symmetryH == 1 || c.symmetryV != 0)) return 4;
  if (r.format == 0 && c.rotation != 0) return 3;
  return 0;
}

FieldBoxes FieldFromChart(const ChartState& c, int16_t server) {
  // The largest field in arc minutes, 60 for STScI and 40 for ESO. `FieldOverLimit` holds the same
  // limits in degrees, so the two have to change together.
  const double cap = server == 1 ? 60 : 40;
  auto boxes = [cap](int d, int m, int s, QString& minutes, QString& seconds) {
    // 0 degrees 12 minutes 45 seconds become 12.75 and are split into "12" and "45". 1 degree 10
    // minutes become 70, which is cut to the cap and gives "60" and "0" for STScI.
    double value = d * 60.0 + m + s / 60.0;
    if (value > cap) value = cap;
    const double whole = std::floor(value);
    minutes = QString::number(static_cast<int>(whole));
    // Rounded and not truncated, because the division by 60 is not exact and the product may fall
    // just short of the whole second.
    seconds = QString::number(static_cast<int>(std::lround((value - whole) * 60)));
  };
  FieldBoxes out;
  boxes(c.fieldXd, c.fieldXm, c.fieldXs, out.xm, out.xs);
  boxes(c.fieldYd, c.fieldYm, c.fieldYs, out.ym, out.ys);
  return out;
}

bool FieldOverLimit(double widthRad, double heightRad, int16_t server) {
  // Both sides are compared as floats, so the rounding of a field that is exactly at the limit
  // does not make it count as over it.
  const float limit = static_cast<float>(D2R(server == 1 ? 1.0 : 2.0 / 3.0));
  return static_cast<float>(widthRad) > limit || static_cast<float>(heightRad) > limit;
}

// When nothing is to be turned or mirrored the default alignment is returned. Otherwise the
// picture's own angle is taken off the chart's rotation, both given in degrees: 30 less 10 gives
// 20 degrees, returned as 0.349 radians.
Alignment FitsAlignment(const ChartState& c, double crota1) {
  if (c.symmetryV == 0 && c.symmetryH == 0 && c.rotation == 0 && crota1 == 0) return {};
  return {D2R(c.rotation) - D2R(crota1), c.symmetryH, c.symmetryV};
}

QString EsoBaseAddress() { return FromRegistry("EsoAddress", "https://archive.eso.org"); }
QString StsciBaseAddress() { return FromRegistry("StsciAddress", "https://archive.stsci.edu"); }

void SetBaseAddresses(const QString& eso, const QString& stsci) {
  using platform::registry::Value;
  // Both addresses go into one call and are read from the store again at each request, so a change
  // takes effect with the next one.
  SurveyStore().SetValues(platform::registry::Hive::LocalMachine, kSurveyKey,
                                   {Value{"EsoAddress", platform::registry::kTypeString, eso.toStdString()},
                                    Value{"StsciAddress", platform::registry::kTypeString, stsci.toStdString()}});
}

void SetSurveyStore(platform::registry::Store* store) { OwnStore() = store; }

// The STScI address carries the whole request as its query. The ESO address is returned without
// the text of `EsoRequestText`, so the caller has to pass that on separately.
QString RequestAddress(const RequestValues& r) {
  if (r.server == 1) return StsciBaseAddress() + QStringLiteral("/cgi-bin/dss_search?") + StsciRequestText(r);
  return EsoBaseAddress() + QStringLiteral("/dss/dss/image");
}

}  // namespace Dss

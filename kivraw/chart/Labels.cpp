#include "chart/Labels.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "chart/ChartLists.h"
#include "chart/DeepSkyFilter.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "platform/text/cp1252.h"
#include "settings/Util.h"
#include "settings/SettingTables.h"

namespace Info {
namespace {

QString LabelFieldText(const char* field, size_t capacity) {
  const size_t length = strnlen(field, capacity);
  return QString::fromStdString(platform::Cp1252ToUtf8(std::string_view(field, length)));
}

QString Designation(const DrawnObject& o) { return DrawnObjectName(o); }

}  // namespace

QString DrawnObjectName(const DrawnObject& o) {
  if (o.source == SourceUserCatalogue) return Util::UserFieldText(o.name, sizeof o.name);
  return LabelFieldText(o.name, sizeof o.name);
}

namespace {

// The integer value of a text, as the program reads a number: leading
// blanks skipped, an optional sign, digits up to the first other character.
int32_t LeadingInteger(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
    negative = text[i++] == QLatin1Char('-');
  int64_t value = 0;
  for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
    value = value * 10 + (text[i].unicode() - '0');
    if (value > 0x7FFFFFFF) return 0;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

bool InsidePicture(const DrawnObject& o, float width, float height) {
  const float x = Global::PictureX(o.x), y = Global::PictureY(o.y);
  return x >= 0 && x <= width && y >= 0 && y <= height;
}

// The limit that gives the number of labels nearest to Max_labels_value:
// classes are taken in order; the class that passes the target is taken too
// when its excess is smaller than the room left before it.
int LabelLimit(const int* counts, int first, int last, int step) {
  const int target = Param::Int(Param::Max_labels_value);
  int result = first, total = 0;
  for (int k = first;; k += step) {
    const int previous = total;
    total += counts[k];
    if (total > target) {
      if (total - target < target - previous) result = k;
      break;
    }
    if (counts[k] > 0) result = k;
    if (k == last) break;
  }
  return result;
}

}  // namespace

QString ObjectLabelText(const DrawnObject& o) {
  if (o.source == SourceSao) {
    const int32_t number = LeadingInteger(Designation(o).mid(4));
    SaoInfoRecord record{};
    char name[32] = {};
    int16_t message = 0;
    const int16_t result = InfoSao(number, &record, name, &message);
    if (result == -1) return QString();
    if (result == 0) {
      // A damaged information file can hold any number: out of the tables'
      // ranges the star has no constellation or Bayer letter.
      const bool inConstellation = record.constellation >= 0 && record.constellation < 88;
      const bool hasBayer = record.bayer >= 0 && record.bayer < 24;
      QString genitive;
      if (inConstellation) {
        char latin[32] = {}, gen[32] = {}, common[32] = {}, abbreviation[32] = {};
        ConstellationName(record.constellation, StringTableIsEnglish(), latin, gen, common, abbreviation);
        genitive = LabelFieldText(gen, sizeof gen);
      }
      const QString proper = LabelFieldText(name, sizeof name);
      if (!proper.isEmpty()) return proper;
      if (inConstellation) {
        if (hasBayer) {
          char letter[32] = {};
          GreekId(record.bayer, letter);
          const QString greek = LabelFieldText(letter, sizeof letter);
          if (record.bayerComponent >= 0)
            return greek + QLatin1Char(' ') + QString::number(record.bayerComponent) +
                   QLatin1Char(' ') + genitive;
          return greek + QLatin1Char(' ') + genitive;
        }
        // The information file stores 0 for a star without Flamsteed number.
        if (record.flamsteed >= 1) return QString::number(record.flamsteed) + QLatin1Char(' ') + genitive;
      }
    }
    return Designation(o);
  }
  if ((o.source == SourceDeepSky || o.source == SourceRngcIc) && o.code > 0)
    return QStringLiteral("M ") + QString::number(o.code);
  return Designation(o);
}

int16_t StarLabelLimit(float widthTwips, float heightTwips) {
  std::array<int, 26> counts{};
  const Global::ObjectList& list = Global::ChartObjectList();
  for (int i = 0; i < list.count && i < static_cast<int>(list.items.size()); ++i) {
    const DrawnObject& o = list.items[static_cast<size_t>(i)];
    if (o.kind != KindStar || !InsidePicture(o, widthTwips, heightTwips)) continue;
    if (o.size1 >= 1 && o.size1 <= 25) ++counts[static_cast<size_t>(o.size1)];
  }
  return static_cast<int16_t>(LabelLimit(counts.data(), 25, 1, -1));
}

float DeepSkyLabelLimit(float widthTwips, float heightTwips) {
  std::array<int, 31> counts{};
  const Global::ObjectList& list = Global::ChartObjectList();
  const bool filter = Global::DeepSkyKindFilterActive() == 1;
  const bool messierOnly = Param::Int(Param::Deepsky_messier_only) == 1;
  for (int i = 0; i < list.count && i < static_cast<int>(list.items.size()); ++i) {
    const DrawnObject& o = list.items[static_cast<size_t>(i)];
    if (o.kind == KindStar) continue;
    if (filter && IsDeepSkyKindShown(o.kind) == 0) continue;
    if (messierOnly && o.code == 0) continue;
    if (!InsidePicture(o, widthTwips, heightTwips)) continue;
    if (o.magnitude <= -100) {
      ++counts[30];
      continue;
    }
    // The smallest whole number not below the magnitude.
    const double m = std::ceil(static_cast<double>(o.magnitude));
    if (m < 1)
      ++counts[1];
    else if (m > 30)
      ++counts[30];
    else
      ++counts[static_cast<size_t>(m)];
  }
  return static_cast<float>(LabelLimit(counts.data(), 1, 30, 1));
}

}  // namespace Info

namespace Info {

// The module's one state value, for the whole run (Labels.h says what it
// holds).
int16_t& StringTableIsEnglish() {
  static int16_t value = 1;
  return value;
}

}  // namespace Info

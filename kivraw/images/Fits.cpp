/*
 * Finds one keyword's number in a FITS header text by reading it card by card, cutting out the
 * value up to its first space and converting the numeric start of that.
 */
#include "images/Fits.h"

#include <QFile>
#include <QRegularExpression>

#include "settings/System.h"

namespace Fits {

double LeadingNumber(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?)"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch()) return 0;
  QString digits = m.captured(0);
  digits.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
  bool ok = false;
  const double value = digits.toDouble(&ok);
  if (ok) return value;
  // An exponent part that does not convert (too large) leaves the mantissa.
  return m.captured(1).toDouble();
}

int16_t ReadFitsKeyword(const QString& path, const QString& keyword, double& value) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    System::ShowMessageWithText(5063, path, -1);
    return 0;
  }
  const QString wanted = keyword.toLower();
  while (!file.atEnd()) {
    const QByteArray raw = file.readLine();
    if (raw.isEmpty() && file.error() != QFileDevice::NoError) {
      System::ShowMessageWithText(5064, path, -1);
      return 0;
    }
    QString line = QString::fromLatin1(raw);
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.size() < 9) continue;
    QString key = line.left(8);
    while (key.endsWith(QLatin1Char(' '))) key.chop(1);
    // Padding is removed and case ignored, so "CROTA1  " matches "crota1". The first matching card
    // with a usable value wins.
    if (key.toLower() != wanted) continue;
    // Skips the keyword and "= ": from "CROTA1  =   1.5 / angle" the text "1.5" is left for
    // LeadingNumber.
    QString rest = line.mid(10);
    int start = 0;
    while (start < rest.size() && rest.at(start) == QLatin1Char(' ')) ++start;
    rest = rest.mid(start);
    const int space = rest.indexOf(QLatin1Char(' '));
    // A value that ends the line is not taken: a card always pads its value.
    if (space < 0) continue;
    value = LeadingNumber(rest.left(space));
    return -1;
  }
  if (file.error() != QFileDevice::NoError) {
    System::ShowMessageWithText(5064, path, -1);
  }
  return 0;
}

}  // namespace Fits

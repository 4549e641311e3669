#include "planner/PlannerFiles.h"

#include <QFile>
#include <QLocale>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "helvo/helvo_angles.h"
#include "platform/files/WholeFile.h"
#include "platform/text/FileText.h"
#include "platform/text/cp1252.h"
#include "settings/Sexagesimal.h"
#include "settings/System.h"

namespace Planner {

namespace {

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Planning files are read by the library into records whose names are
// Windows-1252; every name written comes from such a record, so the code
// page holds it whole.
QByteArray ToCp1252(const QString& text) {
  return QByteArray::fromStdString(platform::Utf8ToCp1252(text.toStdString()));
}

bool Fails(int step) { return FailWriteStep && FailWriteStep(step); }

}  // namespace

QString CompactNumber(float value) {
  // Rounded to one decimal first, so that 8.44 and 8.4 give the same text.
  const double rounded = QString::number(static_cast<double>(value), 'f', 1).toDouble();
  QString digits;
  if (rounded == std::floor(rounded)) {
    digits = QString::number(static_cast<long long>(std::fabs(rounded)));
  } else {
    digits = QString::number(std::fabs(rounded), 'f', 1);
    if (digits.startsWith(QLatin1String("0."))) digits.remove(0, 1);
  }
  return (rounded < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

QString RightAscensionText(float ra) {
  int16_t h = 0, m = 0;
  double s = 0;
  R2Hms(static_cast<double>(ra), &h, &m, &s);
  const Sexagesimal::Parts p = Sexagesimal::Carry({h, m, static_cast<int>(NearestInt(s))}, 24);
  return TwoDigits(p.units) + QLatin1Char(' ') + TwoDigits(p.minutes) + QLatin1Char(' ') + TwoDigits(p.seconds);
}

QString DeclinationText(float dec) {
  int16_t d = 0, m = 0;
  double s = 0;
  // Single precision leaves noise far below a milliarcsecond that would turn
  // an exact -0.5 degrees into 29' 59.99998"; it is rounded off first.
  const double degrees = std::round(R2D(static_cast<double>(dec)) * 3.6e6) / 3.6e6;
  const bool minusZero = D2Dms(degrees, 0, &d, &m, &s) == 1;
  // A tie to the even second; 60 is written as 59, never carried, so that the
  // degrees and minutes (and a minus zero's sign) stay those of the value.
  const int seconds = Sexagesimal::ClampSeconds(static_cast<int>(std::nearbyint(s)));
  const bool negative = d < 0 || minusZero;
  return QString(negative ? QLatin1Char('-') : QLatin1Char('+')) + TwoDigits(std::abs(d)) + QLatin1Char(' ') +
         TwoDigits(m) + QLatin1Char(' ') + TwoDigits(seconds);
}

QString PlanningLine(const PlannerEntry& entry) {
  const QString keyword = PlanningKeyword(entry.kind);
  if (keyword.isEmpty()) return {};
  const QString sep = QStringLiteral(", ");
  const QString magnitude = HasMagnitude(entry) ? CompactNumber(entry.magnitude) : QStringLiteral("?");
  QString size;
  if (entry.kind == 11) size = HasSize(entry) ? CompactNumber(entry.size) : QStringLiteral("0");
  else size = HasSize(entry) ? CompactNumber(entry.size) + QStringLiteral(" 0 -1") : QStringLiteral("0 0 -1");
  // The reader has no escape for a quote inside the name.
  QString name = EntryName(entry);
  name.replace(QLatin1Char('"'), QLatin1Char('\''));
  return keyword + sep + RightAscensionText(entry.ra) + sep + DeclinationText(entry.dec) + sep + magnitude + sep +
         size + sep + QLatin1Char('"') + name + QLatin1Char('"');
}

QByteArray PlanningFileBytes(const PlannerResultsRecord& results) {
  QByteArray bytes;
  for (int32_t i = 0; i < results.count; ++i) {
    const QString line = PlanningLine(results.entries[static_cast<size_t>(i)]);
    if (line.isEmpty()) continue;
    bytes += ToCp1252(line);
    bytes += "\r\n";
  }
  return bytes;
}

QByteArray TextFileBytes(const std::vector<QStringList>& rows, bool deepSky) {
  static const std::vector<int> kDeepSky = {12, 20, 5, 6, 6, 7};
  static const std::vector<int> kSolarSystem = {12, 20, 5, 6, 7};
  const std::vector<int>& widths = deepSky ? kDeepSky : kSolarSystem;
  QStringList lines;
  for (size_t r = 0; r < rows.size(); ++r) {
    QStringList cells;
    for (size_t c = 0; c < widths.size(); ++c) {
      const QString text = static_cast<int>(c) < rows[r].size() ? rows[r][static_cast<int>(c)] : QString();
      cells << text.rightJustified(widths[c], QLatin1Char(' '));
    }
    lines << cells.join(QStringLiteral("  "));
    if (r == 0) lines << QString(66, QLatin1Char('-'));
  }
  return platform::FileLinesBytes(lines);
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes) { return WriteFileSafely(path, bytes, nullptr); }

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* reason) {
  const std::filesystem::path file(QFile::encodeName(path).toStdString());
  platform::WholeFile out(file);
  const auto fail = [&] {
    if (reason) *reason = out.Failure().error != 0 ? platform::WriteFailureReason(out.Failure(), file) : QString();
    return false;
  };
  if (Fails(1) || !out.Open()) return fail();
  // A device that refuses every byte, as a full disc does.
  if (Fails(2)) out.UseSystemWrite([](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  if (!out.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) || !out.Complete())
    return fail();
  if (Fails(3)) return fail();
  return out.Commit() || fail();
}

void TellFileNotWritten(const QString& path, bool existedBefore, const QString& reason) {
  System::ShowMessageWithText(existedBefore ? kFileNotWrittenMessage : kNewFileNotWrittenMessage,
                              reason.isEmpty() ? path : path + QStringLiteral("\r\n") + reason, 0);
}

}  // namespace Planner

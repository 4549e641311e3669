#include "platform/text/FileText.h"

#include <string>

#include "platform/text/cp1252.h"

namespace platform {

QByteArray FileTextBytes(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return QByteArray::fromStdString(EncodeFileText(std::string_view(utf8.constData(), utf8.size())));
}

QByteArray FileLinesBytes(const QStringList& lines) {
  QList<QByteArray> utf8, encoded;
  bool allWindows1252 = true;
  for (const QString& line : lines) {
    utf8 << line.toUtf8();
    encoded << FileTextBytes(line);
    // Kept in UTF-8 by the rule: a letter the code page lacks.
    if (encoded.last() == utf8.last() && IsUtf8BeyondAscii(std::string_view(utf8.last().constData(), utf8.last().size())))
      allWindows1252 = false;
  }
  QByteArray out;
  for (const QByteArray& line : allWindows1252 ? encoded : utf8) out += line + "\r\n";
  return out;
}

QString FileTextOf(QByteArrayView bytes) {
  const std::string utf8 = DecodeFileText(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace platform

#include "platform/text/FileText.h"

#include <QStringDecoder>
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
  // QString::fromUtf8 drops a leading U+FEFF as the encoding's mark; in a
  // field or a path it is a character like any other, and kept.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QByteArray WithoutUtf8Mark(const QByteArray& file) {
  return file.startsWith("\xEF\xBB\xBF") ? file.mid(3) : file;
}

}  // namespace platform

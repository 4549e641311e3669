#include "platform/text/FileText.h"

#include <string>

#include "platform/text/cp1252.h"

namespace platform {

QByteArray FileTextBytes(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return QByteArray::fromStdString(EncodeFileText(std::string_view(utf8.constData(), utf8.size())));
}

QString FileTextOf(QByteArrayView bytes) {
  const std::string utf8 = DecodeFileText(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace platform

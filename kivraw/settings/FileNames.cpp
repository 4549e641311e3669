#include "settings/FileNames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace FileNames {

QString WithFilterExtension(const QString& path, const QString& filter) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
  // A name ending in a dot, or a hidden file's leading dot alone, has no
  // extension either; any other dot in the name is the user's extension.
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot > 0 && dot < name.size() - 1) return path;
  static const QRegularExpression kPattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
  const QRegularExpressionMatch m = kPattern.match(filter);
  if (!m.hasMatch()) return path;
  QString out = path;
  if (out.endsWith(QLatin1Char('.'))) out.chop(1);
  return out + QLatin1Char('.') + m.captured(1);
}

}  // namespace FileNames

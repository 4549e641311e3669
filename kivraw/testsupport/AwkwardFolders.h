// Folder names that a path's encoding, a library's name rules or a fixed
// field could misread: the rows of every test that the program reads its
// files whatever the folders holding them are called.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <vector>

#include "ShortTemporaryFolder.h"

namespace testsupport {

struct AwkwardFolder {
  const char* name;       // what is special
  QStringList components;  // nested folders under a test's temporary folder
};

inline const std::vector<AwkwardFolder>& AwkwardFolders() {
  static const std::vector<AwkwardFolder> rows = {
      {"plain", {QStringLiteral("charts")}},
      {"accented letter (two UTF-8 bytes, one Windows-1252 byte)", {QString::fromUtf8("Téléchargements")}},
      {"Cyrillic (no Windows-1252 byte)", {QString::fromUtf8("Звёзды")}},
      {"CJK", {QString::fromUtf8("星図")}},
      {"\".Z\" inside a name", {QStringLiteral("M.Zeller")}},
      {"space", {QStringLiteral("My Charts")}},
      {"hash", {QStringLiteral("#1")}},
      {"percent", {QStringLiteral("100%")}},
      {"bracket", {QStringLiteral("[set]")}},
      {"parenthesis", {QStringLiteral("(copy)")}},
      {"300-byte path",
       {QString(100, QLatin1Char('a')), QString::fromUtf8("é").repeated(50), QString(100, QLatin1Char('c'))}},
  };
  return rows;
}

// The template of a QTemporaryDir whose path is as short as the system
// allows (kivratest::ShortTemporaryFolder). A test that builds paths of an
// exact length, or finds a path in a record's 128-byte field, makes its
// folders there, so that its outcome never rests on TMPDIR's length.
inline QString ShortTemporaryTemplate() {
  return QFile::decodeName(kivratest::ShortTemporaryFolder().c_str()) + QStringLiteral("/kivra-XXXXXX");
}

// A path of exactly `bytes` bytes (as QFile::encodeName spells it) below
// `base` and ended by `last` (empty, or "/name"): folders named with
// `letter`, none longer than 200 bytes (a name may have 255), and 'x' for
// the bytes a letter cannot fill. Nothing is made on disk.
inline QString PathOfBytes(const QString& base, int bytes, const QString& letter, const QString& last = QString()) {
  const auto size = [](const QString& path) { return static_cast<int>(QFile::encodeName(path).size()); };
  const int letterBytes = size(letter);
  QString path = base;
  while (bytes - size(path) - size(last) > 201) {
    QString part = QStringLiteral("/");
    while (size(part) + letterBytes <= 200) part += letter;
    path += part;
  }
  QString part = QStringLiteral("/");
  while (size(path) + size(part) + letterBytes + size(last) <= bytes) part += letter;
  while (size(path) + size(part) + size(last) < bytes) part += QLatin1Char('x');
  return path + part + last;
}

// Makes the row's folders under `base`; the new folder's path, or an empty
// text when it cannot be made.
inline QString MakeAwkwardFolder(const QString& base, const AwkwardFolder& row) {
  QString path = base;
  for (const QString& part : row.components) path += QLatin1Char('/') + part;
  return QDir().mkpath(path) ? path : QString();
}

// Copies the named files of `from` into `to`; false when one fails.
inline bool CopyFiles(const QString& from, const QString& to, const QStringList& names) {
  for (const QString& name : names)
    if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) return false;
  return true;
}

}  // namespace testsupport

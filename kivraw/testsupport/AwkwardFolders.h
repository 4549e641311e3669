// Folder names that a path's encoding, a library's name rules or a fixed
// field could misread: the rows of every test that the program reads its
// files whatever the folders holding them are called.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

struct AwkwardFolder {
  const char* name;       // what is special
  QStringList components;  // nested folders under a test's temporary folder
  bool longerThanAField;   // the whole path outgrows a 128-byte record field
};

inline const std::vector<AwkwardFolder>& AwkwardFolders() {
  static const std::vector<AwkwardFolder> rows = {
      {"plain", {QStringLiteral("charts")}, false},
      {"accented letter (two UTF-8 bytes, one Windows-1252 byte)", {QString::fromUtf8("Téléchargements")}, false},
      {"Cyrillic (no Windows-1252 byte)", {QString::fromUtf8("Звёзды")}, false},
      {"CJK", {QString::fromUtf8("星図")}, false},
      {"\".Z\" inside a name", {QStringLiteral("M.Zeller")}, false},
      {"space", {QStringLiteral("My Charts")}, false},
      {"hash", {QStringLiteral("#1")}, false},
      {"percent", {QStringLiteral("100%")}, false},
      {"bracket", {QStringLiteral("[set]")}, false},
      {"parenthesis", {QStringLiteral("(copy)")}, false},
      {"300-byte path",
       {QString(100, QLatin1Char('a')), QString::fromUtf8("é").repeated(50), QString(100, QLatin1Char('c'))},
       true},
  };
  return rows;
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

// The rule of cp1252.h for every text file the program writes and reads,
// with Qt's texts: what a user chose or typed comes back from the file as it
// was, and files of earlier versions (Windows-1252 or UTF-8) read right.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace platform {

// The bytes a text file holds for `text`: Windows-1252 when it holds the
// text whole, otherwise UTF-8 (EncodeFileText).
QByteArray FileTextBytes(const QString& text);

// The bytes of a text file that other programs open as a whole (a table
// saved for an editor or a spreadsheet): every line in Windows-1252 when it
// holds them all whole, otherwise every line in UTF-8, so that an editor
// finds one encoding in the file; each line followed by CR LF. Each line
// reads back through FileTextOf.
QByteArray FileLinesBytes(const QStringList& lines);

// The text of a field or line read from a text file (DecodeFileText). Paths
// written as the file system's bytes (QFile::encodeName) read back through
// it too, a leading U+FEFF included, and so do those of files written in
// Windows-1252.
QString FileTextOf(QByteArrayView bytes);

// A file's bytes without the UTF-8 mark an editor may put before its first
// line ("UTF-8 with BOM"). FileTextOf keeps a U+FEFF it reads, as a
// character of a field or a path: a reader of a whole file drops the mark
// first.
QByteArray WithoutUtf8Mark(const QByteArray& file);

}  // namespace platform

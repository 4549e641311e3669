// The rule of cp1252.h for every text file the program writes and reads,
// with Qt's texts: what a user chose or typed comes back from the file as it
// was, and files of earlier versions (Windows-1252 or UTF-8) read right.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// The bytes a text file holds for `text`: Windows-1252 when it holds the
// text whole, otherwise UTF-8 (EncodeFileText).
QByteArray FileTextBytes(const QString& text);

// The text of a field or line read from a text file (DecodeFileText). Paths
// written as the file system's bytes (QFile::encodeName) read back through
// it too, and so do those of files written in Windows-1252.
QString FileTextOf(QByteArrayView bytes);

}  // namespace platform

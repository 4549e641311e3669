// The QT_QPA_PLATFORM value of Qt's offscreen platform with a screen of a
// given size and logical resolution, for the window tests of the program and
// of Reset.
//
// Qt takes the variable as Latin-1 text and splits it at ':' and ';', so the
// screen's description cannot come from a file under TMPDIR, whose path may
// hold any letter or sign (a "Téléchargements" folder reached Qt as
// "TÃ©lÃ©chargements" and no window test could start). It lives in an
// anonymous memory file, which this process (and a child, which inherits the
// descriptor) opens as /proc/self/fd/N: a name of ASCII letters and digits
// only. The file stays open for the rest of the run, as Qt reads it each
// time a QGuiApplication is made.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>

namespace testsupport {

// "offscreen:configfile=/proc/self/fd/N" describing one screen named
// "desk" at (0, 0); plain "offscreen" when the memory file cannot be made.
inline QByteArray OffscreenPlatformWithScreen(int width, int height, const QByteArray& logicalDpi) {
  const QByteArray json = "{\"screens\": [{\"name\": \"desk\", \"x\": 0, \"y\": 0, \"width\": " +
                          QByteArray::number(width) + ", \"height\": " + QByteArray::number(height) +
                          ", \"logicalDpi\": " + logicalDpi + ", \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
  const int fd = memfd_create("kivra-offscreen-screen", 0);
  if (fd < 0) return "offscreen";
  if (write(fd, json.constData(), static_cast<size_t>(json.size())) != json.size()) {
    close(fd);
    return "offscreen";
  }
  return "offscreen:configfile=/proc/self/fd/" + QByteArray::number(fd);
}

}  // namespace testsupport

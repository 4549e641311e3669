// Makes a font family fontconfig's sans-serif for the window tests, so that
// the machine's own configuration does not decide which font the windows
// are laid out in: Debian's sans-serif is DejaVu Sans, or Noto Sans as soon
// as fonts-noto-core is installed (the desktops bring it, KDE Plasma uses
// it), and a user may choose another.
//
// The configuration is the system's (/etc/fonts/fonts.conf) with the family
// put before everything the system and the user prefer for sans-serif, for
// the default family Qt asks for ("Sans Serif"), and for any family the
// machine lacks. Fontconfig reads it through FONTCONFIG_FILE, which a child
// process inherits; it follows a link to the file, so the file must have a
// name (an anonymous memory file's does not open).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// The fontconfig file that makes `family` the sans-serif, and the stand-in
// for each of `standsFor`: a family a window asks for by name that the
// machine may lack, and which the system's rules would otherwise give a
// twin of its own metrics where one is installed (Liberation Sans for Arial).
inline QByteArray SansSerifConfiguration(const QByteArray& family, const QList<QByteArray>& standsFor = {}) {
  const QByteArray prefer = "<prefer><family>" + family + "</family></prefer>";
  QByteArray conf =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n";
  for (const QByteArray& asked : standsFor) {
    conf += "  <match target=\"pattern\">\n"
            "    <test qual=\"any\" name=\"family\"><string>" + asked + "</string></test>\n"
            "    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" + family + "</string></edit>\n"
            "  </match>\n";
  }
  conf +=
      // A family the machine lacks falls back on sans-serif, as the
      // system's 49-sansserif.conf has it, but before the system's rules.
      "  <match target=\"pattern\">\n"
      "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>sans-serif</string></test>\n"
      "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>serif</string></test>\n"
      "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>monospace</string></test>\n"
      "    <edit name=\"family\" mode=\"append_last\"><string>sans-serif</string></edit>\n"
      "  </match>\n";
  for (const char* generic : {"sans-serif", "sans", "Sans Serif"})
    conf += "  <alias binding=\"same\"><family>" + QByteArray(generic) + "</family>" + prefer + "</alias>\n";
  conf += "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n</fontconfig>\n";
  return conf;
}

// Writes the configuration of `family` (standing in for `standsFor`) into
// `dir`: the file's path, for FONTCONFIG_FILE; empty when it cannot be
// written. Keep `dir` as long as a program reads it.
inline QString WriteSansSerif(const QByteArray& family, const QTemporaryDir& dir,
                              const QList<QByteArray>& standsFor = {}) {
  if (!dir.isValid()) return {};
  QFile file(dir.filePath(QStringLiteral("fonts.conf")));
  const QByteArray conf = SansSerifConfiguration(family, standsFor);
  if (!file.open(QIODevice::WriteOnly) || file.write(conf) != conf.size() || !file.flush()) return {};
  return file.fileName();
}

// Writes the configuration of `family` into `dir` and points FONTCONFIG_FILE
// at it; call before the first QGuiApplication, and keep `dir` for the run.
// False when the file cannot be written.
inline bool UseSansSerif(const QByteArray& family, const QTemporaryDir& dir) {
  const QString file = WriteSansSerif(family, dir);
  return !file.isEmpty() && qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
}

}  // namespace testsupport

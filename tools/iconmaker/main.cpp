// iconmaker FOLDER: writes every drawn picture of the main window (lamps,
// Moon phases, text-buffer buttons) as a PNG file into FOLDER, and the
// resource list icons.qrc beside them, which also lists the SVG drawings of
// the toolbars that FOLDER holds.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "mainwindow/Icons.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("usage: iconmaker FOLDER\n", stderr);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/icons\">\n");
  for (const auto& [name, image] : Icons::DrawAll()) {
    if (!image.save(folder.filePath(name))) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
      return 1;
    }
    qrc += QStringLiteral("    <file alias=\"%1\">icons/%1</file>\n").arg(name);
  }
  const QStringList drawings = folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
  for (const QString& name : drawings) {
    qrc += QStringLiteral("    <file alias=\"%1\">icons/%1</file>\n").arg(name);
  }
  qrc += QStringLiteral("  </qresource>\n</RCC>\n");
  QFile list(folder.filePath(QStringLiteral("../icons.qrc")));
  if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  list.write(qrc.toUtf8());
  return 0;
}

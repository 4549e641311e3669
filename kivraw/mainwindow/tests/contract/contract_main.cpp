// Entry point of the window contract test: the offscreen screen is a
// 1600 x 1000 desktop whose logical resolution is KIVRA_TEST_DPI (96 by
// default; 120 is the 125 % text scale) or --kivra-dpi=N, set before the
// QApplication exists. The tests under a real window manager run under the
// one KIVRA_WINDOW_MANAGER or --kivra-window-manager=NAME names (openbox,
// mutter or xfwm4; openbox by default). --kivra-sans-serif=FAMILY (or
// KIVRA_TEST_SANS_SERIF) lays the windows out in that family, whatever the
// machine's sans-serif is; a row under a family the machine does not have
// fails. --kivra-rows=FIRST-LAST/COUNT (or KIVRA_TEST_ROWS) runs a part of
// the rows of a table test under a window manager (WindowManagerFixture.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <optional>

#include "platform/testsupport/OffscreenScreen.h"
#include "platform/testsupport/SansSerif.h"
#include "testsupport/QtSettingsFolder.h"

int main(int argc, char** argv) {
  // Into the environment, where the run inside the X server finds it too.
  QByteArray sansSerif = qgetenv("KIVRA_TEST_SANS_SERIF");
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg.startsWith("--kivra-window-manager=")) qputenv("KIVRA_WINDOW_MANAGER", arg.mid(23));
    if (arg.startsWith("--kivra-sans-serif=")) sansSerif = arg.mid(19);
    if (arg.startsWith("--kivra-rows=")) qputenv("KIVRA_TEST_ROWS", arg.mid(13));
  }
  if (!sansSerif.isEmpty()) qputenv("KIVRA_TEST_SANS_SERIF", sansSerif);
  // The fontconfig file lives as long as the run, and the processes it starts.
  std::optional<QTemporaryDir> fonts;
  if (!sansSerif.isEmpty() && !testsupport::UseSansSerif(sansSerif, fonts.emplace())) {
    std::fprintf(stderr, "no fontconfig file for %s under %s\n", sansSerif.constData(), qPrintable(fonts->path()));
    return 1;
  }
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    QByteArray dpi = qEnvironmentVariableIsEmpty("KIVRA_TEST_DPI") ? QByteArray("96") : qgetenv("KIVRA_TEST_DPI");
    // "--kivra-dpi=120" on the command line (as CTest runs it) wins.
    for (int i = 1; i < argc; ++i) {
      const QByteArray arg(argv[i]);
      if (arg.startsWith("--kivra-dpi=")) dpi = arg.mid(12);
    }
    qputenv("QT_QPA_PLATFORM", testsupport::OffscreenPlatformWithScreen(1600, 1000, dpi));
  }
  QApplication app(argc, argv);
  // Fontconfig falls back on another family without a word: every row
  // fails (not skipped) when the windows are not laid out in the one asked for.
  if (const QString inUse = QFontInfo(QApplication::font()).family();
      !sansSerif.isEmpty() && inUse != QString::fromUtf8(sansSerif)) {
    std::fprintf(stderr, "the windows are laid out in %s, not %s: is it installed (fonts-noto-core, fonts-dejavu-core, "
                 "fonts-liberation2)?\n", qPrintable(inUse), sansSerif.constData());
    return 1;
  }
  // Another program for the tests under a window manager: one plain window,
  // its X window's number on the output, until it is ended.
  if (qEnvironmentVariableIsSet("KIVRA_FRAMED_OTHER_PROGRAM")) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("another program"));
    window.setGeometry(1300, 700, 240, 160);
    window.show();
    std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    return app.exec();
  }
  // Not for the other program above, which is ended by a signal and would
  // leave its folder.
  const QTemporaryDir qtSettings;
  testsupport::KeepQtSettingsIn(qtSettings);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The start of the X server and openbox for the tests under a window
// manager: a failed start is told with what the window manager printed and
// how it stood, and tried once more on a fresh server.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#if __has_include(<xcb/xcb.h>) && defined(KIVRA_LINKS_XCB)
#define KIVRA_TEST_HAS_XCB 1
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#include "FramedDisplay.h"

namespace {

// A window manager stood in for by a shell script, run with a marker file's
// path as its argument; `openbox` when the script starts the real one.
struct StartCase {
  const char* name;
  const char* script;
  int limitMs;          // for openbox to manage the screen
  bool up;              // whether the display comes up
  int failedStarts;     // the starts told in Failures()
  QStringList told;     // what Failures() says, each somewhere
};

// The first start ends as openbox does when it cannot reach the server,
// after leaving a mark on that server's root window; the second start must
// find a server without the mark, and runs openbox.
constexpr char kEndsOnceThenRuns[] = R"(
if [ ! -e "$1" ]; then
  touch "$1"
  xprop -root -f KIVRA_FIRST_START 8s -set KIVRA_FIRST_START here
  echo "Openbox-Message: Failed to open the display from the DISPLAY environment variable."
  exit 3
fi
if xprop -root KIVRA_FIRST_START | grep -q here; then
  echo "started again on the same server"
  exit 4
fi
exec openbox --sm-disable
)";

constexpr char kEndsEveryTime[] = R"(
echo "Openbox-Message: A window manager is already running on screen 0"
exit 1
)";

constexpr char kNeverManages[] = R"(
echo "waiting for a session"
exec sleep 600
)";

TEST(FramedDisplay, AFailedStartIsToldAndTriedOnceMoreOnAFreshServer) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen->logicalDotsPerInch() != 96 || screen->devicePixelRatio() != 1.0)
    GTEST_SKIP() << "run at the ordinary resolution only";
  for (const char* program : {"Xvfb", "openbox", "xprop"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
      GTEST_SKIP() << "needs Xvfb, openbox and xprop";
  }
  const StartCase kCases[] = {
      {"openbox ends at its first start", kEndsOnceThenRuns, 90000, true, 1,
       {QStringLiteral("Start 1 on display :"), QStringLiteral("openbox ended before it managed the screen"),
        QStringLiteral("openbox ended with exit code 3"), QStringLiteral("Failed to open the display"),
        QStringLiteral("the X server is still running")}},
      {"openbox ends at every start", kEndsEveryTime, 90000, false, 2,
       {QStringLiteral("Start 1 on display :"), QStringLiteral("Start 2 on display :"),
        QStringLiteral("openbox ended with exit code 1"), QStringLiteral("A window manager is already running")}},
      // Waits out the short limit twice.
      {"openbox never manages the screen", kNeverManages, 3000, false, 2,
       {QStringLiteral("openbox did not manage the screen within 3 s"), QStringLiteral("openbox is still running (pid "),
        QStringLiteral("waiting for a session")}},
  };
  for (const StartCase& c : kCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.filePath(QStringLiteral("wm.sh")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(c.script);
    script.close();
    contracttest::WindowManagedDisplay display;
    display.SetWindowManager(
        {QStringLiteral("openbox"), QStringLiteral("/bin/sh"), {script.fileName(), dir.filePath(QStringLiteral("started"))}});
    const bool up = display.Start(c.limitMs);
    const QString failures = display.Failures();
    EXPECT_EQ(up, c.up) << failures.toStdString();
    const QRegularExpression start(QStringLiteral("^Start \\d"), QRegularExpression::MultilineOption);
    EXPECT_EQ(failures.count(start), c.failedStarts) << failures.toStdString();
    for (const QString& part : c.told) {
      EXPECT_TRUE(failures.contains(part)) << part.toStdString() << " in:\n" << failures.toStdString();
    }
    if (up) {
      EXPECT_TRUE(display.Report().contains(QStringLiteral("openbox is still running"))) << display.Report().toStdString();
#ifdef KIVRA_TEST_HAS_XCB
      // A key the tests type is never repeated by the server, however late
      // a loaded machine sends its release.
      const QByteArray name = display.Environment().value(QStringLiteral("DISPLAY")).toLocal8Bit();
      xcb_connection_t* x = xcb_connect(name.constData(), nullptr);
      ASSERT_EQ(xcb_connection_has_error(x), 0) << name.constData();
      xcb_get_keyboard_control_reply_t* control =
          xcb_get_keyboard_control_reply(x, xcb_get_keyboard_control(x), nullptr);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->global_auto_repeat, XCB_AUTO_REPEAT_MODE_OFF) << "the server repeats a key held down";
      std::free(control);
      xcb_disconnect(x);
#endif
    }
  }
}

}  // namespace

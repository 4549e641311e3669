// The tool windows under a real window manager: every one above the main
// window after a click on the chart, down and back with it, back on its own
// command, and the modal windows of the main window above every other window
// of the program.
#include <gtest/gtest.h>

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "asteroids/ToolAC.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/System.h"

#include "WindowManagerFixture.h"

namespace {

using namespace contracttest;

// Where what the tests read of the X server (framed::Stacking and the
// others, read in the test process) disagrees with xprop's and xdotool's
// reading of the same windows, for a look at the moments the window
// manager has settled: empty when they agree. The tests' waits rest on
// those readings, and a reading that came back empty would let a wait for
// "no window above the box" pass. The two readings are not made at one
// instant, so they are asked again until they agree, for a while.
QString DisagreementsOnce(const QList<QPointer<QWidget>>& windows) {
  const auto run = [](const QString& program, const QStringList& arguments) {
    return framed::Run(program, arguments, QProcessEnvironment::systemEnvironment());
  };
  const auto ids = [](const QByteArray& text) {
    std::vector<WId> list;
    const int hash = text.indexOf('#');
    if (hash >= 0)
      for (const QByteArray& id : text.mid(hash + 1).split(',')) list.push_back(id.trimmed().toULongLong(nullptr, 16));
    return list;
  };
  QStringList wrong;
  const std::vector<WId> stacking = ids(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
  if (stacking.empty() || framed::Stacking() != stacking) wrong << QStringLiteral("the stacking");
  const std::vector<WId> active = ids(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}));
  if (framed::ActiveWindow() != (active.empty() ? 0 : active.front())) wrong << QStringLiteral("the active window");
  // xdotool tells no window (and fails) for the focus on none or on the
  // pointer's root.
  const WId focus = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULongLong();
  const WId ours = framed::KeyboardFocus();
  if ((ours > 1 ? ours : 0) != focus) wrong << QStringLiteral("the keyboard focus");
  for (const QPointer<QWidget>& w : windows) {
    if (!w) continue;
    const QByteArray text = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()),
                                                          QStringLiteral("WM_STATE"), QStringLiteral("_NET_WM_STATE")});
    if (framed::NormalState(w->winId()) != text.contains("window state: Normal"))
      wrong << w->windowTitle() + QStringLiteral(": WM_STATE");
    QByteArrayList states;
    const int line = text.indexOf("_NET_WM_STATE(ATOM) = ");
    if (line >= 0)
      for (const QByteArray& name : text.mid(line + 22).split('\n').front().split(','))
        if (!name.trimmed().isEmpty()) states << name.trimmed();
    QByteArrayList ours = framed::NetStates(w->winId());
    std::sort(states.begin(), states.end());
    std::sort(ours.begin(), ours.end());
    if (ours != states) wrong << w->windowTitle() + QStringLiteral(": _NET_WM_STATE");
  }
  return wrong.join(QStringLiteral("; "));
}

std::string DisagreementsWithXprop(const QList<QPointer<QWidget>>& windows) {
  QString wrong;
  (void)framed::WaitUntil([&] { return (wrong = DisagreementsOnce(windows)).isEmpty(); }, framed::kAnswerMs);
  return wrong.toStdString();
}

TEST_F(UnderAWindowManager, EveryToolWindowStaysAboveTheMainWindowAfterAClickOnTheChart) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    GuardAgainstStrayModals();
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    ASSERT_NO_FATAL_FAILURE(OpenEveryToolWindow(
        [&] { EXPECT_EQ(BehindAfterAClick().toStdString(), "") << "behind the main window"; }));
    EXPECT_EQ(BehindAfterAClick().toStdString(), "") << "behind the main window";

    QWidget* ephemeris = nullptr;
    for (const QPointer<QWidget>& w : OpenWindows()) {
      if (w->objectName() == QLatin1String("fmEphemeris")) ephemeris = w;
    }
    ASSERT_NE(ephemeris, nullptr) << "the Ephemeris window is not open";
    const QList<QPointer<QWidget>> tools = OpenWindows();

    // The main window minimised takes every tool window down with it, and
    // brings them back when it comes back.
    const auto missing = [&] {
      QStringList titles;
      for (const QPointer<QWidget>& w : tools) {
        if (w && !framed::ManagedAndShown(w->winId())) titles << w->windowTitle();
      }
      if (!framed::ManagedAndShown(main_->winId())) titles << main_->windowTitle();
      return titles.join(QStringLiteral("; "));
    };
    framed::Step(QStringLiteral("the main window minimised and back"));
    framed::Xdotool({QStringLiteral("windowminimize"), QString::number(main_->winId())});
    ASSERT_TRUE(framed::WaitUntil([&] { return main_->isMinimized(); }, framed::kAnswerMs))
        << framed::WindowManagerName().toStdString() << " did not minimise the main window within " << framed::kAnswerMs / 1000 << " s";
    const auto shown = [&] {
      QStringList titles;
      for (const QPointer<QWidget>& w : tools) {
        if (w && w->isVisible() && !framed::HiddenByTheWindowManager(w->winId())) titles << w->windowTitle();
      }
      return titles.join(QStringLiteral("; "));
    };
    ASSERT_TRUE(framed::WaitUntil([&] { return shown().isEmpty(); }, framed::kAnswerMs))
        << "still shown with the main window minimised: " << shown().toStdString();
    QList<QPointer<QWidget>> everyWindow = tools;
    everyWindow << main_.get();
    EXPECT_EQ(DisagreementsWithXprop(everyWindow), "") << "the main window minimised";
    framed::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
    ASSERT_TRUE(framed::WaitUntil([&] { return !main_->isMinimized() && main_->isVisible(); }, framed::kAnswerMs))
        << "the main window did not come back within " << framed::kAnswerMs / 1000 << " s";
    ASSERT_TRUE(framed::WaitUntil([&] { return missing().isEmpty(); }, framed::kAnswerMs))
        << "not back with the main window: " << missing().toStdString();

    // A minimised tool window comes back on its own command: shown, active
    // and in front of the main window. Minimising it is the window manager's
    // own affair (openbox takes the main window and the other tools with it).
    framed::Step(QStringLiteral("the Ephemeris window minimised and back on its command"));
    framed::Xdotool({QStringLiteral("windowminimize"), QString::number(ephemeris->winId())});
    if (framed::WindowManagerName() == QLatin1String("mutter")) {
      // mutter minimises no window that is transient for another (it offers
      // no minimise action for one, _NET_WM_ALLOWED_ACTIONS): a dialog goes
      // down only with the window it belongs to, a plain Qt dialog with a
      // parent alike. The request is refused, and the Ephemeris window stays
      // on the screen; its command still brings it to the front, active.
      EXPECT_FALSE(framed::WaitUntil([&] { return framed::HiddenByTheWindowManager(ephemeris->winId()); }, 1500))
          << "mutter hid the Ephemeris window";
    } else {
      ASSERT_TRUE(framed::WaitUntil(
          [&] { return framed::HiddenByTheWindowManager(ephemeris->winId()) && ephemeris->isMinimized(); },
          framed::kAnswerMs))
          << framed::WindowManagerName().toStdString() << " did not minimise the Ephemeris window within "
          << framed::kAnswerMs / 1000 << " s";
    }
    Open(*main_, "EphemerisMenuItem");
    const auto ephemerisState = [&] {
      QStringList wrong;
      if (!ephemeris->isVisible() || ephemeris->isMinimized() || !framed::ManagedAndShown(ephemeris->winId()))
        wrong << QStringLiteral("not shown");
      if (framed::ActiveWindow() != ephemeris->winId()) wrong << QStringLiteral("not active");
      if (!framed::AtOrAbove(ephemeris->winId(), {main_.get()}).isEmpty()) wrong << QStringLiteral("under the main window");
      return wrong.join(QStringLiteral(", "));
    };
    QString wrong;
    ASSERT_TRUE(framed::WaitUntil([&] { return (wrong = ephemerisState()).isEmpty(); }, framed::kAnswerMs))
        << "the Ephemeris window after its command: " << wrong.toStdString();
    ASSERT_TRUE(framed::WaitUntil([&] { return missing().isEmpty(); }, framed::kAnswerMs))
        << "not back with the Ephemeris window: " << missing().toStdString();
    EXPECT_EQ(DisagreementsWithXprop(everyWindow), "") << "every window shown";

    // A tool over the middle of the main window, the main window in use: each
    // modal window comes up above the tool and every other window of the
    // program (the program's own boxes and file dialog, not the test's).
    framed::Step(QStringLiteral("the Ephemeris window over the middle of the main window"));
    const QPoint middle = main_->frameGeometry().center();
    ephemeris->move(middle - QPoint(ephemeris->width() / 2, ephemeris->height() / 2));
    ASSERT_TRUE(framed::WaitUntil([&] { return ephemeris->frameGeometry().contains(middle); }, framed::kAnswerMs))
        << framed::WindowManagerName().toStdString() << " did not move the Ephemeris window over the middle of the main window";
    EXPECT_EQ(BehindAfterAClick().toStdString(), "") << "behind the main window";
    System::SetMessageSink(nullptr);
    CommonDialogs::SetFileChooser(nullptr);
    QTemporaryDir noAtlas;
    const QString catalogues = Param::Txt(Param::Catalog_path);
    struct Modal {
      const char* name;
      const char* item;  // the menu item that opens it
      std::function<void()> before;
    };
    const Modal kModals[] = {
        // The catalogue folder without the atlas for this row only: the
        // charts drawn meanwhile keep their catalogues.
        {"the F9 box: the atlas is missing", "BrowseTavloMenuItem",
         [&] { Param::Txt(Param::Catalog_path) = noAtlas.path(); }},
        {"Ctrl+S: the file dialog", "SaveConfigMenuItem", {}},
        {"F7: Options", "OptionsMenuItem", {}},
        // Last: the exit goes on once the question is answered.
        {"File > Exit: the unsaved asteroid database", "ExitMenuItem",
         [] { ToolAC::Repository().HasChanged = true; }},
    };
    for (const Modal& m : kModals) {
      SCOPED_TRACE(m.name);
      framed::Step(QString::fromLatin1(m.name));
      if (m.before) m.before();
      const auto restore = qScopeGuard([&] { Param::Txt(Param::Catalog_path) = catalogues; });
      QStringList above;
      QString title;
      const QList<QPointer<QWidget>> others = OpenWindows() << main_.get();
      ASSERT_TRUE(WithModal([&] { Open(*main_, m.item); },
                            [&](QWidget* modal) {
                              title = modal->windowTitle();
                              const auto over = [&] { return (above = framed::AtOrAbove(modal->winId(), others)).isEmpty(); };
                              (void)framed::WaitUntil(over, framed::kAnswerMs);
                            }))
          << lost_.toStdString();
      EXPECT_EQ(above.join(QStringLiteral("; ")).toStdString(), "")
          << "above the modal window \"" << title.toStdString() << "\"";
    }
    return;
  }
  RunUnderTheWindowManager();
}

}  // namespace

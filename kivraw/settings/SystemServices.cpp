/*
 * Answers the program's dealings with the system around it: version texts, the argument list,
 * timed waits, window order, opening documents and wheel events. ProcessCommandLine passes
 * CommandArguments through ParseCommandLine, which joins the arguments into one text and picks an
 * action from it, then runs that action. The version texts, replaced arguments and chosen printer
 * share one state object. In MouseWheel, each hooked window has a Hook record whose filter hands
 * wheel events to the caller's handler.
 */
#include "settings/SystemServices.h"

#include "settings/WindowOwner.h"

#include "platform/printer/Printer.h"

#include <sys/utsname.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QSysInfo>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>
#include <optional>
#include <thread>

#include "settings/CommandLineTargets.h"
#include "settings/ConfigFile.h"
#include "settings/ProgramEnd.h"
#include "settings/SettingTables.h"
#include "settings/SettingsHost.h"
#include "settings/System.h"

namespace System {

namespace {

// The module's state, for the whole run.
struct SystemState {
  WindowsVersionTexts versionTexts;
  std::optional<QStringList> testArguments;  // set: what CommandArguments gives
  QString chosenPrinter;
};

// Built on the first call, so the state exists whichever start-up code asks for it first.
SystemState& SystemModule() {
  static SystemState state;
  return state;
}

}  // namespace

WindowsVersionTexts& WindowsVersionText() { return SystemModule().versionTexts; }

// The texts are cleared first, so when uname fails the version and build stay empty beside the
// name.
void GetWindowsVersion() {
  WindowsVersionText() = WindowsVersionTexts{};
  WindowsVersionText().name = QSysInfo::prettyProductName();
  struct utsname u {};
  if (uname(&u) == 0) {
    WindowsVersionText().version = QString::fromLocal8Bit(u.release);
    WindowsVersionText().build = QString::fromLocal8Bit(u.version);
  }
}


// The list is copied, so the caller's may go away afterwards. An empty list still counts as set
// and gives no arguments; only a null pointer brings back the real ones.
void SetCommandArguments(const QStringList* arguments) {
  if (arguments) SystemModule().testArguments = *arguments;
  else SystemModule().testArguments.reset();
}

QStringList CommandArguments() {
  if (SystemModule().testArguments) return *SystemModule().testArguments;
  QStringList args = QCoreApplication::arguments();
  // Without an application object the list is empty, and removeFirst needs an element.
  if (!args.isEmpty()) args.removeFirst();
  return args;
}

// Joining with a space mends a path that was split at its spaces: "/a/my" and "sky.jpg" become
// "/a/my sky.jpg". Each quote is dropped on its own, paired or not.
QString CleanCommandText(const QStringList& arguments) {
  QString text = arguments.join(QLatin1Char(' '));
  if (text.startsWith(QLatin1Char('"'))) text.remove(0, 1);
  if (text.endsWith(QLatin1Char('"'))) text.chop(1);
  return text;
}

bool IsImagePath(const QString& text) {
  // A bare ".jpg" has four characters and no name before the extension, so it is refused; "a.jpg"
  // passes.
  if (text.size() <= 4) return false;
  const QString lower = text.toLower();
  for (const char* ext : {".fts", ".fit", ".gif", ".bmp", ".jpg", ".pic"}) {
    if (lower.endsWith(QLatin1String(ext))) return true;
  }
  return lower.endsWith(QLatin1String(".fits"));
}

// The dot is not looked at, so "its" stands for the end of ".fits". ParseCommandLine therefore
// asks IsImagePath first.
int16_t ImageKindOf(const QString& text) {
  const QString last = text.right(3).toLower();
  if (last == QLatin1String("gif")) return kImageGif;
  if (last == QLatin1String("bmp")) return kImageBmp;
  if (last == QLatin1String("pic")) return kImagePic;
  if (last == QLatin1String("its") || last == QLatin1String("fts") || last == QLatin1String("fit")) return kImageFits;
  if (last == QLatin1String("jpg")) return kImageJpeg;
  return 0;
}

bool IsUpdateCommand(const QStringList& arguments) {
  for (const QString& a : arguments) {
    if (a == QLatin1String("/update_orbel")) return true;
  }
  return false;
}

Command ParseCommandLine(const QStringList& arguments) {
  Command c;
  // The update switch wins over a file named beside it, and path and kind keep their defaults.
  if (IsUpdateCommand(arguments)) {
    c.action = CommandAction::UpdateOrbitalElements;
    return c;
  }
  const QString text = CleanCommandText(arguments);
  if (IsImagePath(text)) {
    c.action = CommandAction::OpenImage;
    c.path = text;
    c.kind = ImageKindOf(text);
  } else if (text.size() > 3 && text.right(4).toLower() == QLatin1String(".ccf")) {
    // A text of just ".ccf" gets here too, unlike the image test, which wants something before the
    // extension.
    c.action = CommandAction::LoadConfiguration;
    c.path = text;
  }
  return c;
}

bool IsImageFileCommand() { return ParseCommandLine(CommandArguments()).action == CommandAction::OpenImage; }

void ProcessCommandLine() {
  const Command c = ParseCommandLine(CommandArguments());
  switch (c.action) {
    case CommandAction::UpdateOrbitalElements:
      // An empty function tests false, so an action with no registered target is passed over.
      if (const auto& run = CommandLine::Targets().runOrbitalElementsUpdate) run();
      break;
    case CommandAction::OpenImage:
      Global::Settings().HideMainWindow();
      if (const auto& open = CommandLine::Targets().openImage) {
        open(c.kind, c.path, FileNamePart(c.path), 0, -1, 0, QString());
      }
      break;
    case CommandAction::LoadConfiguration:
      // A file handed over by the desktop or a command line was not chosen
      // in the program: it is applied only once the user agrees.
      LoadConfigFile(c.path, ConfigOrigin::Outside);
      break;
    case CommandAction::None:
      break;
  }
}

void Wait(int32_t milliseconds) {
  if (milliseconds <= 0) return;
  // What was posted meanwhile runs inside the wait: inside a box-free step
  // it would run in the middle of that step.
  NestedLoopStarts(QStringLiteral("a wait processing events"));
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  const PumpingWait pumping;
  // The events go through at least once, however late this thread gets the
  // processor on a busy machine: a wait is where timers and painting go on.
  while (true) {
    // Clamped at 0 because the deadline may already have passed by the time the clock is read.
    const auto left = std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (QCoreApplication::instance()) {
      // The limit of 10 ms is checked between events, so one slow handler can still carry the wait
      // past its end.
      QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(std::min<long long>(left, 10)));
    }
    if (std::chrono::steady_clock::now() >= end) return;
    // processEvents comes back at once when nothing is pending, so this nap keeps the loop from
    // taking the whole processor. It is 1 ms at most, so new events are soon picked up.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 1)));
  }
}

QString FileNamePart(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? path : path.mid(slash + 1);
}

// A file directly under the root, such as "/a.ccf", also gives an empty text, the same answer as
// for a path without a separator.
QString DirectoryPart(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash);
}

void SetWindowOnTop(QWidget* window, bool onTop) {
  if (!window) return;
  // Changing a window flag makes Qt hide the window and may move it, so the geometry is kept here
  // and put back before the show below.
  const QRect geometry = window->geometry();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  // Must be set before show(), which is where it takes effect.
  window->setAttribute(Qt::WA_ShowWithoutActivating, true);
  window->setGeometry(geometry);
  window->show();
}

void ShowInFront(QWidget* window) {
  if (!window) return;
  WindowOwner::CalledToFront();
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

int32_t ShellOpen(const QString& pathOrAddress) {
  QUrl url(pathOrAddress);
  // A text with no scheme, such as "notes.txt", or an absolute path becomes a file URL; other
  // texts keep the scheme they came with.
  if (url.scheme().isEmpty() || QFileInfo(pathOrAddress).isAbsolute()) url = QUrl::fromLocalFile(pathOrAddress);
  return QDesktopServices::openUrl(url) ? 33 : 2;
}

// The name must match exactly, case included. An empty setting or an uninstalled printer leaves
// the earlier choice as it was.
void SelectDefaultPrinter() {
  const QString wanted = Param::Txt(Param::Printer_default);
  if (wanted.isEmpty()) return;
  for (const QString& name : platform::printer::InstalledPrinters()) {
    if (name == wanted) SystemModule().chosenPrinter = name;
  }
}

QString CurrentPrinterName() { return SystemModule().chosenPrinter; }

}  // namespace System

namespace MouseWheel {
namespace {

class WheelFilter : public QObject {
 public:
  explicit WheelFilter(WheelHandler handler) : handler_(std::move(handler)) {}
  // Returning true ends the delivery, so the window does not also act on a wheel event the handler
  // has had. Other events go on as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel) {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint global = wheel->globalPosition().toPoint();
      // The handler must hold a function: calling an empty std::function throws.
      handler_(static_cast<int>(wheel->modifiers()), wheel->angleDelta().y(), global.x(), global.y());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  WheelHandler handler_;
};

// The filter is a child of the window and is deleted with it, while this plain pointer stays
// behind. The QPointer turns null at that moment, so test window before using filter.
struct Hook {
  QPointer<QWidget> window;
  WheelFilter* filter = nullptr;
};
Hook mainHook, pictureHook;

// Ownership of the filter goes to the window. With the setting off nothing is touched, an earlier
// hook included.
void Install(Hook& hook, QWidget* window, WheelHandler handler) {
  if (!window || Param::Int(Param::Mouse_wheel) != 1) return;
  // One record serves one window at a time: the old filter goes first, or hooking the same window
  // twice would leave two filters on it.
  if (hook.window && hook.filter) {
    hook.window->removeEventFilter(hook.filter);
    delete hook.filter;
  }
  hook.window = window;
  hook.filter = new WheelFilter(std::move(handler));
  hook.filter->setParent(window);
  window->installEventFilter(hook.filter);
}

// A force of -1 lets the hook be taken off even after the setting was switched off.
void Remove(Hook& hook, int16_t force) {
  if (Param::Int(Param::Mouse_wheel) != 1 && force != -1) return;
  if (hook.window && hook.filter) {
    hook.window->removeEventFilter(hook.filter);
    delete hook.filter;
  }
  // Cleared even when the window is already gone, so no stale filter pointer remains.
  hook.filter = nullptr;
  hook.window = nullptr;
}

}  // namespace

void HookMainWindow(QWidget* window, WheelHandler handler) { Install(mainHook, window, std::move(handler)); }
void HookPictureWindow(QWidget* window, WheelHandler handler) { Install(pictureHook, window, std::move(handler)); }
void UnhookMainWindow(int16_t force) { Remove(mainHook, force); }
void UnhookPictureWindow(int16_t force) { Remove(pictureHook, force); }
bool IsMainWindowHooked() { return mainHook.window && mainHook.filter; }

}  // namespace MouseWheel

// Small services of the program around the operating system: the system
// version texts, the command line, a busy wait, paths, topmost tool windows,
// the mouse-wheel forwarding, opening documents and the default printer.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;

namespace System {

// ---- system version -----------------------------------------------------------

struct WindowsVersionTexts {
  QString name;         // the distribution's name (QSysInfo::prettyProductName)
  QString version;      // the kernel release
  QString build;        // the kernel's build string (uname -v)
  QString servicePack;  // always empty
};
// Filled once by GetWindowsVersion at start-up.
WindowsVersionTexts& WindowsVersionText();
void GetWindowsVersion();

// ---- command line ---------------------------------------------------------------

// Image kinds of the picture window.
enum ImageKind : int16_t { kImagePic = 1, kImageGif = 2, kImageBmp = 3, kImageFits = 4, kImageJpeg = 5 };

// The program's arguments without its own path (tests replace them; an empty
// optional restores the real ones).
void SetCommandArguments(const QStringList* arguments);
QStringList CommandArguments();
// The arguments as one text, a leading and a trailing double quote dropped.
QString CleanCommandText(const QStringList& arguments);
// True when `text` names an image file (.fts .fit .gif .bmp .jpg .pic .fits,
// any case, more than four characters).
bool IsImagePath(const QString& text);
// The image kind by the last three characters of `text` (0 when none).
int16_t ImageKindOf(const QString& text);
// "/update_orbel" given as an argument of its own (exact case).
bool IsUpdateCommand(const QStringList& arguments);

// What a command line can ask for.
enum class CommandAction { None, UpdateOrbitalElements, OpenImage, LoadConfiguration };
struct Command {
  CommandAction action = CommandAction::None;
  QString path;
  int16_t kind = 0;  // the image kind for OpenImage
};
Command ParseCommandLine(const QStringList& arguments);

bool IsImageFileCommand();
void ProcessCommandLine();

// ---- busy wait --------------------------------------------------------------------

// Returns after `milliseconds` of the monotonic clock, processing events
// meanwhile, at least once (timers and repaints go on). 0 or less returns at
// once, processing none. Never inside a box-free step (System.h): a breach.
void Wait(int32_t milliseconds);

// ---- paths ------------------------------------------------------------------------

// The text after the last "/" (the whole path when it has none).
QString FileNamePart(const QString& path);
// The text before the last "/"; empty when the path has no separator.
QString DirectoryPart(const QString& path);

// ---- windows and the desktop ------------------------------------------------------

// Keeps `window` above the program's other windows (or not) and shows it
// without taking the focus.
void SetWindowOnTop(QWidget* window, bool onTop);
// Shows `window` as the command that opens it does: shown, out of the
// minimised state (a maximised window stays maximised), raised and made the
// active window. A plain show leaves a minimised window minimised, and the
// window system puts off the activation of a window that is not mapped.
void ShowInFront(QWidget* window);
// Opens a file or a web address with the desktop's program for it; returns
// 33 on success and 2 on failure (a result above 32 means success).
int32_t ShellOpen(const QString& pathOrAddress);
// Makes the printer whose name equals Printer_default the program's printer.
void SelectDefaultPrinter();
// The printer chosen by SelectDefaultPrinter (empty: the system default).
QString CurrentPrinterName();

}  // namespace System

namespace MouseWheel {

// keys (Qt modifiers), delta (120 per notch, negative toward the user), x, y (global pixels)
using WheelHandler = std::function<void(int keys, int delta, int x, int y)>;

// Forwards the wheel of `window` to `handler` while Mouse_wheel is 1.
void HookMainWindow(QWidget* window, WheelHandler handler);
void HookPictureWindow(QWidget* window, WheelHandler handler);
// Takes the forwarding away when Mouse_wheel is 1 or `force` is -1.
void UnhookMainWindow(int16_t force);
void UnhookPictureWindow(int16_t force);
bool IsMainWindowHooked();
// There is no development environment to recognise: always 0.
inline int16_t IsDevelopmentEnvironment() { return 0; }

}  // namespace MouseWheel

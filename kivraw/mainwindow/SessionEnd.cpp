#include "mainwindow/SessionEnd.h"

#include <QTimer>

#include "mainwindow/fmMainWindow.h"

namespace MainWindow {

SessionEnd::SessionEnd(fmMainWindow& window) : window_(window), signals_([this](int) { EndAsked(); }) {}

void SessionEnd::EndAsked() {
  asked_ = true;
  if (startUpOver_) window_.ExitMenuItemClick();
}

void SessionEnd::StartUpOver() {
  startUpOver_ = true;
  if (!asked_) return;
  fmMainWindow* window = &window_;
  QTimer::singleShot(0, window, [window] { window->ExitMenuItemClick(); });
}

}  // namespace MainWindow

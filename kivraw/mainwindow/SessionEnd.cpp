/*
 * An end signal starts a timer whose ticks keep closing nested loops until the start-up is over
 * and control is at the top level, where the exit runs.
 */
#include "mainwindow/SessionEnd.h"

#include "mainwindow/fmMainWindow.h"
#include "settings/ProgramEnd.h"

namespace MainWindow {
namespace {

constexpr int kTickMs = 20;

}  // namespace

SessionEnd::SessionEnd(fmMainWindow& window) : window_(window), signals_([this](int) { EndAsked(); }) {
  ticker_.setInterval(kTickMs);
  QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
}

void SessionEnd::EndAsked() {
  if (asked_) return;
  asked_ = true;
  System::EndNestedLoops();
  ticker_.start();
}

void SessionEnd::Tick() {
  System::EndNestedLoops();
  if (!startUpOver_ || !System::AtTopLevelLoop()) return;
  // Stopped first, so that no later tick starts a second exit while this one runs.
  ticker_.stop();
  window_.ExitMenuItemClick();
}

void SessionEnd::StartUpOver() { startUpOver_ = true; }

}  // namespace MainWindow

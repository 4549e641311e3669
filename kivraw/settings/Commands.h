// The program's menu and toolbar commands, keyed by the object name of their
// menu item ("EphemerisMenuItem") or, for a command only the toolbar has, of
// its button ("horizon"). Each subsystem registers the handlers of its own
// commands from its RegisterCommands(); the main window builds its menus and
// toolbar from its command model (mainwindow/CommandModel.h) and connects
// every item to Dispatch, so adding a command is one row in the model and
// one registration in the subsystem that owns it.
#pragma once

#include <QString>
#include <functional>

namespace Commands {

struct Context {
  QString item;          // the object name the command was given under
  bool checked = false;  // a checkable item's new state
  // The chart point the context menu was opened at (twips of the chart picture).
  float x = 0, y = 0;
};

using Handler = std::function<void(const Context& context)>;

// Registers `handler` under `item`, replacing an earlier registration.
void Register(const QString& item, Handler handler);
// Runs the handler registered under context.item: false when there is none.
bool Dispatch(const Context& context);
// True when a handler is registered under `item`.
bool IsRegistered(const QString& item);
// The handler registered under `item` (empty when none), so that a test can
// put it back after standing in for it.
Handler Registered(const QString& item);

}  // namespace Commands

// The program's menu and toolbar commands, keyed by the object name of their
// menu item ("EphemerisMenuItem") or, for a command only the toolbar has, of
// its button ("horizon"). Each subsystem registers the handlers of its own
// commands from its RegisterCommands(); the main window builds its menus and
// toolbar from its command model (mainwindow/CommandModel.h) and connects
// every item to Dispatch, so adding a command is one row in the model and
// one registration in the subsystem that owns it.
#pragma once

#include <QString>
#include <any>
#include <functional>
#include <type_traits>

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

// A module's entries: the calls by which the main window and the other
// modules open its windows, start its actions or ask it something. Each has
// a name and a signature (settings/Entries.h lists them); the module that
// owns it registers it from its RegisterCommands(), and the main window, the
// menu commands and the other modules reach it through Enter, so that a test
// can stand in for it.
template <class Signature>
struct EntryName;
template <class R, class... Args>
struct EntryName<R(Args...)> {
  const char* name;
};

namespace detail {
enum class Layer { Own, StandIn };
void PutEntry(const char* name, Layer layer, std::any entry);
// The entry to run under `name`: a stand-in's when one stands in, else the
// module's own; nullptr when neither is there.
const std::any* FindEntry(const char* name);
}  // namespace detail

// Registers the module's own `entry` under its name, replacing an earlier one
// (an empty function removes it).
template <class R, class... Args>
void RegisterEntry(const EntryName<R(Args...)>& name, std::type_identity_t<std::function<R(Args...)>> entry) {
  detail::PutEntry(name.name, detail::Layer::Own, entry ? std::any(std::move(entry)) : std::any());
}

// Runs the entry registered under `name`: its answer, or a default answer
// (false, 0, empty) when no module has registered one.
template <class R, class... Args, class... Given>
R Enter(const EntryName<R(Args...)>& name, Given&&... args) {
  const std::any* entry = detail::FindEntry(name.name);
  const auto* call = entry ? std::any_cast<std::function<R(Args...)>>(entry) : nullptr;
  if (!call || !*call) return R();
  return (*call)(std::forward<Given>(args)...);
}

// True when the owning module has registered its entry under `name`.
bool IsEntryRegistered(const QString& name);

// Test support stands in for an entry: `entry` answers in front of the
// module's own (registered before or after) until it stands in with an empty
// function again.
template <class R, class... Args>
void StandIn(const EntryName<R(Args...)>& name, std::type_identity_t<std::function<R(Args...)>> entry) {
  detail::PutEntry(name.name, detail::Layer::StandIn, entry ? std::any(std::move(entry)) : std::any());
}

}  // namespace Commands

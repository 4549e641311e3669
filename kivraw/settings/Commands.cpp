#include "settings/Commands.h"

#include <map>

namespace Commands {
namespace {

std::map<QString, Handler>& Table() {
  static std::map<QString, Handler> table;
  return table;
}

}  // namespace

void Register(const QString& item, Handler handler) { Table()[item] = std::move(handler); }

bool Dispatch(const Context& context) {
  const auto it = Table().find(context.item);
  // An empty handler counts as none here, although IsRegistered still answers true for its item.
  if (it == Table().end() || !it->second) return false;
  // A copy: the handler may register commands itself.
  const Handler handler = it->second;
  handler(context);
  return true;
}

bool IsRegistered(const QString& item) { return Table().count(item) != 0; }

Handler Registered(const QString& item) {
  const auto it = Table().find(item);
  return it == Table().end() ? Handler() : it->second;
}

namespace detail {
namespace {

// The module's own entry and the stand-in in front of it.
struct EntrySlot {
  // Kept apart so that setting or clearing one leaves the other untouched, in whichever order they
  // arrive.
  std::any own;
  std::any standIn;
};

std::map<QString, EntrySlot>& Entries() {
  static std::map<QString, EntrySlot> entries;
  return entries;
}

}  // namespace

void PutEntry(const char* name, Layer layer, std::any entry) {
  EntrySlot& slot = Entries()[QString::fromLatin1(name)];
  (layer == Layer::Own ? slot.own : slot.standIn) = std::move(entry);
}

const std::any* FindEntry(const char* name) {
  const auto it = Entries().find(QString::fromLatin1(name));
  if (it == Entries().end()) return nullptr;
  // An empty std::any means nothing is registered in that layer, so the search falls through to
  // the module's own entry.
  if (it->second.standIn.has_value()) return &it->second.standIn;
  return it->second.own.has_value() ? &it->second.own : nullptr;
}

}  // namespace detail

bool IsEntryRegistered(const QString& name) {
  const auto it = detail::Entries().find(name);
  return it != detail::Entries().end() && it->second.own.has_value();
}

}  // namespace Commands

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

}  // namespace Commands

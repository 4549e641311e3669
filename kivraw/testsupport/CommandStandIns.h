// Test support: stands in for the handlers of chosen commands while it lives,
// recording each item reached with its check state and running none of them,
// and puts the real handlers back when it goes (the command table outlives a
// test's windows). For a module's own menu commands, which open its windows
// directly rather than through its entries.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

#include "settings/Commands.h"

namespace testsupport {

class CommandStandIns {
 public:
  struct Seen {
    QString item;
    bool checked;
  };

  CommandStandIns() = default;
  CommandStandIns(std::initializer_list<const char*> items) {
    for (const char* item : items) StandIn(QString::fromLatin1(item));
  }
  ~CommandStandIns() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Commands::Register(it->first, it->second);
  }
  CommandStandIns(const CommandStandIns&) = delete;
  CommandStandIns& operator=(const CommandStandIns&) = delete;

  // Stands in for `item` (once; a second call changes nothing).
  void StandIn(const QString& item) {
    for (const auto& [name, handler] : saved_) {
      if (name == item) return;
    }
    saved_.emplace_back(item, Commands::Registered(item));
    Commands::Register(item, [this](const Commands::Context& c) { seen.push_back({c.item, c.checked}); });
  }
  // The items reached, in order.
  QStringList Items() const {
    QStringList items;
    for (const Seen& s : seen) items << s.item;
    return items;
  }

  std::vector<Seen> seen;

 private:
  std::vector<std::pair<QString, Commands::Handler>> saved_;
};

}  // namespace testsupport

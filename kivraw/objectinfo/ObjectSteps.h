// What a module above object information gives the information window: the
// user catalogue list (planner). The module installs it when it registers its
// commands; missing, the list reads as unreadable, so object information runs
// on its own in tests. The user images, the telescope steps and the
// visibility graph are module entries (settings/Entries.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace Info {

// A catalogue of the user catalogue list: its path as the user reads it and
// the bytes naming its file (an older list may name a file whose own name
// is no UTF-8, which no QString holds).
struct UserCatalogueFile {
  QString path;
  QByteArray file;
};

struct ObjectStepSet {
  // UserCatalogue.LoadList: the user catalogue files; nullopt when the list
  // cannot be read.
  std::function<std::optional<std::vector<UserCatalogueFile>>()> loadUserCatalogues;
};

// The installed steps; modules assign their members.
ObjectStepSet& ObjectSteps();

}  // namespace Info

// Where a module keeps its host: the program's own (the host's base class,
// which does what the program does) and the one registered in front of it
// (the main window's, a module's, or a test's stand-in). A module keeps its
// slot in a function-local static, so no order of static initialisation
// matters.
#pragma once

#include <utility>

namespace Global {

template <class Host>
class HostSlot {
 public:
  // Registers `host` (nullptr: the program's own) and returns the one
  // registered before (nullptr when it was the program's own).
  Host* Set(Host* host) { return std::exchange(registered_, host); }
  // The registered host, else the program's own; never a null reference.
  Host& Current() { return registered_ ? *registered_ : program_; }

 private:
  Host program_;
  Host* registered_ = nullptr;
};

}  // namespace Global

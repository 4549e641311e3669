// The slot of a host interface whose base class is the program's own: the
// base answers until another host is registered in front of it (a window
// that implements the interface, or a test's stand-in). Each module keeps
// its slot in a function-local static of its own source file.
#pragma once

#include <utility>

namespace Global {

template <class Host>
class RegisteredHost {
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

// The program's tool windows and dialogs that exist once: one place owns the
// pointer to each, so no window file keeps a static of its own.
//
// Lifetime: a window is made on first use by its own Instance/Show function,
// which stores it in Slot<W>(); the window itself lives as it did (its parent,
// WA_DeleteOnClose or its module deletes it). The slot is a QPointer, so it
// reads nullptr once the window is gone and the next use makes a new one.
// The slots live until the process ends.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <typeindex>

namespace WindowRegistry {

struct SlotBase {
  virtual ~SlotBase() = default;
  virtual QWidget* Widget() const = 0;
};

template <class W>
struct TypedSlot final : SlotBase {
  QPointer<W> window;
  QWidget* Widget() const override { return window.data(); }
};

// The slot of `type`, made with `make` the first time it is asked for.
SlotBase& SlotOf(std::type_index type, std::unique_ptr<SlotBase> (*make)());

// The one window of class W, or nullptr before it is made and after it is gone.
template <class W>
QPointer<W>& Slot() {
  auto make = []() -> std::unique_ptr<SlotBase> { return std::make_unique<TypedSlot<W>>(); };
  return static_cast<TypedSlot<W>&>(SlotOf(std::type_index(typeid(W)), make)).window;
}

}  // namespace WindowRegistry

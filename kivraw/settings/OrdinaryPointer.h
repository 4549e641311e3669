// While a box or a common dialog waits for the user, the pointer is the
// ordinary one, even when the code that asks runs under the busy pointer.
#pragma once

#include <QCursor>
#include <QGuiApplication>

class OrdinaryPointer {
 public:
  OrdinaryPointer() {
    if (qGuiApp && QGuiApplication::overrideCursor()) {
      QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
      pushed_ = true;
    }
  }
  ~OrdinaryPointer() {
    if (pushed_) QGuiApplication::restoreOverrideCursor();
  }
  OrdinaryPointer(const OrdinaryPointer&) = delete;
  OrdinaryPointer& operator=(const OrdinaryPointer&) = delete;

 private:
  bool pushed_ = false;
};

/*
 * Runs the reset dialog over one settings store.
 */
#include <QApplication>

#include "frmReset.h"
#include "platform/paths/Folders.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::registry::Store store(platform::RegistryRoot());
  // The window keeps a reference to `store`, which must outlive it.
  frmReset window(store, platform::WritableDataFolder());
  window.show();
  window.exec();
  return 0;
}

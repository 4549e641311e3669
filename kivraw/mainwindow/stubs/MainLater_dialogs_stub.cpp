// Stand-ins until the module exists; its owner deletes this file.
#include "mainwindow/MainLater.h"

namespace MainLater {
void OpenFieldWindow() {}
}  // namespace MainLater

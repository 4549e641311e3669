// The chart commands whose windows and operations live in the settings module.
#include <QPointer>

#include "mainwindow/Dialogs.h"
#include "mainwindow/InteractLater.h"
#include "platform/paths/Folders.h"
#include "settings/FileAssociations.h"
#include "settings/RestorePoint.h"
#include "settings/SettingTables.h"

namespace InteractLater {

void ShowFileAssociations() {
  // Deleted when the main window goes while the dialog is still open.
  QPointer<fmFileAssociations> dialog = new fmFileAssociations(Dialogs::MainWindowWidget());
  dialog->exec();
  delete dialog.data();
}

void WriteRestorePoint() { RestorePoint::Create(Param::SettingsStore(), platform::WritableDataFolder()); }

}  // namespace InteractLater

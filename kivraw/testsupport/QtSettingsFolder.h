// Qt keeps settings of its own under the user's config folder: a file
// dialog writes its last folder and view to ~/.config/QtProject.conf when
// it closes. A test run keeps them in a folder of its process instead, so
// that it neither leaves that file in the home of the user who runs the
// tests nor reads a file dialog's state that another run left there.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

namespace testsupport {

// Gives Qt's user settings the folder `folder` (valid for the whole run);
// called before any QSettings is made (the QApplication makes none). A
// process ended by a signal leaves the folder: none is made for one.
inline void KeepQtSettingsIn(const QTemporaryDir& folder) {
  if (!folder.isValid()) return;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

}  // namespace testsupport

// The directory picker: a list of places ("/", the home folder, the mounted
// file systems) above the folders of the one open. Callers put the start
// folder into DirectoryPickerPath, show it modally and read the folder
// picked back (empty after Cancel).
#pragma once

#include <QStringList>

#include "settings/DialogBase.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class fmDirectory : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmDirectory(QWidget* parent = nullptr);
  static fmDirectory& Instance();

  // "/", the home folder and the mount points of `mountsFile` (the format of
  // /proc/mounts) on block devices, without repeats.
  static QStringList Places(const QString& mountsFile = QStringLiteral("/proc/mounts"));
  // Rebuilds the place list (tests give their own).
  void SetPlaces(const QStringList& places);

  void drvDriveChange(int index);
  void cmdOkClick();
  void cmdCancelClick();
  // Opens `folder` in the directory list; false when it cannot be read.
  bool OpenFolder(const QString& folder);
  const QString& OpenPath() const { return openPath_; }

  QComboBox* drvDrive = nullptr;
  QLabel* lblPath = nullptr;
  QListWidget* dirDirectory = nullptr;
  QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

 protected:
  void Activate() override;
  void EscAction() override { cmdCancelClick(); }
  // The title-bar close is Cancel.
  void reject() override { cmdCancelClick(); }

 private:
  void SelectPlaceOf(const QString& folder);
  QString openPath_;
  int driveIndex_ = 0;
};

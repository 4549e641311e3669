/*
 * Lets the user pick a folder by walking through the file system. The folder now open is kept in
 * openPath_, which OpenFolder changes after its checks have passed, together with the path label
 * and the folder list. The place list is a shortcut into the same walk: a choice there opens that
 * folder, and SelectPlaceOf moves the list to match a folder opened by the program. OK hands
 * openPath_ to the caller through DirectoryPickerPath, and Cancel empties that path.
 */
#include "mainwindow/fmDirectory.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "mainwindow/DialogLogic.h"
#include "mainwindow/Dialogs.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/WindowRegistry.h"

fmDirectory::fmDirectory(QWidget* parent) : KivraDialog(parent, 0) {
  setObjectName("fmDirectory");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  drvDrive = new QComboBox(this);
  drvDrive->setObjectName("drvDrive");
  lblPath = new QLabel(this);
  lblPath->setObjectName("lblPath");
  dirDirectory = new QListWidget(this);
  dirDirectory->setObjectName("dirDirectory");
  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName("cmdOK");
  cmdCancel = new QPushButton(Messages::Text(488), this);
  cmdCancel->setObjectName("cmdCancel");
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addWidget(drvDrive);
  layout->addWidget(lblPath);
  layout->addWidget(dirDirectory);
  layout->addLayout(buttons);
  connect(drvDrive, &QComboBox::currentIndexChanged, this, &fmDirectory::drvDriveChange);
  // Activating ".." opens the parent, with "/" used where DirectoryPart gives an empty text; any
  // other entry is a folder below the open one. The result of OpenFolder is dropped, so a folder
  // that cannot be read leaves the list as it is without a message.
  connect(dirDirectory, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const QString name = item->text();
    OpenFolder(name == QLatin1String("..") ? DialogLogic::DirectoryPart(openPath_).isEmpty()
                                                 ? QStringLiteral("/")
                                                 : DialogLogic::DirectoryPart(openPath_)
                                           : QDir(openPath_).filePath(name));
  });
  connect(cmdOK, &QPushButton::clicked, this, &fmDirectory::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &fmDirectory::cmdCancelClick);
  setWindowTitle(Messages::Text(5070));
  // The order counts: the places must be in the list and openPath_ must be set before
  // SelectPlaceOf can match one with the other.
  SetPlaces(Places());
  OpenFolder(QDir::currentPath());
  SelectPlaceOf(openPath_);
  resize(360, 380);
  NoAutoDefault();
}

fmDirectory& fmDirectory::Instance() {
  QPointer<fmDirectory>& p = WindowRegistry::Slot<fmDirectory>();
  if (!p) p = new fmDirectory(Dialogs::MainWindowWidget());
  return *p;
}

QStringList fmDirectory::Places(const QString& mountsFile) {
  QStringList places{QStringLiteral("/"), QDir::homePath()};
  QFile f(mountsFile);
  if (f.open(QIODevice::ReadOnly)) {
    // The file is read in one go, because files under /proc report a size of zero and a loop that
    // trusts the size would find nothing.
    for (const QByteArray& line : f.readAll().split('\n')) {
      const QList<QByteArray> fields = line.split(' ');
      // The first field is the device, the second the mount point. "/dev/sda1 /boot ext4" gives
      // "/boot", while "proc /proc proc" is skipped because its device is no path. The empty piece
      // after the last line break fails the size test.
      if (fields.size() < 2 || !fields[0].startsWith('/')) continue;
      // Mount points escape blanks as \040.
      QString point = QString::fromLocal8Bit(fields[1]).replace(QStringLiteral("\\040"), QStringLiteral(" "));
      if (!places.contains(point)) places << point;
    }
  }
  return places;
}

void fmDirectory::SetPlaces(const QStringList& places) {
  // Clearing and filling the list changes its current row, which would otherwise run
  // drvDriveChange and open a folder.
  const QSignalBlocker block(drvDrive);
  drvDrive->clear();
  drvDrive->addItems(places);
  driveIndex_ = 0;
}

bool fmDirectory::OpenFolder(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists() || !dir.isReadable()) return false;
  const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  // Read permission alone lists the names in a folder; entering it also needs the execute
  // permission. Up to this point no member has changed, so a false return leaves the open folder
  // and its list intact.
  if (!QFileInfo(folder).isExecutable()) return false;
  // The path is stored absolute and without "." or ".." parts, which the test for the root below
  // and the matching of places depend on.
  openPath_ = QDir::cleanPath(dir.absolutePath());
  lblPath->setText(openPath_);
  dirDirectory->clear();
  if (openPath_ != QLatin1String("/")) dirDirectory->addItem(QStringLiteral(".."));
  dirDirectory->addItems(entries);
  return true;
}

void fmDirectory::SelectPlaceOf(const QString& folder) {
  QStringList places;
  for (int i = 0; i < drvDrive->count(); ++i) places << drvDrive->itemText(i);
  const int i = DialogLogic::LongestPrefixEntry(places, folder);
  if (i < 0) return;
  // Without the blocker the new row would run drvDriveChange, which would open the place itself in
  // lieu of the folder below it that is open now.
  const QSignalBlocker block(drvDrive);
  drvDrive->setCurrentIndex(i);
  driveIndex_ = i;
}

void fmDirectory::Activate() {
  const QString start = DirectoryPickerPath();
  // With no usable start folder the window keeps the folder it had open last.
  if (start.isEmpty() || !QFileInfo(start).isDir()) return;
  // An unreadable start folder leaves the lists as they were, silently.
  if (OpenFolder(start)) SelectPlaceOf(openPath_);
}

void fmDirectory::drvDriveChange(int index) {
  // QComboBox reports -1 when it has no current row, and there is no folder to open then.
  if (index < 0) return;
  if (OpenFolder(drvDrive->itemText(index))) {
    driveIndex_ = index;
    return;
  }
  // The place list goes back to the place of the folder still open.
  SelectPlaceOf(openPath_);
  System::ShowMessage(5202, 0);
}

void fmDirectory::cmdOkClick() {
  // Must be a plain write of the open folder and not of the selected row: a folder that is merely
  // highlighted in the list is not picked until it is opened.
  DirectoryPickerPath() = openPath_;
  hide();
}

void fmDirectory::cmdCancelClick() {
  DirectoryPickerPath().clear();
  hide();
}

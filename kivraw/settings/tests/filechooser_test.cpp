// The program's own file dialog, as a window asks for a file to write.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "settings/CommonDialogs.h"

namespace {

// A PNG picture whose name has no extension: only its content says PNG.
QFileInfo PngWithoutExtension(const QTemporaryDir& folder) {
  QFile picture(folder.filePath(QStringLiteral("picture")));
  if (picture.open(QIODevice::WriteOnly)) picture.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0'));
  return QFileInfo(picture.fileName());
}

// The dialog stands over the window the user works in and gives that window
// the activation back as it closes: a box that follows at once (a failed
// save) then stands over it, instead of over the main window raised above it.
TEST(FileChooser, TheDialogIsOwnedByTheActiveWindowAndGivesItBack) {
  QWidget tool;
  tool.setWindowTitle(QStringLiteral("Ephemeris"));
  tool.show();
  QApplication::setActiveWindow(&tool);
  ASSERT_EQ(QApplication::activeWindow(), &tool);

  QWidget* owner = nullptr;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      owner = dialog->parentWidget();
      // Another window takes the activation meanwhile, as the dialog itself does.
      QApplication::setActiveWindow(dialog);
      dialog->reject();
    }
  });
  CommonDialogs::FileRequest request;
  request.save = true;
  request.filters = QStringList{QStringLiteral("Text (*.txt)")};
  EXPECT_TRUE(CommonDialogs::ChooseFile(request).isEmpty());

  ASSERT_TRUE(shown);
  EXPECT_EQ(owner, &tool);
  EXPECT_EQ(QApplication::activeWindow(), &tool);
}

// A dialog opened without a folder of the command's own starts in the
// user's home folder, not in the last folder any dialog went to: Qt keeps
// that one whether or not the file there could be written, so a save
// refused in /proc made the next dialog list /proc (and hang there, as root,
// reading /proc/kmsg to tell an entry's type).
TEST(FileChooser, TheDialogStartsInTheCommandsFolderOrAtHome) {
  QTemporaryDir visited, commands;
  ASSERT_TRUE(visited.isValid());
  ASSERT_TRUE(commands.isValid());
  struct StartCase {
    const char* name;
    QString startFolder;
    QString expected;
  };
  const StartCase kCases[] = {
      {"no folder of its own", QString(), QDir::homePath()},
      {"the command's folder", commands.path(), commands.path()},
  };
  for (const StartCase& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      // Where the last dialog went (the failed save's folder).
      QFileDialog last;
      last.setDirectory(visited.path());
    }
    QString started;
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        started = dialog->directory().absolutePath();
        dialog->reject();
      }
    });
    CommonDialogs::FileRequest request;
    request.save = true;
    request.startFolder = c.startFolder;
    request.filters = QStringList{QStringLiteral("Kivra Configuration Files (*.ccf)")};
    EXPECT_TRUE(CommonDialogs::ChooseFile(request).isEmpty());
    EXPECT_EQ(started, QDir(c.expected).absolutePath());
  }
}

// The dialog names a file's type by its name, never by reading it: Qt's
// own way read the first bytes of every file listed or completed, and a
// path typed into /proc made it read /proc/kmsg, which waits for the next
// kernel message. A PNG picture without an extension is no PNG to it.
TEST(FileChooser, TheDialogNamesTypesWithoutReadingTheFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QFileInfo info = PngWithoutExtension(folder);
  ASSERT_TRUE(info.isFile());
  // The oracle: the same file with its content read.
  ASSERT_EQ(QMimeDatabase().mimeTypeForFile(info).name(), QStringLiteral("image/png"));
  const QString byName = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();

  QString type;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      if (dialog->iconProvider()) type = dialog->iconProvider()->type(info);
      dialog->reject();
    }
  });
  CommonDialogs::FileRequest request;
  request.startFolder = folder.path();
  EXPECT_TRUE(CommonDialogs::ChooseFile(request).isEmpty());
  ASSERT_TRUE(shown);
  EXPECT_EQ(type, byName);
  EXPECT_NE(type, QMimeDatabase().mimeTypeForFile(info).comment());
}

// The dialogs some commands make themselves (the import's and the export's
// file, the telescope's trace file, the PDF of a printout) follow the same
// rules: types named by the file names, and the user's home folder when the
// command has no file or folder of its own.
TEST(FileChooser, ACommandsOwnDialogFollowsTheSameRules) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QFileInfo info = PngWithoutExtension(folder);
  ASSERT_TRUE(info.isFile());
  const QString byName = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
  {
    // Where the last dialog went (a failed save's folder).
    QFileDialog last;
    last.setDirectory(QDir::rootPath());
  }
  struct OwnCase {
    const char* name;
    bool save;
    QString start;
    QString folder;    // where the dialog starts
    QString selected;  // the name it proposes
  };
  const OwnCase kCases[] = {
      {"open, nothing of its own", false, QString(), QDir::homePath(), QString()},
      {"save, a file of its own", true, folder.filePath(QStringLiteral("trace.dbg")), folder.path(),
       QStringLiteral("trace.dbg")},
      {"open, a folder of its own", false, folder.path(), folder.path(), QString()},
  };
  for (const OwnCase& c : kCases) {
    SCOPED_TRACE(c.name);
    QString started, type, proposed;
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        started = dialog->directory().absolutePath();
        if (dialog->iconProvider()) type = dialog->iconProvider()->type(info);
        if (c.save && !dialog->selectedFiles().isEmpty()) proposed = QFileInfo(dialog->selectedFiles().first()).fileName();
        dialog->reject();
      }
    });
    EXPECT_TRUE(CommonDialogs::AskFileName(nullptr, c.save, QString(), c.start, QStringLiteral("All (*)")).isEmpty());
    EXPECT_EQ(started, QDir(c.folder).absolutePath());
    EXPECT_EQ(type, byName);
    if (c.save) {
      EXPECT_EQ(proposed, c.selected);
    }
  }
}

}  // namespace

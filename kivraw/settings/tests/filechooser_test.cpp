// The program's own file dialog, as a window asks for a file to write.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include "settings/CommonDialogs.h"

namespace {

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

}  // namespace

// The main window's configuration, help, print, copy and product commands,
// and the file dialog behind a seam that tests answer without a window.
#pragma once

#include <QString>
#include <QStringList>

class fmMainWindow;

namespace DialogCommands {

struct FileRequest {
  bool save = false;          // a Save dialog, else Open
  QStringList filters;        // Qt filters, the first one chosen
  QString startFolder;        // empty: the dialog's own starting folder
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The path chosen, or empty when the user cancelled.
  virtual QString Choose(const FileRequest& request) = 0;
};
// Installs `chooser` (nullptr: the program's QFileDialog); returns the previous one.
FileChooser* SetFileChooser(FileChooser* chooser);
// Asks the installed chooser (or the program's QFileDialog).
QString ChooseFile(const FileRequest& request);

// Connects the commands to their menu items and the toolbar's open and save
// buttons, found by object name on `window`.
void Connect(fmMainWindow* window);

void OpenConfigMenuItemClick();
void SaveConfigMenuItemClick(fmMainWindow* window);
void HelpMenuItemClick();
void HelpContextClick(int context);
void ProductUpgradesMenuItemClick();
void CopyMenuItemClick(fmMainWindow* window);
void PrintMenuItemClick(fmMainWindow* window);
void PageSetupMenuItemClick();

// The configuration dialog's request: filters of messages 948 and 949 and
// the remembered folder when it still exists.
FileRequest ConfigFileRequest(bool save);

}  // namespace DialogCommands

// The main window's configuration, help, print, copy and product commands,
// and the file dialog behind a seam that tests answer without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class fmMainWindow;

namespace DialogCommands {

struct FileRequest {
  bool save = false;          // a Save dialog, else Open
  QStringList filters;        // Qt filters, the first one chosen
  QString startFolder;        // empty: the dialog's own starting folder
};

// A font of the font dialog: in, where it starts; out, the choice.
struct FontChoice {
  QString name;
  float size = 8;  // points
  bool bold = false;
  bool italic = false;
};

// The common dialogs (file, colour, font) behind one seam.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The path chosen, or empty when the user cancelled.
  virtual QString Choose(const FileRequest& request) = 0;
  // The colour chosen in the colour dialog opened on `start` (Windows RGB:
  // red in the lowest byte); `start` itself when the user cancelled.
  virtual int32_t ChooseColor(int32_t start);
  // The font dialog on `font` (screen fonts, no effects): true and `font`
  // changed when confirmed, false and `font` untouched when cancelled.
  virtual bool ChooseFont(FontChoice& font);
};
// Installs `chooser` (nullptr: the program's Qt dialogs); returns the previous one.
FileChooser* SetFileChooser(FileChooser* chooser);
// Asks the installed chooser (or the program's QFileDialog).
QString ChooseFile(const FileRequest& request);
// Through the installed chooser.
int32_t ChooseColor(int32_t start);
bool ChooseFont(FontChoice& font);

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

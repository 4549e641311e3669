// The common dialogs (file, colour, font) behind one seam that tests answer
// without a window, and the owner window of the program's dialogs. Every
// layer's dialogs use them; the main window adds its own commands on top.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class QFileDialog;
class QWidget;

namespace CommonDialogs {

struct FileRequest {
  bool save = false;          // a Save dialog, else Open
  QStringList filters;        // Qt filters
  QString startFolder;        // empty: the user's home folder
  QString proposedName;       // the file name the dialog starts with (empty: none)
  // In: the filter chosen at the start (1-based; out of range: the first).
  // Out: the filter the user left in the dialog, written by the chooser.
  mutable int filterIndex = 1;
  // Qt asks before replacing a file; off for the commands that ask their
  // own question (message 679).
  bool confirmOverwrite = false;
};

// A font of the font dialog: in, where it starts; out, the choice.
struct FontChoice {
  QString name;
  float size = 8;  // points
  bool bold = false;
  bool italic = false;
};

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

// A file dialog a command makes itself, under the rules of the program's
// own: file types named from the names only (the type check reads every
// file listed or completed, and a file such as /proc/kmsg blocks for
// ever), and with `start` empty the user's home folder rather than the last
// folder any dialog went to. `start` may name a file or a folder.
void PrepareFileDialog(QFileDialog& dialog, const QString& start);
// A Save (`save`) or Open dialog so prepared: the chosen path, or empty.
QString AskFileName(QWidget* owner, bool save, const QString& caption, const QString& start, const QString& filter);

// The program's main window (the owner of the dialogs), or nullptr.
QWidget* MainWindowWidget();

}  // namespace CommonDialogs

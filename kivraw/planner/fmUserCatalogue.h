// The User Catalogues dialog: the catalogue files of helvo.ucl with their
// shown marks, added, removed, inspected and written back by OK.
#pragma once

#include "settings/DialogBase.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace UserCatalogue {

class fmUserCatalogue : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmUserCatalogue(QWidget* parent = nullptr);
  static fmUserCatalogue& Instance();

  void cmdAddClick();
  void cmdRemoveClick();
  void cmdClearClick();
  void cmdEditClick();
  void cmdOkClick();
  void cmdCancelClick();
  void lstFilesClick();
  // Appends `path` checked, as Add does after the open dialog (false when refused).
  bool AddPath(const QString& path);

  QLabel* lblUserCatalogues = nullptr;
  QListWidget* lstFiles = nullptr;
  QPushButton *cmdAdd = nullptr, *cmdRemove = nullptr, *cmdClear = nullptr, *cmdEdit = nullptr,
              *cmdCancel = nullptr, *cmdOk = nullptr;
  QLineEdit* txtCatalogue = nullptr;

 protected:
  void Activate() override;
  void EscAction() override { cmdCancelClick(); }

 private:
  void SetListButtons(bool enabled);
};

// Starts the user's text editor ($VISUAL, then $EDITOR, split into words as
// a shell would, nothing expanded) on `path`, made absolute and given after
// "--" as one argument, without a shell. An editor that works in a terminal
// (vim, nano, ...) is started in one (x-terminal-emulator -e); without a
// terminal program, or without either variable, the desktop's default
// program opens the file. False when nothing could be started.
bool StartEditor(const QString& path);
// The words of `command` as a POSIX shell splits them: blanks separate,
// single quotes keep everything, double quotes all but \" \\ \$ \`, a
// backslash outside quotes escapes the next character; nothing is expanded.
// `complete` is false when a quote is left open.
QStringList SplitShellWords(const QString& command, bool* complete = nullptr);
// Whether `program` (with `arguments`) is an editor that needs a terminal.
bool RunsInTerminal(const QString& program, const QStringList& arguments);

}  // namespace UserCatalogue

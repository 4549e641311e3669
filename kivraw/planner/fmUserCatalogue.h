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

// Starts the user's text editor on `path` (one argument, no shell); false
// when none could be started.
bool StartEditor(const QString& path);

}  // namespace UserCatalogue

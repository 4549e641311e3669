// File associations: the program as the desktop's handler of configuration
// files and of FITS and PIC images, through freedesktop.org files in the
// user's data folder:
//   applications/kivraw.desktop      the program's desktop entry (Exec= ... %f)
//   mime/packages/kivraw-<ext>.xml   the glob *.<ext> of the row's MIME type
//   applications/mimeapps.list       [Default Applications] <type>=kivraw.desktop
// Only these files and our own default lines are ever written or removed:
// another program's association stays as it is.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;

namespace Associations {

struct Row {
  int16_t message;   // list entry text
  const char* extension;
  const char* iconFile;
  const char* typeKey;
};
extern const std::array<Row, 5> kRows;

// MIME type of a type key: "Kivraw.ccf" -> "application/x-kivraw-ccf",
// "Kivraw.ima" -> "image/x-kivraw-ima".
QString MimeTypeOf(const QString& typeKey);

// The user's data folder ($XDG_DATA_HOME or ~/.local/share); tests replace
// it (an empty text restores it).
void SetDataHome(const QString& folder);
QString DataHome();

// The Exec= value: the program path quoted as the desktop entry format
// wants, then " %f".
QString ExecLine(const QString& programPath);

// Writes the association of `extension` (without point; one with a point
// does nothing) and tells the desktop databases.
void AssociateFileExtension(const QString& extension, const QString& programPath, const QString& typeKey,
                            const QString& typeName, const QString& iconPath);
// Takes our association of `extension` away: its MIME package file, and our
// default line when no other extension of ours uses the type.
void UnAssociateFileExtension(const QString& extension, const QString& typeKey);
// True when `extension` is associated with the program under `typeKey`.
bool IsAssociated(const QString& extension, const QString& typeKey);
// The program's icon among the user's icons (written from the program's
// resources when missing), for the desktop entry's Icon=; empty when it
// cannot be written.
QString ProgramIconPath();

}  // namespace Associations

class fmFileAssociations : public QDialog {
  Q_OBJECT
 public:
  explicit fmFileAssociations(QWidget* parent = nullptr);

  // Selects the rows whose extensions are ours at this moment.
  void FormActivate();
  void cmdOKClick();
  void cmdCancelClick();

  QListWidget* lstAssociations = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QLabel* lblExplain = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

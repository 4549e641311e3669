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

// A file of the association not written: the file and, on the next line,
// the system's reason (or the folder that could not be made and its
// reason); `existed` when a file was there before, kept as it was. An
// empty text: every file was written.
struct Failure {
  QString text;
  bool existed = false;
};

// Writes the association of `extension` (without point; one with a point
// does nothing) and tells the desktop databases. Each file is written whole
// or not at all; the first that is not ends the work and is returned.
Failure AssociateFileExtension(const QString& extension, const QString& programPath, const QString& typeKey,
                               const QString& typeName, const QString& iconPath);
// Takes our association of `extension` away: its MIME package file, and our
// default line when no other extension of ours uses the type. The first
// file not removed or written is returned.
Failure UnAssociateFileExtension(const QString& extension, const QString& typeKey);
// True when `extension` is associated with the program under `typeKey`.
bool IsAssociated(const QString& extension, const QString& typeKey);
// The program's icon among the user's icons (written from the program's
// resources when missing), for the desktop entry's Icon=; empty when it
// cannot be written, the reason then in `failure` (when not null and empty).
QString ProgramIconPath(Failure* failure = nullptr);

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

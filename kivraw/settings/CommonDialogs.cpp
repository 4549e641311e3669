#include "settings/CommonDialogs.h"

#include "settings/MainServices.h"
#include "settings/OrdinaryPointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QScopeGuard>

namespace CommonDialogs {

namespace {

// Names a file's type and icon by its name only. Qt's own provider reads
// the first bytes of every file the dialog lists or completes, on the
// interface's thread: typing "/proc/k" made it read /proc/kmsg, which as
// root waits for the next kernel message, and the program hung.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override {
    return info.isFile() ? QFileIconProvider::icon(IconType::File) : QFileIconProvider::icon(info);
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }
};

NameOnlyIconProvider& NameOnlyIcons() {
  static NameOnlyIconProvider icons;
  return icons;
}

class QtFileChooser : public FileChooser {
 public:
  QString Choose(const FileRequest& r) override {
    // Owned by the window the user works in, and that window made active
    // again as the dialog closes: the window manager's activation comes later,
    // so a box that follows at once (a failed save) would find no active
    // window, stand over the main window and raise it above this one.
    QWidget* owner = QApplication::activeWindow();
    const auto giveBack = qScopeGuard([owner = QPointer<QWidget>(owner)] {
      if (owner && owner->isVisible()) QApplication::setActiveWindow(owner);
    });
    QFileDialog dialog(owner);
    dialog.setIconProvider(&NameOnlyIcons());
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Most commands ask their own question (message 679) and write the name
    // exactly as typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
    dialog.setDefaultSuffix(QString());
    dialog.setNameFilters(r.filters);
    if (!r.filters.isEmpty()) {
      const bool inRange = r.filterIndex >= 1 && r.filterIndex <= r.filters.size();
      dialog.selectNameFilter(r.filters.at(inRange ? r.filterIndex - 1 : 0));
    }
    // Without a folder of the command's own, the user's home folder: Qt
    // would start in the last folder any dialog went to (kept across runs
    // in its own settings), even one where the file could then not be
    // written or read, and listing a folder such as /proc can hang on the
    // file-type checks of its entries.
    dialog.setDirectory(r.startFolder.isEmpty() ? QDir::homePath() : r.startFolder);
    if (!r.proposedName.isEmpty()) dialog.selectFile(r.proposedName);
    if (!r.save) dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const int left = static_cast<int>(r.filters.indexOf(dialog.selectedNameFilter()));
    if (left >= 0) r.filterIndex = left + 1;
    return dialog.selectedFiles().first();
  }
};

FileChooser*& Installed() {
  static FileChooser* chooser = nullptr;
  return chooser;
}

FileChooser& Current() {
  static QtFileChooser program;
  return Installed() ? *Installed() : program;
}

}  // namespace

void PrepareFileDialog(QFileDialog& dialog, const QString& start) {
  dialog.setIconProvider(&NameOnlyIcons());
  if (start.isEmpty()) {
    dialog.setDirectory(QDir::homePath());
  } else if (QFileInfo(start).isDir()) {
    dialog.setDirectory(start);
  } else {
    dialog.setDirectory(QFileInfo(start).absolutePath());
    dialog.selectFile(QFileInfo(start).fileName());
  }
}

QString AskFileName(QWidget* owner, bool save, const QString& caption, const QString& start, const QString& filter) {
  QFileDialog dialog(owner, caption, QString(), filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  PrepareFileDialog(dialog, start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString ChooseFile(const FileRequest& request) {
  OrdinaryPointer pointer;
  return Current().Choose(request);
}

int32_t FileChooser::ChooseColor(int32_t start) {
  const QColor initial(start & 0xFF, (start >> 8) & 0xFF, (start >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
  if (!chosen.isValid()) return start;
  return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
}

bool FileChooser::ChooseFont(FontChoice& font) {
  QFont initial(font.name);
  initial.setPointSizeF(font.size > 0 ? font.size : 8);
  initial.setBold(font.bold);
  initial.setItalic(font.italic);
  // The program's own dialog, without its effects: neither the chart nor a
  // printout draws strikeout or underline.
  QFontDialog dialog(initial, QApplication::activeWindow());
  dialog.setOptions(QFontDialog::ScalableFonts | QFontDialog::NonScalableFonts | QFontDialog::DontUseNativeDialog);
  for (QCheckBox* effect : dialog.findChildren<QCheckBox*>()) {
    effect->hide();
    if (auto* frame = qobject_cast<QGroupBox*>(effect->parentWidget())) frame->hide();
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QFont chosen = dialog.selectedFont();
  font.name = chosen.family();
  font.size = static_cast<float>(chosen.pointSizeF());
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  return true;
}

int32_t ChooseColor(int32_t start) {
  OrdinaryPointer pointer;
  return Current().ChooseColor(start);
}

bool ChooseFont(FontChoice& font) {
  OrdinaryPointer pointer;
  return Current().ChooseFont(font);
}

FileChooser* SetFileChooser(FileChooser* chooser) {
  FileChooser* previous = Installed();
  Installed() = chooser;
  return previous;
}

QWidget* MainWindowWidget() { return Global::MainWindowServices().Owner(); }

}  // namespace CommonDialogs

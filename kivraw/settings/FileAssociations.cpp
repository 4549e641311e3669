/*
 * Turns the rows selected in a dialog into files in the user's data folder, and reads those same
 * files back to decide which rows to show as selected. No state is kept besides the files and the
 * data folder override, so each showing reflects what is on disk. An association stands on three
 * files written in order: desktop entry, MIME package of the extension, default line of the type.
 * The first failure stops the work and travels back as a Failure to the OK handler, which shows
 * it; files already written by then stay.
 */
#include "settings/FileAssociations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <unistd.h>

#include <cerrno>

#include "platform/files/WholeFile.h"
#include "platform/registry/Registry.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace Associations {

// Four extensions share the key Kivraw.ima and so one MIME type and one default line; only the
// package file, one per extension, tells them apart. The dialog's list relies on the order here:
// list row i is kRows[i].
const std::array<Row, 5> kRows = {{
    {5275, "ccf", "kivraw_ccf.ico", "Kivraw.ccf"},
    {5276, "fits", "kivraw_ima.ico", "Kivraw.ima"},
    {5277, "fts", "kivraw_ima.ico", "Kivraw.ima"},
    {5278, "fit", "kivraw_ima.ico", "Kivraw.ima"},
    {5279, "pic", "kivraw_ima.ico", "Kivraw.ima"},
}};

namespace {

// Not empty only while replaced through SetDataHome. The paths are built from DataHome() at each
// call, so a change takes effect at once.
QString dataHomeOverride;
const QString kDesktopFile = QStringLiteral("kivraw.desktop");
const QString kDefaultsGroup = QStringLiteral("[Default Applications]");

QString ApplicationsFolder() { return DataHome() + QStringLiteral("/applications"); }
QString PackageFile(const QString& extension) {
  return DataHome() + QStringLiteral("/mime/packages/kivraw-") + extension + QStringLiteral(".xml");
}
QString MimeAppsFile() { return ApplicationsFolder() + QStringLiteral("/mimeapps.list"); }

// A file that cannot be opened reads as empty text, so a missing mimeapps.list simply holds no
// defaults.
QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Writes `bytes` whole as `path` (its folder made first); on a failure,
// `failure` tells the file and the system's reason, unless it already holds
// an earlier one.
bool WriteBytes(const QString& path, const QByteArray& bytes, Failure& failure) {
  const std::filesystem::path file = QFile::encodeName(path).toStdString();
  // Asked before the write, since afterwards a newly made file would exist too.
  const bool existed = QFileInfo::exists(path);
  platform::WriteFailure why;
  if (platform::WriteWholeFile(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), &why))
    return true;
  if (failure.text.isEmpty()) failure = {platform::WriteFailureText(why, file), existed};
  return false;
}
bool WriteText(const QString& path, const QString& text, Failure& failure) {
  return WriteBytes(path, text.toUtf8(), failure);
}

// The default application of `mimeType` in mimeapps.list, or empty.
QString DefaultOf(const QString& mimeType) {
  // Only lines below the [Default Applications] header count; the same type may stand as a key in
  // other groups of the file.
  bool inDefaults = false;
  for (const QString& raw : ReadText(MimeAppsFile()).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inDefaults = line == kDefaultsGroup;
      continue;
    }
    // The equals sign belongs to the match, so that a longer type name beginning with this one is
    // not taken. From "image/x-kivraw-ima=kivraw.desktop;" the part up to the first semicolon
    // gives "kivraw.desktop".
    if (inDefaults && line.startsWith(mimeType + QLatin1Char('='))) {
      return line.mid(mimeType.size() + 1).section(QLatin1Char(';'), 0, 0).trimmed();
    }
  }
  return {};
}

// Sets (`desktop` not empty) or removes our default line of `mimeType`;
// every other line stays as it was.
bool SetDefault(const QString& mimeType, const QString& desktop, Failure& failure) {
  // Trailing empty lines go, so that the newline added when writing is the only one at the end; an
  // empty text, which splits into one empty line, becomes an empty list.
  QStringList lines = ReadText(MimeAppsFile()).split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  int group = -1, existing = -1;
  bool inDefaults = false;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inDefaults = line == kDefaultsGroup;
      if (inDefaults) group = i;
      continue;
    }
    if (inDefaults && line.startsWith(mimeType + QLatin1Char('='))) existing = i;
  }
  if (desktop.isEmpty()) {
    if (existing < 0) return true;
    // Only a line whose first application is ours is removed. If the user has since chosen another
    // program for the type, its line stays and nothing is written.
    if (lines[existing].section(QLatin1Char('='), 1).section(QLatin1Char(';'), 0, 0).trimmed() != kDesktopFile)
      return true;
    lines.removeAt(existing);
  } else {
    const QString entry = mimeType + QLatin1Char('=') + desktop + QLatin1Char(';');
    if (existing >= 0) {
      lines[existing] = entry;
    } else if (group >= 0) {
      // Directly below the header, so the entry lands in the right group even when other groups
      // follow.
      lines.insert(group + 1, entry);
    } else {
      // No such group yet: it is added at the end of the file together with its first entry.
      lines << kDefaultsGroup << entry;
    }
  }
  return WriteText(MimeAppsFile(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), failure);
}

// The entry lists the types of all rows, not just the one being associated, so its content does
// not depend on which extension is written. Each type appears once: the five rows give
// application/x-kivraw-ccf and image/x-kivraw-ima.
bool WriteDesktopEntry(const QString& programPath, const QString& typeName, const QString& iconPath,
                       Failure& failure) {
  QStringList types;
  for (const Row& r : kRows) {
    const QString t = MimeTypeOf(QString::fromLatin1(r.typeKey));
    if (!types.contains(t)) types << t;
  }
  const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + typeName +
                       QStringLiteral("\nExec=") + ExecLine(programPath) + QStringLiteral("\nIcon=") + iconPath +
                       QStringLiteral("\nMimeType=") + types.join(QLatin1Char(';')) +
                       QStringLiteral(";\nTerminal=false\nCategories=Education;Science;Astronomy;\n");
  return WriteText(ApplicationsFolder() + QLatin1Char('/') + kDesktopFile, text, failure);
}

// Tells the desktop databases; arguments go as a list, never through a shell.
void NotifyDesktop() {
  // A tool that is not installed is skipped, and the result of one that runs is not looked at: the
  // association counts as made once its files are written. Each call waits for the tool to end.
  const QString mime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
  if (!mime.isEmpty()) QProcess::execute(mime, {DataHome() + QStringLiteral("/mime")});
  const QString desktop = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (!desktop.isEmpty()) QProcess::execute(desktop, {ApplicationsFolder()});
}

QString XmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

// Every key but Kivraw.ccf becomes an image type, named by the lower-cased text after the first
// point.
QString MimeTypeOf(const QString& typeKey) {
  if (typeKey == QLatin1String("Kivraw.ccf")) return QStringLiteral("application/x-kivraw-ccf");
  return QStringLiteral("image/x-kivraw-") + typeKey.section(QLatin1Char('.'), 1).toLower();
}

void SetDataHome(const QString& folder) { dataHomeOverride = folder; }

}  // namespace Associations

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitAssociationIcons() { Q_INIT_RESOURCE(icons); }

namespace Associations {

QString ProgramIconPath(Failure* failure) {
  // Registers the compiled-in resources, which must happen before the ":/icons/" path below is
  // opened.
  InitAssociationIcons();
  const QString path = DataHome() + QStringLiteral("/icons/hicolor/256x256/apps/org.kivra.Kivra.png");
  // An icon already there is used as it is and never overwritten.
  if (QFile::exists(path)) return path;
  QFile icon(QStringLiteral(":/icons/org.kivra.Kivra.png"));
  if (!icon.open(QIODevice::ReadOnly)) return {};
  Failure ignored;
  if (!WriteBytes(path, icon.readAll(), failure ? *failure : ignored)) return {};
  return path;
}

QString DataHome() {
  if (!dataHomeOverride.isEmpty()) return dataHomeOverride;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Escapes in two passes, and their order matters: first the quoting of the argument, then the
// doubling of every backslash, those just added included. The path /opt/a$b%c becomes
// /opt/a\$b%%c, then /opt/a\\$b%%c, and the result is "/opt/a\\$b%%c" %f.
QString ExecLine(const QString& programPath) {
  QString quoted;
  for (const QChar c : programPath) {
    // A literal percent sign would start a field code.
    if (c == QLatin1Char('%')) {
      quoted += QStringLiteral("%%");
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
      quoted += QLatin1Char('\\');
    }
    quoted += c;
  }
  // The desktop entry format doubles a backslash once more in a string value.
  quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  return QLatin1Char('"') + quoted + QStringLiteral("\" %f");
}

Failure AssociateFileExtension(const QString& extension, const QString& programPath, const QString& typeKey,
                               const QString& typeName, const QString& iconPath) {
  Failure failure;
  // The extension becomes part of a file name, so a slash would lead out of the packages folder.
  // Such a call writes nothing and returns an empty Failure.
  if (extension.contains(QLatin1Char('.')) || extension.contains(QLatin1Char('/')) || extension.isEmpty())
    return failure;
  const QString mimeType = MimeTypeOf(typeKey);
  if (!WriteDesktopEntry(programPath, typeName, iconPath, failure)) return failure;
  const QString package =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                     "  <mime-type type=\"") +
      XmlEscaped(mimeType) + QStringLiteral("\">\n    <comment>") + XmlEscaped(typeName) +
      QStringLiteral("</comment>\n    <glob pattern=\"*.") + XmlEscaped(extension) +
      QStringLiteral("\"/>\n  </mime-type>\n</mime-info>\n");
  // The default goes only where the type's package was written: a default
  // of a type the desktop does not know would name nothing.
  if (!WriteText(PackageFile(extension), package, failure) || !SetDefault(mimeType, kDesktopFile, failure))
    return failure;
  // Reached only after all three files are written, as the databases are built from them.
  NotifyDesktop();
  return failure;
}

Failure UnAssociateFileExtension(const QString& extension, const QString& typeKey) {
  Failure failure;
  if (extension.contains(QLatin1Char('.')) || extension.contains(QLatin1Char('/')) || extension.isEmpty())
    return failure;
  const QByteArray package = QFile::encodeName(PackageFile(extension));
  // A package file that is already gone counts as removed. Any other error means the file is still
  // there, hence `existed` is true.
  if (::unlink(package.constData()) != 0 && errno != ENOENT) {
    failure = {platform::WriteFailureText({package.toStdString(), errno}, package.toStdString()), true};
    return failure;
  }
  const QString mimeType = MimeTypeOf(typeKey);
  // The package was removed first, so this extension no longer counts here. With fits and fit both
  // associated, taking fits away still finds the package of fit, and the shared default line
  // stays; taking fit away as well removes it.
  bool stillUsed = false;
  for (const Row& r : kRows) {
    if (MimeTypeOf(QString::fromLatin1(r.typeKey)) == mimeType && QFileInfo::exists(PackageFile(QString::fromLatin1(r.extension)))) {
      stillUsed = true;
    }
  }
  if (!stillUsed && !SetDefault(mimeType, QString(), failure)) return failure;
  NotifyDesktop();
  return failure;
}

// All three must hold. The default line alone would not do, since fits, fts, fit and pic share it;
// the package file shows which of them was chosen.
bool IsAssociated(const QString& extension, const QString& typeKey) {
  const QString mimeType = MimeTypeOf(typeKey);
  return QFileInfo::exists(PackageFile(extension)) &&
         ReadText(PackageFile(extension)).contains(QStringLiteral("type=\"") + mimeType + QLatin1Char('"')) &&
         DefaultOf(mimeType) == kDesktopFile;
}

}  // namespace Associations

fmFileAssociations::fmFileAssociations(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmFileAssociations"));
  setWindowTitle(Messages::Text(5274));
  auto* layout = new QVBoxLayout(this);
  lblExplain = new QLabel(Messages::Text(5280), this);
  lblExplain->setObjectName(QStringLiteral("lblExplain"));
  lstAssociations = new QListWidget(this);
  lstAssociations->setObjectName(QStringLiteral("lstAssociations"));
  // A click toggles one row and leaves the others selected.
  lstAssociations->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const Associations::Row& r : Associations::kRows) lstAssociations->addItem(Messages::Text(r.message));
  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(Messages::Text(5281), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addWidget(lblExplain);
  layout->addWidget(lstAssociations);
  layout->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &fmFileAssociations::cmdOKClick);
  connect(cmdCancel, &QPushButton::clicked, this, &fmFileAssociations::cmdCancelClick);
}

void fmFileAssociations::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show is the window coming back from being minimised: the
  // user's choices stay.
  if (!event->spontaneous()) FormActivate();
}

// Discards the selection made so far and reads it anew from the files, so choices dropped with
// Cancel do not reappear at the next showing.
void fmFileAssociations::FormActivate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  cmdOK->setToolTip(tips ? Messages::Text(1600) : QString());
  cmdCancel->setToolTip(tips ? Messages::Text(1601) : QString());
  lstAssociations->setToolTip(tips ? Messages::Text(1602) : QString());
  for (int i = 0; i < static_cast<int>(Associations::kRows.size()); ++i) {
    const Associations::Row& r = Associations::kRows[static_cast<size_t>(i)];
    lstAssociations->item(i)->setSelected(
        Associations::IsAssociated(QString::fromLatin1(r.extension), QString::fromLatin1(r.typeKey)));
  }
  // NoUpdate moves only the keyboard position; otherwise making row 0 current would alter the
  // selection just set.
  lstAssociations->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

namespace {
// The file that was there is kept as it was / a new file not written.
constexpr int16_t kFileKeptMessage = 6010;
constexpr int16_t kFileNotWrittenMessage = 5959;
}  // namespace

// Selected rows are written even when already associated, which brings the program's present path
// into the desktop entry. Unselected rows are touched only when they are ours. The loop ends at
// the first failure, with the rows before it already changed.
void fmFileAssociations::cmdOKClick() {
  const QString program = QCoreApplication::applicationFilePath();
  Associations::Failure failure;
  for (int i = 0; i < static_cast<int>(Associations::kRows.size()) && failure.text.isEmpty(); ++i) {
    const Associations::Row& r = Associations::kRows[static_cast<size_t>(i)];
    const QString ext = QString::fromLatin1(r.extension), key = QString::fromLatin1(r.typeKey);
    if (lstAssociations->item(i)->isSelected()) {
      // The icon the entry names must exist: the program's own, kept among the user's icons.
      const QString icon = Associations::ProgramIconPath(&failure);
      // The icon step may have filled `failure`; going on would overwrite its reason.
      if (failure.text.isEmpty())
        failure = Associations::AssociateFileExtension(ext, program, key, QStringLiteral("Kivra Planetarium"), icon);
    } else if (Associations::IsAssociated(ext, key)) {
      failure = Associations::UnAssociateFileExtension(ext, key);
    }
  }
  // A file not written is told, and the dialog stays, so that the user
  // sees the associations are not as chosen.
  if (!failure.text.isEmpty()) {
    // The message depends on whether an earlier file remains in place or a new one could not be
    // made.
    System::ShowMessageWithText(failure.existed ? kFileKeptMessage : kFileNotWrittenMessage, failure.text, 0);
    return;
  }
  hide();
}

void fmFileAssociations::cmdCancelClick() { hide(); }

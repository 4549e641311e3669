/*
 * Lets the user choose what to export, objects of one kind and either all or the listed ones, and
 * writes it to a file in the program's own format. Activate and KindClick fill the controls from
 * settings kept separately for each kind, and Ok stores them back, hides the window, saves the
 * database when needed and calls ExportKivraFile. That function builds the complete result in a
 * temporary and replaces the target at the very end, so a failed export leaves the earlier file in
 * place.
 */
#include "asteroids/fmToolACexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>


#include "asteroids/AcEdit.h"
#include "asteroids/ElementFiles.h"
#include "asteroids/ToolAC.h"
#include "asteroids/ToolACHost.h"
#include "platform/files/WholeFile.h"
#include "platform/registry/Registry.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/WindowRegistry.h"

namespace {

constexpr int kExportHelpContext = 18;
// The status line after an export that did not complete.
constexpr int kExportFailedMessage = 5994;

struct ExportKindSettings {
  Param::IntegerSetting format, choice, append;
  Param::TextSetting file;
  int allCaption, listedCaption;
};
// Indexed like the kind options: 0 for asteroids, 1 for comets. The stored Ac_mem_exp_asteroid
// runs the other way, 1 for asteroids and 0 for comets, so it has to be converted and never used
// as an index.
const ExportKindSettings kKinds[2] = {
    {Param::Ac_exp_a_format, Param::Ac_exp_a_choice, Param::Ac_exp_a_append, Param::Ac_exp_a_file, 674, 675},
    {Param::Ac_exp_c_format, Param::Ac_exp_c_choice, Param::Ac_exp_c_append, Param::Ac_exp_c_file, 676, 677},
};

void ExportStatus(int message, bool busy) {
  // Without a display registered in the tool state there is nowhere to show progress, and the
  // export runs silently.
  if (ToolAC::RepositoryDisplay* d = ToolAC::State().display) d->Progress(Messages::Text(message), busy);
}

void WarnExport(int title, const QString& text) {
  System::MessageBox box;
  box.title = Messages::Text(title);
  box.text = text;
  box.icon = System::Icon::Warning;
  System::Show(box);
}

}  // namespace

fmToolACexport::fmToolACexport(QWidget* parent) : KivraDialog(parent, kExportHelpContext) {
  setObjectName(QStringLiteral("fmToolACexport"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  setWindowTitle(Messages::Text(668));
  auto* column = new QVBoxLayout(this);
  // The kind options in a box of their own, apart from the export options.
  auto* kindBox = new QWidget(this);
  auto* kindRow = new QHBoxLayout(kindBox);
  kindRow->setContentsMargins(0, 0, 0, 0);
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(kindBox);
  for (int i = 0; i < 2; ++i) {
    optAorC[static_cast<size_t>(i)] = new QRadioButton(Messages::Text(544 + i), kindBox);
    optAorC[static_cast<size_t>(i)]->setObjectName(QStringLiteral("optAorC_%1").arg(i));
    kindRow->addWidget(optAorC[static_cast<size_t>(i)]);
    // clicked does not fire when code checks an option, which is why Activate calls KindClick
    // itself.
    connect(optAorC[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { KindClick(i); });
  }
  cmbFormat = new QComboBox(this);
  cmbFormat->setObjectName(QStringLiteral("cmbFormat"));
  kinds->addWidget(cmbFormat, 1);
  column->addLayout(kinds);
  auto* fileRow = new QHBoxLayout;
  lblFile = new QLabel(Messages::Text(548), this);
  txtFile = new QLineEdit(this);
  txtFile->setObjectName(QStringLiteral("txtFile"));
  cmdFile = new QPushButton(QStringLiteral("..."), this);
  cmdFile->setObjectName(QStringLiteral("cmdFile"));
  cmdFile->setFixedWidth(28);
  fileRow->addWidget(lblFile);
  fileRow->addWidget(txtFile, 1);
  fileRow->addWidget(cmdFile);
  column->addLayout(fileRow);
  chkAppend = new QCheckBox(Messages::Text(678), this);
  chkAppend->setObjectName(QStringLiteral("chkAppend"));
  column->addWidget(chkAppend);
  fraExport = new QGroupBox(Messages::Text(673), this);
  auto* options = new QVBoxLayout(fraExport);
  for (int i = 0; i < 2; ++i) {
    // Radio buttons exclude each other among children of one parent. With fraExport as parent
    // these two form a group apart from the kind options.
    optExport[static_cast<size_t>(i)] = new QRadioButton(fraExport);
    optExport[static_cast<size_t>(i)]->setObjectName(QStringLiteral("optExport_%1").arg(i));
    options->addWidget(optExport[static_cast<size_t>(i)]);
  }
  column->addWidget(fraExport);
  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(Messages::Text(519), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  column->addLayout(buttons);
  connect(cmdFile, &QPushButton::clicked, this, &fmToolACexport::FileClick);
  connect(cmdOk, &QPushButton::clicked, this, &fmToolACexport::Ok);
  connect(cmdCancel, &QPushButton::clicked, this, &fmToolACexport::Cancel);
  SelectAllOnFocus(txtFile);
  NoAutoDefault();
  setFixedWidth(420);
}

void fmToolACexport::Activate() {
  const int kind = Param::Int(Param::Ac_mem_exp_asteroid) == 1 ? 0 : 1;
  optAorC[static_cast<size_t>(kind)]->setChecked(true);
  KindClick(kind);
  cmbFormat->setFocus();
}

// Reloads every control from the settings of the chosen kind. They are written only by Ok, so
// entries made for one kind are lost on switching to the other.
void fmToolACexport::KindClick(int index) {
  const ExportKindSettings& k = kKinds[index == 0 ? 0 : 1];
  cmbFormat->clear();
  cmbFormat->addItem(Messages::Text(547));
  // The list has a single format. A stored 0 selects it; any other value, such as the -1 stored
  // when nothing was selected, leaves the box empty, and Ok then writes no file.
  cmbFormat->setCurrentIndex(Param::Int(k.format) == 0 ? 0 : -1);
  txtFile->setText(Param::Txt(k.file));
  optExport[0]->setText(Messages::Text(k.allCaption));
  optExport[1]->setText(Messages::Text(k.listedCaption));
  const int16_t choice = Param::Int(k.choice);
  // Any other stored value leaves the options as they are, which keeps the index within the array.
  if (choice == 0 || choice == 1) optExport[static_cast<size_t>(choice)]->setChecked(true);
  chkAppend->setChecked(Param::Int(k.append) == 1);
}

void fmToolACexport::FileClick() {
  const QString name = ToolAC::CurrentToolHost().ChooseSaveFile(txtFile->text(), ToolAC::ExportFileFilters());
  // An empty name means that no file was chosen, so the present text stays.
  if (name.isEmpty()) return;
  txtFile->setText(name);
  txtFile->setFocus();
}

void fmToolACexport::Ok() {
  const QString file = txtFile->text();
  if (file.isEmpty()) {
    // Hidden before the warning appears. No setting has been stored yet, so the next showing
    // starts from the former values.
    hide();
    WarnExport(670, Messages::Text(669));
    return;
  }
  // Asked only when an existing file would be replaced; appending keeps its content. No gives up
  // the export and closes the dialog, Cancel returns to it, and neither stores the settings.
  if (QFileInfo::exists(file) && !chkAppend->isChecked()) {
    System::MessageBox box;
    box.title = Messages::Text(670);
    box.text = file + Messages::Text(679);
    box.icon = System::Icon::Warning;
    switch (System::AskYesNoCancel(box, System::Answer::Cancel)) {
      case System::Answer::No: hide(); return;
      case System::Answer::Yes: break;
      default: return;  // Cancel
    }
  }
  const bool asteroids = optAorC[0]->isChecked();
  // From here on the choices are final: they are stored under the kind selected now, before the
  // export runs, and so are remembered even if it fails.
  const ExportKindSettings& k = kKinds[asteroids ? 0 : 1];
  const int16_t choice = optExport[0]->isChecked() ? 0 : 1;
  const int16_t append = chkAppend->isChecked() ? 1 : 0;
  Param::Int(Param::Ac_mem_exp_asteroid) = asteroids ? 1 : 0;
  Param::Int(k.format) = static_cast<int16_t>(cmbFormat->currentIndex());
  Param::Int(k.choice) = choice;
  Param::Int(k.append) = append;
  Param::Txt(k.file) = file;
  hide();

  // A listed export reads the hidden flags from helvo.ac, so the file must
  // hold the current ones; an export from a file that failed to save would
  // write an earlier state of the database.
  bool done = true;
  ToolAC::ACrepository& repository = ToolAC::Repository();
  if (choice == 1 || repository.HasChanged) done = repository.Save(ToolAC::DatabasePath());
  if (done) {
    ExportStatus(671, true);
    // Without a format chosen nothing is written, which is no success.
    done = cmbFormat->currentText() == Messages::Text(547) &&
           ToolAC::ExportKivraFile(asteroids ? 1 : 0, choice, append, file);
  }
  // Replaces the busy status in every case, also when the save failed and no export was started.
  ExportStatus(done ? 672 : kExportFailedMessage, false);
}

void fmToolACexport::Cancel() { hide(); }

void fmToolACexport::hideEvent(QHideEvent* event) {
  KivraDialog::hideEvent(event);
  // Placed in the hide event so that Ok, Cancel and the title bar all pass through it.
  ToolAC::GiveActivationBack(*this);
}

namespace ToolAC {

void ShowExportDialog(QWidget* owner) {
  QPointer<fmToolACexport>& dialog = WindowRegistry::Slot<fmToolACexport>();
  if (!dialog) dialog = new fmToolACexport(owner);
  CurrentToolHost().RunModal(*dialog);
}

std::filesystem::path ExportTargetPath(const QString& chosen) {
  // A link is followed: the file it names is replaced and the link stays.
  const QString target =
      QFile::decodeName(platform::WriteTarget(QFile::encodeName(chosen).toStdString()).c_str());
  // Made absolute so that a relative name no longer depends on the current directory. Export and
  // cleanup both use this function and therefore look for temporaries beside the same file.
  return QFile::encodeName(QFileInfo(target).absoluteFilePath()).toStdString();
}

// Clears temporaries left beside the last export file of each kind. Only those older than
// kStaleTemporaryAge go, so one that an export is writing at the moment is kept.
void RemoveLeftExportTemporaries() {
  for (Param::TextSetting file : {Param::Ac_exp_a_file, Param::Ac_exp_c_file}) {
    if (Param::Txt(file).isEmpty()) continue;
    platform::RemoveStaleTemporaries(
        ExportTargetPath(Param::Txt(file)),
        std::filesystem::file_time_type::clock::now() - platform::kStaleTemporaryAge);
  }
}

// Returns true only when the target has been replaced by the finished export. Each step that fails
// ends the function before Commit, the only step that touches the target.
bool ExportKivraFile(int16_t asteroids, int16_t listed, int16_t append, const QString& chosen) {
  const std::filesystem::path targetPath = ExportTargetPath(chosen);
  const QString target = QFile::decodeName(targetPath.c_str());
  // The export goes whole into a temporary beside the file (the file before
  // first, when appending), which replaces the file only once complete.
  platform::WholeFile out(targetPath);
  // Shared by the steps on `out`: it shows the reason that `out` recorded and returns false, so a
  // step can end with `return failed()`.
  const auto failed = [&] {
    WarnExport(670, Messages::Text(681) + QStringLiteral("\r\n") + platform::WriteFailureText(out.Failure(), targetPath));
    return false;
  };
  if (!out.Open()) return failed();
  const QFileInfo info(target);
  // Appending to a file that does not exist is an ordinary new export, so the flag is narrowed
  // here and `appending` is used from then on.
  const bool appending = append != 0 && info.exists();
  if (appending) {
    QFile old(target);
    if (!old.open(QIODevice::ReadOnly)) {
      WarnExport(670, Messages::Text(681) + QStringLiteral("\r\n") +
                          platform::WriteFailureText({targetPath, errno}, targetPath));
      return false;
    }
    const QByteArray bytes = old.readAll();
    if (!out.Write(bytes.constData(), static_cast<size_t>(bytes.size()))) return failed();
  }
  // The old content has to be in the temporary before ExportKivra, which is given the file by name
  // and not through `out`.
  if (!out.Complete()) return failed();
  const QString temporaryPath = QFile::decodeName(out.TemporaryName().c_str());
  // The export goes to the temporary, while the real target is passed along separately. A negative
  // result means failure, and the temporary is then not committed.
  if (ExportKivra(asteroids, listed, appending ? 1 : 0, temporaryPath, ElementStore::Program(), target) < 0)
    return false;
  if (!out.Commit()) return failed();
  return true;
}

}  // namespace ToolAC

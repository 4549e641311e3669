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
#include <QScopeGuard>
#include <QVBoxLayout>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "asteroids/AcEdit.h"
#include "asteroids/ElementFiles.h"
#include "asteroids/ToolAC.h"
#include "asteroids/ToolACHost.h"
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
const ExportKindSettings kKinds[2] = {
    {Param::Ac_exp_a_format, Param::Ac_exp_a_choice, Param::Ac_exp_a_append, Param::Ac_exp_a_file, 674, 675},
    {Param::Ac_exp_c_format, Param::Ac_exp_c_choice, Param::Ac_exp_c_append, Param::Ac_exp_c_file, 676, 677},
};

void ExportStatus(int message, bool busy) {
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

void fmToolACexport::KindClick(int index) {
  const ExportKindSettings& k = kKinds[index == 0 ? 0 : 1];
  cmbFormat->clear();
  cmbFormat->addItem(Messages::Text(547));
  cmbFormat->setCurrentIndex(Param::Int(k.format) == 0 ? 0 : -1);
  txtFile->setText(Param::Txt(k.file));
  optExport[0]->setText(Messages::Text(k.allCaption));
  optExport[1]->setText(Messages::Text(k.listedCaption));
  const int16_t choice = Param::Int(k.choice);
  if (choice == 0 || choice == 1) optExport[static_cast<size_t>(choice)]->setChecked(true);
  chkAppend->setChecked(Param::Int(k.append) == 1);
}

void fmToolACexport::FileClick() {
  const QString name = ToolAC::CurrentToolHost().ChooseSaveFile(txtFile->text(), ToolAC::ExportFileFilters());
  if (name.isEmpty()) return;
  txtFile->setText(name);
  txtFile->setFocus();
}

void fmToolACexport::Ok() {
  const QString file = txtFile->text();
  if (file.isEmpty()) {
    hide();
    WarnExport(670, Messages::Text(669));
    return;
  }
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
  ExportStatus(done ? 672 : kExportFailedMessage, false);
}

void fmToolACexport::Cancel() { hide(); }

void fmToolACexport::hideEvent(QHideEvent* event) {
  KivraDialog::hideEvent(event);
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
      QFile::decodeName(platform::registry::WriteTarget(QFile::encodeName(chosen).toStdString()).c_str());
  return QFile::encodeName(QFileInfo(target).absoluteFilePath()).toStdString();
}

void RemoveLeftExportTemporaries() {
  for (Param::TextSetting file : {Param::Ac_exp_a_file, Param::Ac_exp_c_file}) {
    if (Param::Txt(file).isEmpty()) continue;
    platform::registry::RemoveStaleTemporaries(
        ExportTargetPath(Param::Txt(file)),
        std::filesystem::file_time_type::clock::now() - platform::registry::kStaleTemporaryAge);
  }
}

bool ExportKivraFile(int16_t asteroids, int16_t listed, int16_t append, const QString& chosen) {
  const std::filesystem::path targetPath = ExportTargetPath(chosen);
  const QString target = QFile::decodeName(targetPath.c_str());
  // Exports cut short by a kill leave their temporary (as large as the
  // export); the next export to the same file removes those of earlier runs.
  platform::registry::RemoveStaleTemporaries(
      targetPath, std::filesystem::file_time_type::clock::now() - platform::registry::kStaleTemporaryAge);
  std::string temporaryName;
  const int fd = platform::registry::CreateTemporary(targetPath, platform::registry::FileAccess::KeepTarget,
                                                     temporaryName);
  if (fd < 0) {
    WarnExport(670, Messages::Text(681));
    return false;
  }
  auto removeTemporary = qScopeGuard([&temporaryName] { ::unlink(temporaryName.c_str()); });
  QFile temporary;
  if (!temporary.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    WarnExport(670, Messages::Text(681));
    return false;
  }
  const QFileInfo info(target);
  const bool appending = append != 0 && info.exists();
  if (appending) {
    QFile old(target);
    if (!old.open(QIODevice::ReadOnly) || temporary.write(old.readAll()) != old.size() || !temporary.flush()) {
      WarnExport(670, Messages::Text(681));
      return false;
    }
  }
  // The new file keeps the permissions of the one it replaces; a new one
  // has those the user's umask gives it.
  if (info.exists()) temporary.setPermissions(QFile::permissions(target));
  temporary.close();
  const QString temporaryPath = QFile::decodeName(temporaryName.c_str());
  if (ExportKivra(asteroids, listed, appending ? 1 : 0, temporaryPath) < 0) return false;
  if (std::rename(temporaryName.c_str(), targetPath.c_str()) != 0) {
    WarnExport(670, Messages::Text(681));
    return false;
  }
  removeTemporary.dismiss();
  return true;
}

}  // namespace ToolAC

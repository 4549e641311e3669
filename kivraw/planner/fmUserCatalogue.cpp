#include "planner/fmUserCatalogue.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "chart/ChartCompute.h"
#include "chart/ChartHost.h"
#include "helvo/helvo_usercat.h"
#include "planner/Planner.h"
#include "planner/PlannerFiles.h"
#include "planner/PlannerSearch.h"
#include "planner/UserCatalogue.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"

namespace UserCatalogue {

namespace {
using Messages::Text;

// An item's file as the file system names it (kept beside the shown text,
// which cannot hold a name's bytes that are not UTF-8).
constexpr int kFileBytesRole = Qt::UserRole;

QByteArray ItemFile(const QListWidgetItem& item) {
  const QByteArray bytes = item.data(kFileBytesRole).toByteArray();
  return bytes.isEmpty() ? QFile::encodeName(item.text()) : bytes;
}

}  // namespace

QStringList SplitShellWords(const QString& command, bool* complete) {
  QStringList words;
  QString word;
  bool inWord = false;
  enum class Quote { None, Single, Double } quote = Quote::None;
  for (qsizetype i = 0; i < command.size(); ++i) {
    const QChar c = command[i];
    if (quote == Quote::Single) {
      if (c == QLatin1Char('\'')) quote = Quote::None;
      else word += c;
    } else if (quote == Quote::Double) {
      if (c == QLatin1Char('"')) {
        quote = Quote::None;
      } else if (c == QLatin1Char('\\') && i + 1 < command.size() &&
                 QStringLiteral("\"\\$`").contains(command[i + 1])) {
        word += command[++i];
      } else {
        word += c;
      }
    } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
      if (inWord) words << word;
      word.clear();
      inWord = false;
    } else {
      inWord = true;
      if (c == QLatin1Char('\'')) quote = Quote::Single;
      else if (c == QLatin1Char('"')) quote = Quote::Double;
      else if (c == QLatin1Char('\\') && i + 1 < command.size()) word += command[++i];
      else word += c;
    }
  }
  if (inWord) words << word;
  if (complete) *complete = quote == Quote::None;
  return words;
}

bool RunsInTerminal(const QString& program, const QStringList& arguments) {
  static const QStringList kTerminalEditors = {
      QStringLiteral("vi"),    QStringLiteral("vim"),  QStringLiteral("nvim"),   QStringLiteral("nvi"),
      QStringLiteral("elvis"), QStringLiteral("vis"),  QStringLiteral("view"),   QStringLiteral("ex"),
      QStringLiteral("ed"),    QStringLiteral("nano"), QStringLiteral("pico"),   QStringLiteral("micro"),
      QStringLiteral("joe"),   QStringLiteral("jed"),  QStringLiteral("jove"),   QStringLiteral("mg"),
      QStringLiteral("ne"),    QStringLiteral("mcedit"), QStringLiteral("hx"),   QStringLiteral("helix"),
      QStringLiteral("kak"),   QStringLiteral("zile"), QStringLiteral("le"),     QStringLiteral("tilde")};
  const QString name = program.section(QLatin1Char('/'), -1);
  if (kTerminalEditors.contains(name)) return true;
  // Emacs opens a window of its own unless told to stay in the terminal.
  if (name == QLatin1String("emacs") || name == QLatin1String("emacsclient")) {
    for (const QString& a : arguments)
      if (a == QLatin1String("-nw") || a == QLatin1String("-t") || a == QLatin1String("--tty") ||
          a == QLatin1String("--no-window-system"))
        return true;
  }
  return false;
}

bool StartEditor(const QString& path) {
  Planner::PlannerHost& host = Planner::CurrentPlannerHost();
  // Absolute and after "--": a catalogue named "+!cmd" or "-x" is a file to
  // the editor, never a command or an option.
  const QString file = QFileInfo(path).absoluteFilePath();
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    bool complete = false;
    QStringList words = SplitShellWords(qEnvironmentVariable(variable), &complete);
    if (words.isEmpty() || !complete) continue;
    const QString program = words.takeFirst();
    words << QStringLiteral("--") << file;
    if (RunsInTerminal(program, words)) {
      // Started without a terminal it would end at once, unseen.
      const QString terminal = host.FindProgram(QStringLiteral("x-terminal-emulator"));
      if (terminal.isEmpty()) continue;
      if (host.StartDetached(terminal, QStringList{QStringLiteral("-e"), program} + words))
        return true;
      continue;
    }
    if (host.StartDetached(program, words)) return true;
  }
  return host.OpenDocument(file);
}

fmUserCatalogue::fmUserCatalogue(QWidget* parent) : KivraDialog(parent, 82) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  auto* grid = new QGridLayout(this);
  lblUserCatalogues = new QLabel(this);
  lstFiles = new QListWidget(this);
  lstFiles->setMinimumSize(330, 160);
  txtCatalogue = new QLineEdit(this);
  txtCatalogue->setReadOnly(true);
  {
    QPalette p = txtCatalogue->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    txtCatalogue->setPalette(p);
  }
  grid->addWidget(lblUserCatalogues, 0, 0);
  grid->addWidget(lstFiles, 1, 0, 6, 1);
  grid->addWidget(txtCatalogue, 7, 0);
  cmdAdd = new QPushButton(this), cmdRemove = new QPushButton(this), cmdClear = new QPushButton(this);
  cmdEdit = new QPushButton(this), cmdCancel = new QPushButton(this), cmdOk = new QPushButton(QStringLiteral("OK"), this);
  int row = 1;
  for (QPushButton* b : {cmdAdd, cmdRemove, cmdClear, cmdEdit, cmdCancel, cmdOk}) grid->addWidget(b, row++, 1);
  setWindowTitle(Text(5215));
  lblUserCatalogues->setText(Text(5214));
  cmdClear->setText(Text(5216));
  cmdRemove->setText(Text(5218));
  cmdAdd->setText(Text(5217));
  cmdCancel->setText(Text(5219));
  cmdEdit->setText(Text(5233));
  connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAddClick(); });
  connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemoveClick(); });
  connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClearClick(); });
  connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEditClick(); });
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
  connect(lstFiles, &QListWidget::itemClicked, this, [this] { lstFilesClick(); });
  NoAutoDefault();
}

fmUserCatalogue& fmUserCatalogue::Instance() {
  // Centred on the main window, which owns the program's dialogs.
  QPointer<fmUserCatalogue>& dialog = WindowRegistry::Slot<fmUserCatalogue>();
  if (!dialog) dialog = new fmUserCatalogue(CommonDialogs::MainWindowWidget());
  return *dialog;
}

void fmUserCatalogue::SetListButtons(bool enabled) {
  cmdRemove->setEnabled(enabled);
  cmdClear->setEnabled(enabled);
  cmdEdit->setEnabled(enabled);
}

void fmUserCatalogue::Activate() {
  if (Param::Int(Param::Display_tooltips_help) == 1) {
    const std::pair<QWidget*, int> tips[] = {{cmdOk, 1565},  {cmdCancel, 1566}, {lstFiles, 1567}, {cmdAdd, 1568},
                                             {cmdRemove, 1569}, {cmdClear, 1570}, {cmdEdit, 1571}};
    for (const auto& [w, m] : tips) w->setToolTip(Text(m));
  } else {
    for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
  }
  lstFiles->clear();
  const bool complete = LoadList();
  // After a reading that stopped at a faulty line the entries before it are
  // listed too, with a warning that OK will replace the file.
  if (complete || FaultyLine() > 0) {
    for (size_t i = 0; i < Planner::UserCatalogueList().size(); ++i) {
      auto* item = new QListWidgetItem(Planner::UserCatalogueList()[i], lstFiles);
      item->setData(kFileBytesRole, Files()[i]);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Shown()[i] ? Qt::Checked : Qt::Unchecked);
    }
  }
  if (lstFiles->count() > 0) {
    lstFiles->setFocus();
    lstFiles->setCurrentRow(-1);
    SetListButtons(true);
  } else {
    SetListButtons(false);
    txtCatalogue->clear();
  }
  if (!complete && FaultyLine() > 0) System::ShowMessageWithText(kFaultyLineMessage, QString::number(FaultyLine()), 0);
}

bool fmUserCatalogue::AddPath(const QString& path) {
  if (QFile::encodeName(path).size() > kMaxPathBytes) {
    System::ShowMessageWithText(Messages::kPathLongerThanSystemOpens, path, 0);
    return false;
  }
  if (lstFiles->count() >= kMaxCatalogues) {
    System::ShowMessage(kTooManyCataloguesMessage, 0);
    return false;
  }
  auto* item = new QListWidgetItem(path, lstFiles);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Checked);
  SetListButtons(true);
  return true;
}

void fmUserCatalogue::cmdAddClick() {
  const QString filter = Text(5211) + QStringLiteral(" (*.kivra);;") + Text(5384) + QStringLiteral(" (*.ccc);;") +
                         Text(553) + QStringLiteral(" (*.txt);;") + Text(554) + QStringLiteral(" (*)");
  const QString path = Planner::CurrentPlannerHost().ChooseOpenFile(filter);
  if (path.isEmpty()) return;
  AddPath(path);
}

void fmUserCatalogue::cmdRemoveClick() {
  const int row = lstFiles->currentRow();
  if (lstFiles->count() == 0 || row < 0) return;
  delete lstFiles->takeItem(row);
  if (lstFiles->count() == 0) {
    SetListButtons(false);
    txtCatalogue->clear();
  }
}

void fmUserCatalogue::cmdClearClick() {
  System::MessageBox box{Text(5213), Text(5212), System::Icon::Warning, System::Buttons::YesNoCancel};
  box.defaultNo = true;
  if (System::Show(box) != System::Answer::Yes) return;
  lstFiles->clear();
  SetListButtons(false);
  txtCatalogue->clear();
}

void fmUserCatalogue::cmdEditClick() {
  const QListWidgetItem* item = lstFiles->currentItem();
  if (!item) return;
  const QString path = item->text();
  const QByteArray file = ItemFile(*item);
  struct stat info {};
  if (::stat(file.constData(), &info) != 0) {
    System::ShowMessage(5389, 0);
    return;
  }
  char title[128] = {};
  int16_t kind = 0;
  int32_t count = 0;
  if (GetUserCatalogueInfo(file.constData(), title, &kind, &count) != 0) return;
  if (kind == 2) {
    const QString name = Util::UserFieldText(title, sizeof title);
    System::MessageBox box;
    box.title = Text(5387);
    box.icon = System::Icon::Information;
    box.text = Text(5386) + QStringLiteral("\r\n") + QStringLiteral("Catalogue: ") + name + QStringLiteral("\r\n") +
               Text(5385) + QStringLiteral(": ") + path + QStringLiteral("\r\n") + Text(5388) + QStringLiteral(": ") +
               QString::number(count);
    System::Show(box);
    return;
  }
  // An editor is given a name as text: a file named by other bytes (an older
  // list's Windows-1252 name) would be another file to it, opened empty.
  const QString fileText = QFile::decodeName(file);
  if (QFile::encodeName(fileText) != file) {
    System::ShowMessageWithText(kNameNotTextMessage, path, 0);
    return;
  }
  if (!StartEditor(fileText)) System::ShowMessage(5230, -1);
}

void fmUserCatalogue::lstFilesClick() {
  const QListWidgetItem* item = lstFiles->currentItem();
  if (!item) return;
  char title[128] = {};
  int16_t kind = 0;
  int32_t count = 0;
  const QByteArray file = ItemFile(*item);
  if (GetUserCatalogueInfo(file.constData(), title, &kind, &count) == 0)
    txtCatalogue->setText(Util::UserFieldText(title, sizeof title));
  else
    txtCatalogue->clear();
}

void fmUserCatalogue::cmdOkClick() {
  std::vector<Entry> entries;
  for (int i = 0; i < lstFiles->count(); ++i) {
    const QListWidgetItem* item = lstFiles->item(i);
    entries.push_back({item->text(), item->checkState() == Qt::Checked, ItemFile(*item)});
  }
  const QString path = Global::UserCatalogueListPath();
  const bool existed = QFile::exists(path);
  QString reason;
  if (!Planner::WriteFileSafely(path, ListBytes(entries), &reason)) Planner::TellFileNotWritten(path, existed, reason);
  hide();
  if (Param::Int(Param::Display_user_catalogues) == 0) {
    System::MessageBox box{Text(5241), Text(5240), System::Icon::Question, System::Buttons::YesNo};
    box.defaultNo = true;
    if (System::Show(box) == System::Answer::Yes) {
      Param::Int(Param::Display_user_catalogues) = 1;
      Global::Host().SetUserCataloguesChecked(true);
    }
  }
  Global::RecomputeChart(-1);
  accept();
}

void fmUserCatalogue::cmdCancelClick() {
  hide();
  reject();
}

}  // namespace UserCatalogue

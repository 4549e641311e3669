/*
 * Lets the user choose a source of orbital elements (a file, a Web address, an FTP file or the
 * clipboard) and a format, and imports asteroids or comets from it. Ok stores the choices, brings
 * the data to the file importPath_ names and calls ImportStep, which hides the dialog and runs the
 * parser of the format. Web, FTP and clipboard data go through one temporary file, while the
 * user's own file is read in place. Fetch waits for a transfer in a local event loop until
 * StateChanged or StopTransfer clears busy_; dataReady_ then tells ImportStep whether there is
 * anything to parse.
 */
#include "asteroids/fmToolACimport.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "asteroids/ElementFiles.h"
#include "asteroids/ImportWait.h"
#include "asteroids/RecentSources.h"
#include "asteroids/ToolAC.h"
#include "asteroids/fmToolACRecent.h"
#include "platform/files/WholeFile.h"
#include "platform/net/Transfer.h"
#include "platform/paths/Folders.h"
#include "platform/text/cp1252.h"
#include "settings/CommonDialogs.h"
#include "settings/ProgramEnd.h"
#include "settings/ProxyAccess.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/WindowRegistry.h"

namespace {

constexpr int kImportHelpContext = 0;
// These values are the indexes of optImportSource, are stored as the source setting, and are added
// to fileCategory to get the picker category, so their order is fixed by all three uses.
constexpr int kSourceFile = 0, kSourceWeb = 1, kSourceFtp = 2, kSourceClipboard = 3;
// Shown in the tool window when the wrapper imported nothing.
constexpr int kImportFailedMessage = 5998;
// Shown instead when the user stopped the parse.
constexpr int kImportCancelledMessage = 5996;
// The bytes of a Web answer searched for "error".
constexpr qsizetype kFirstChunk = 1024;

using Messages::Text;

// "A Web address may not hold a user name or password; it was not stored:"
constexpr int kCredentialsRefusedMessage = 6034;

void ImportBox(int title, const QString& text) {
  System::MessageBox box;
  box.title = Text(title);
  box.text = text;
  System::Show(box);
}

// "The downloaded elements could not be written on this computer (the
// Internet connection is not at fault):"
constexpr int kDownloadNotWrittenMessage = 6009;

// A download whose local file failed: the file and the system's reason, as a
// file that could not be written, never as a connection that failed.
QString DownloadNotWrittenText(const QString& reason) {
  return Text(kDownloadNotWrittenMessage) + QStringLiteral("\r\n") +
         QFile::decodeName(ToolAC::ImportTemporaryPath().string().c_str()) + QStringLiteral("\r\n") + reason;
}

// The source goes first in its recent list; a list that cannot be written is
// told, or the user would look for the source there in vain.
void RecordRecentSource(const QString& code, const QString& text, int16_t format) {
  platform::WriteFailure failure;
  // A failure here is only shown; the callers carry on with the import.
  if (ToolAC::AddRecentSource(code, text, format, &failure)) return;
  ImportBox(550, Text(ToolAC::kRecentNotWrittenMessage) + QStringLiteral("\r\n") +
                     platform::WriteFailureText(failure, ToolAC::RecentSourcesPath()));
}

// The hourglass while something runs; restored on every way out.
class ImportWaitPointer {
 public:
  // The override cursor belongs to QApplication, so nothing is set when the running application
  // object is of a plainer class; on_ remembers which case it was.
  ImportWaitPointer() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      on_ = true;
    }
  }
  ~ImportWaitPointer() { Release(); }
  // May be called more than once. Qt keeps override cursors on a stack, so a second restore would
  // take away one set by somebody else; after an early Release the destructor does nothing.
  void Release() {
    if (on_) QApplication::restoreOverrideCursor();
    on_ = false;
  }

 private:
  // True while this object has a cursor on Qt's override stack.
  bool on_ = false;
};

// The settings and recent-list codes of one kind, so that the dialog runs the same code for
// asteroids and comets and differs only in which of two tables it reads.
struct ImportKindSettings {
  Param::IntegerSetting source, fileFormat, urlFormat, ftpFormat, clipboardFormat;
  Param::TextSetting file, url, ftpServer, ftpFile, ftpUser, ftpPassword;
  const char *fileCode, *urlCode, *ftpCode;
  int16_t fileCategory;  // the picker category of files; addresses +1, FTP +2
};
const ImportKindSettings& Settings(int16_t asteroids) {
  // Both tables are filled by position and must follow the member order of the struct: source, the
  // four formats, then the texts. Two neighbours of the same type can be swapped without a
  // compiler error, and one choice would then be stored in the other's setting.
  static const ImportKindSettings a{Param::Ac_imp_a_source,
                                    Param::Ac_imp_a_file_format,
                                    Param::Ac_imp_a_url_format,
                                    Param::Ac_imp_a_ftp_format,
                                    Param::Ac_imp_a_clpb_format,
                                    Param::Ac_imp_a_file,
                                    Param::Ac_imp_a_url,
                                    Param::Ac_imp_a_ftp_server,
                                    Param::Ac_imp_a_ftp_file,
                                    Param::Ac_imp_a_ftp_username,
                                    Param::Ac_imp_a_ftp_password,
                                    "AFIL",
                                    "AURL",
                                    "AFTP",
                                    1};
  static const ImportKindSettings c{Param::Ac_imp_c_source,
                                    Param::Ac_imp_c_file_format,
                                    Param::Ac_imp_c_url_format,
                                    Param::Ac_imp_c_ftp_format,
                                    Param::Ac_imp_c_clpb_format,
                                    Param::Ac_imp_c_file,
                                    Param::Ac_imp_c_url,
                                    Param::Ac_imp_c_ftp_server,
                                    Param::Ac_imp_c_ftp_file,
                                    Param::Ac_imp_c_ftp_username,
                                    Param::Ac_imp_c_ftp_password,
                                    "CFIL",
                                    "CURL",
                                    "CFTP",
                                    4};
  return asteroids ? a : c;
}

// Each source remembers its own format. A value outside the list is treated as the file source.
Param::IntegerSetting FormatSetting(const ImportKindSettings& s, int source) {
  switch (source) {
    case kSourceWeb: return s.urlFormat;
    case kSourceFtp: return s.ftpFormat;
    case kSourceClipboard: return s.clipboardFormat;
    default: return s.fileFormat;
  }
}

}  // namespace

namespace ToolAC {

// The message numbers serve both as captions and as the identity of a format. Settings and recent
// entries hold only the position in these lists, so inserting or moving an entry changes what
// stored positions mean. The position also depends on the kind: 2 is message 662 for asteroids but
// 562 for comets.
std::vector<int> ImportFormats(int16_t asteroids) {
  if (asteroids) return {547, 546, 662, 562, 5709};
  return {547, 546, 562, 5709};
}

QString ImportFileFilter(int formatMessage) {
  const QString text = Text(553) + QStringLiteral(" (*.txt)");
  QStringList entries;
  // The first entry is the one a file dialog normally starts with, so the order decides which
  // files are seen at once. Format 546 gives *.txt, *.dat and then all files; 562 gives only *.txt
  // and all files.
  switch (formatMessage) {
    case 547: entries << Text(547) + QStringLiteral(" (*.kivra)") << text; break;
    case 546: entries << text << Text(546) + QStringLiteral(" (*.dat)"); break;
    case 662: entries << Text(662) + QStringLiteral(" (*.dat)") << text; break;
    case 5709: entries << text << Text(5709) + QStringLiteral(" (*.dat)"); break;
    default: entries << text; break;
  }
  entries << Text(554) + QStringLiteral(" (*)");
  return entries.join(QStringLiteral(";;"));
}

// Takes apart the "server | file" text that Ok records for FTP. For "host | dir/a.dat" the cut
// leaves "host " and " dir/a.dat", and one space is dropped on each side of the bar. The first bar
// decides, so a further one stays in the file name; without a bar the whole text is the server.
void SplitFtpReference(const QString& reference, QString* server, QString* file) {
  const qsizetype bar = reference.indexOf(QLatin1Char('|'));
  if (bar < 0) {
    *server = reference;
    file->clear();
    return;
  }
  *server = reference.left(bar);
  *file = reference.mid(bar + 1);
  if (server->endsWith(QLatin1Char(' '))) server->chop(1);
  if (file->startsWith(QLatin1Char(' '))) file->remove(0, 1);
}

bool LooksLikeErrorPage(const QByteArray& answer) {
  // A server can answer a request successfully with a page that only reports a problem. The test
  // ignores case and accepts the word anywhere in the first 1024 bytes.
  return answer.left(kFirstChunk).toLower().contains("error");
}

QByteArray ClipboardFileText(const QString& text) {
  // The closing line break ends the last line even when the copied text stops without one.
  return QByteArray::fromStdString(platform::Utf8ToCp1252(text.toStdString())) + "\r\n";
}

QString ResolveImportFile(const QString& name) {
  // An absolute or empty name is used as it is. A relative one is looked for in the program's data
  // folder first, and if it is not there the name is returned unchanged, to be taken relative to
  // the current directory.
  if (name.isEmpty() || QDir::isAbsolutePath(name)) return name;
  const std::filesystem::path inData = Param::ProgramDataFolder() / name.toStdString();
  if (std::filesystem::exists(inData)) return QString::fromStdString(inData.string());
  return name;
}

// One fixed name serves Web, FTP and clipboard imports alike. Fetch removes what an earlier run
// left before it starts, and ImportStep removes the file at the end.
std::filesystem::path ImportTemporaryPath() { return platform::WritableDataFolder() / "helvo.aci"; }

// Returned by reference, so the chooser can be replaced by another function. Mind the order of
// arguments: a chooser takes the filter before the start name, AskFileName the other way round.
FileChooser& ImportFileChooser() {
  static FileChooser chooser = [](QWidget* parent, const QString& filter, const QString& start) {
    return CommonDialogs::AskFileName(parent, false, QString(), start, filter);
  };
  return chooser;
}

fmToolACimport& ImportDialog(QWidget* parent) {
  // The dialog is made once and reused while it exists, so its boxes and its transfer outlive a
  // showing. `parent` counts only when it is created.
  QPointer<fmToolACimport>& dialog = WindowRegistry::Slot<fmToolACimport>();
  if (!dialog) dialog = new fmToolACimport(parent);
  return *dialog;
}

void ShowImportDialog(QWidget* parent) {
  fmToolACimport& dialog = ImportDialog(parent);
  dialog.setModal(true);
  ModalRunner()(dialog);
}

}  // namespace ToolAC

fmToolACimport::fmToolACimport(QWidget* parent)
    : KivraDialog(parent, kImportHelpContext), inetImport(std::make_unique<platform::net::Transfer>()) {
  // The order matters: the Build functions create the widgets that the layout, SetCaptions and
  // ConnectCommands then use through the member pointers, and fraSource is null until
  // BuildSourceFrame has run.
  setObjectName(QStringLiteral("fmToolACimport"));
  setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
  QHBoxLayout* kindRow = BuildKindRow();
  BuildSourceFrame();
  QHBoxLayout* buttons = BuildButtonRow();
  QHBoxLayout* status = BuildStatusRow();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(kindRow);
  layout->addWidget(fraSource);
  layout->addLayout(buttons);
  layout->addLayout(status);
  SetCaptions();
  NoAutoDefault();
  ConnectCommands();
}

namespace {

void Named(QWidget* w, const char* name) { w->setObjectName(QLatin1String(name)); }

}  // namespace

// The asteroid/comet choice and the format list.
QHBoxLayout* fmToolACimport::BuildKindRow() {
  auto* kindRow = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    optAorC[static_cast<size_t>(i)] = new QRadioButton(this);
    Named(optAorC[static_cast<size_t>(i)], i == 0 ? "optAorC_0" : "optAorC_1");
    kindRow->addWidget(optAorC[static_cast<size_t>(i)]);
    // clicked is not emitted by setChecked, so KindChoice can tick the button itself without being
    // called again.
    connect(optAorC[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { KindChoice(i); });
  }
  lblFormat = new QLabel(QStringLiteral("Format:"), this);
  Named(lblFormat, "lblFormat");
  cmbFormat = new QComboBox(this);
  Named(cmbFormat, "cmbFormat");
  cmbFormat->setStyleSheet(QStringLiteral("QComboBox { background: #ffff80; color: #800000; }"));
  kindRow->addStretch();
  kindRow->addWidget(lblFormat);
  kindRow->addWidget(cmbFormat);

  return kindRow;
}

// The four sources (file, web, FTP, clipboard), each with its boxes and recent-list button.
void fmToolACimport::BuildSourceFrame() {
  fraSource = new QGroupBox(QStringLiteral("Source"), this);
  Named(fraSource, "fraSource");
  auto* grid = new QGridLayout(fraSource);
  const char* sourceNames[] = {"optImportSource_0", "optImportSource_1", "optImportSource_2", "optImportSource_3"};
  for (int i = 0; i < 4; ++i) {
    // Qt makes radio buttons exclusive among those with the same parent. These belong to the frame
    // and the kind buttons to the dialog, so choosing a source does not untick the kind.
    optImportSource[static_cast<size_t>(i)] = new QRadioButton(fraSource);
    Named(optImportSource[static_cast<size_t>(i)], sourceNames[i]);
    connect(optImportSource[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { SourceChoice(i); });
  }
  auto box = [this](const char* name) {
    auto* b = new QLineEdit(fraSource);
    b->setObjectName(QLatin1String(name));
    SelectAllOnFocus(b);
    return b;
  };
  auto label = [this](const char* name) {
    auto* l = new QLabel(fraSource);
    l->setObjectName(QLatin1String(name));
    return l;
  };
  auto button = [this](const char* name) {
    auto* b = new QPushButton(fraSource);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  lblFile = label("lblFile");
  txtFile = box("txtFile");
  cmdFile = button("cmdFile");
  cmdFile->setText(QStringLiteral("..."));
  cmdRecentFiles = button("cmdRecentFiles");
  lblUrl = label("lblUrl");
  txtUrl = box("txtUrl");
  cmdRecentURLs = button("cmdRecentURLs");
  lblFtpServer = label("lblFtpServer");
  txtFtpServer = box("txtFtpServer");
  lblFtpFile = label("lblFtpFile");
  txtFtpFile = box("txtFtpFile");
  lblFtpUserName = label("lblFtpUserName");
  txtFtpUserName = box("txtFtpUserName");
  lblFtpPassword = label("lblFtpPassword");
  txtFtpPassword = box("txtFtpPassword");
  txtFtpPassword->setEchoMode(QLineEdit::Password);
  cmdRecentFTPs = button("cmdRecentFTPs");
  cmdSeeClipBoard = button("cmdSeeClipBoard");

  // `row` moves on in the call that places the last widget of a line, the one with row++; a widget
  // added to a line must be placed before that call or it lands one row lower.
  int row = 0;
  grid->addWidget(optImportSource[0], row++, 0, 1, 4);
  grid->addWidget(lblFile, row, 0);
  grid->addWidget(txtFile, row, 1, 1, 2);
  grid->addWidget(cmdFile, row++, 3);
  grid->addWidget(cmdRecentFiles, row++, 1);
  grid->addWidget(optImportSource[1], row++, 0, 1, 4);
  grid->addWidget(lblUrl, row, 0);
  grid->addWidget(txtUrl, row++, 1, 1, 3);
  grid->addWidget(cmdRecentURLs, row++, 1);
  grid->addWidget(optImportSource[2], row++, 0, 1, 4);
  grid->addWidget(lblFtpServer, row, 0);
  grid->addWidget(txtFtpServer, row++, 1, 1, 3);
  grid->addWidget(lblFtpFile, row, 0);
  grid->addWidget(txtFtpFile, row++, 1, 1, 3);
  grid->addWidget(lblFtpUserName, row, 0);
  grid->addWidget(txtFtpUserName, row, 1);
  grid->addWidget(lblFtpPassword, row, 2);
  grid->addWidget(txtFtpPassword, row++, 3);
  grid->addWidget(cmdRecentFTPs, row++, 1);
  grid->addWidget(optImportSource[3], row, 0, 1, 2);
  grid->addWidget(cmdSeeClipBoard, row++, 2, 1, 2);

}

QHBoxLayout* fmToolACimport::BuildButtonRow() {
  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  Named(cmdOk, "cmdOk");
  cmdCancel = new QPushButton(this);
  Named(cmdCancel, "cmdCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  return buttons;
}

// The legend and the size received.
QHBoxLayout* fmToolACimport::BuildStatusRow() {
  txtLegend = new QLineEdit(this);
  Named(txtLegend, "txtLegend");
  txtLegend->setReadOnly(true);
  txtSize = new QLineEdit(this);
  Named(txtSize, "txtSize");
  txtSize->setReadOnly(true);
  txtSize->setMaximumWidth(90);
  auto* status = new QHBoxLayout;
  status->addWidget(txtLegend);
  status->addWidget(txtSize);

  return status;
}

// Captions from the string table.
void fmToolACimport::SetCaptions() {
  setWindowTitle(Text(543));
  optAorC[0]->setText(Text(544));
  optAorC[1]->setText(Text(545));
  optImportSource[0]->setText(Text(613));
  optImportSource[1]->setText(Text(614));
  optImportSource[2]->setText(Text(615));
  optImportSource[3]->setText(Text(5710));
  lblFile->setText(Text(548));
  cmdRecentFiles->setText(Text(694));
  lblUrl->setText(Text(616));
  cmdRecentURLs->setText(Text(695));
  lblFtpServer->setText(Text(617));
  lblFtpFile->setText(Text(635));
  lblFtpUserName->setText(Text(636));
  lblFtpPassword->setText(Text(637));
  cmdRecentFTPs->setText(Text(696));
  cmdSeeClipBoard->setText(Text(5717));
  cmdCancel->setText(Text(519));

}

void fmToolACimport::ConnectCommands() {
  connect(cmdFile, &QPushButton::clicked, this, &fmToolACimport::Browse);
  connect(cmdRecentFiles, &QPushButton::clicked, this, [this] { RecentClick(kSourceFile); });
  connect(cmdRecentURLs, &QPushButton::clicked, this, [this] { RecentClick(kSourceWeb); });
  connect(cmdRecentFTPs, &QPushButton::clicked, this, [this] { RecentClick(kSourceFtp); });
  connect(cmdSeeClipBoard, &QPushButton::clicked, this, &fmToolACimport::ShowClipboard);
  connect(cmdOk, &QPushButton::clicked, this, &fmToolACimport::Ok);
  connect(cmdCancel, &QPushButton::clicked, this, &fmToolACimport::Cancel);
  // Both callbacks capture this dialog, which owns the transfer. They report to the same members
  // that Fetch watches while it waits.
  inetImport->stateChanged = [this](int state) { StateChanged(state); };
  inetImport->progress = [this](int64_t bytes) {
    // Shown in units of 1024 bytes, rounded to the nearest: 1536 bytes give 1.5 and show as 2, 500
    // bytes show as 0.
    txtSize->setText(QString::number(std::llround(static_cast<double>(bytes) / 1024.0)) + QLatin1Char(' ') +
                     Text(776));
  };
}

// Defined here because destroying the held Transfer needs its full type, which this file includes.
fmToolACimport::~fmToolACimport() = default;

// The reverse of the button index: button 0 gives 1 (asteroids) and button 1 gives 0 (comets). As
// long as button 1 is not ticked the answer is asteroids.
int16_t fmToolACimport::Kind() const { return optAorC[1]->isChecked() ? 0 : 1; }

void fmToolACimport::Activate() {
  // Only a showing starts from the stored settings. The dialog is modal:
  // while it stays open, the windows the user comes back from are those it
  // opened itself (a recent list, the file chooser, a box), and a refill
  // would undo what was chosen there: OK imported the source of the last
  // import instead of the recent entry just picked.
  if (filled_) return;
  filled_ = true;
  // From the stored value to the button index: 1 gives button 0, everything else button 1, the
  // comets.
  const int kind = Param::Int(Param::Ac_mem_imp_asteroid) == 1 ? 0 : 1;
  optAorC[static_cast<size_t>(kind)]->setChecked(true);
  KindChoice(kind);
  txtLegend->clear();
  txtSize->clear();
  busy_ = false;
}

void fmToolACimport::KindChoice(int index) {
  const int16_t asteroids = index == 0 ? 1 : 0;
  // The button must be ticked and the format list filled before SourceChoice runs at the end: it
  // asks Kind() which settings to read and checks the stored format against the length of the
  // list.
  optAorC[static_cast<size_t>(index)]->setChecked(true);
  cmbFormat->clear();
  for (int message : ToolAC::ImportFormats(asteroids)) cmbFormat->addItem(Text(message));
  const ImportKindSettings& s = Settings(asteroids);
  // The boxes are refilled from the settings of the kind, so text typed for the other kind and not
  // confirmed with OK is lost.
  txtFile->setText(Param::Txt(s.file));
  txtUrl->setText(Param::Txt(s.url));
  txtFtpServer->setText(Param::Txt(s.ftpServer));
  txtFtpFile->setText(Param::Txt(s.ftpFile));
  txtFtpUserName->setText(Param::Txt(s.ftpUser));
  txtFtpPassword->setText(Param::Txt(s.ftpPassword));
  // Remembered at once and not only at OK, so the next showing opens with this kind even after
  // Cancel.
  Param::Int(Param::Ac_mem_imp_asteroid) = asteroids;
  int source = Param::Int(s.source);
  // The value is used as an array index just below, so one outside 0 to 3 becomes the file source.
  if (source < kSourceFile || source > kSourceClipboard) source = kSourceFile;
  optImportSource[static_cast<size_t>(source)]->setChecked(true);
  SourceChoice(source);
}

void fmToolACimport::SourceChoice(int index) {
  // source_ is what Ok goes by. The boxes of the other sources are only disabled and greyed; their
  // texts stay and come back when that source is chosen again.
  source_ = index;
  optImportSource[static_cast<size_t>(index)]->setChecked(true);
  const bool file = index == kSourceFile, web = index == kSourceWeb, ftp = index == kSourceFtp;
  // The colours come from the dialog's palette, since a box's own may already be the greyed one.
  const QPalette base = palette();
  auto enable = [&](QWidget* w, bool on) {
    w->setEnabled(on);
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
      QPalette p = box->palette();
      p.setColor(QPalette::Base, on ? base.color(QPalette::Base) : base.color(QPalette::Button));
      box->setPalette(p);
    }
  };
  for (QWidget* w : {static_cast<QWidget*>(txtFile), static_cast<QWidget*>(cmdFile),
                     static_cast<QWidget*>(cmdRecentFiles)})
    enable(w, file);
  for (QWidget* w : {static_cast<QWidget*>(txtUrl), static_cast<QWidget*>(cmdRecentURLs)}) enable(w, web);
  for (QWidget* w : {static_cast<QWidget*>(txtFtpServer), static_cast<QWidget*>(txtFtpFile),
                     static_cast<QWidget*>(txtFtpUserName), static_cast<QWidget*>(txtFtpPassword),
                     static_cast<QWidget*>(cmdRecentFTPs)})
    enable(w, ftp);
  cmdSeeClipBoard->setEnabled(true);
  // A stored position outside the kind's list selects its first format.
  const int position = Param::Int(FormatSetting(Settings(Kind()), index));
  // This replaces a format picked but not yet stored. With the four comet formats the positions 0
  // to 3 are valid, so a stored 4 selects 0.
  cmbFormat->setCurrentIndex(position >= 0 && position < cmbFormat->count() ? position : 0);
}

int fmToolACimport::SelectedFormatMessage() const {
  // The same list that KindChoice put into the box, so the selected position leads back to the
  // message number; with nothing selected (-1) the first format is taken.
  const std::vector<int> formats = ToolAC::ImportFormats(Kind());
  const int i = cmbFormat->currentIndex();
  return i >= 0 && i < static_cast<int>(formats.size()) ? formats[static_cast<size_t>(i)] : formats.front();
}

void fmToolACimport::Browse() {
  const QString chosen =
      ToolAC::ImportFileChooser()(this, ToolAC::ImportFileFilter(SelectedFormatMessage()), txtFile->text());
  // An empty answer means that no file was chosen, and the name already in the box is kept.
  if (!chosen.isEmpty()) txtFile->setText(chosen);
  txtFile->setFocus();
}

void fmToolACimport::RecentClick(int source) {
  ToolAC::RecentPickerState& picker = ToolAC::RecentPicker();
  // Category for the picker: asteroid files, addresses and FTP entries are 1, 2 and 3, those of
  // comets 4, 5 and 6. A comet FTP list is 4 + 2 = 6. The picker's answer comes back through the
  // same shared state.
  picker.AcRecentCategory = static_cast<int16_t>(Settings(Kind()).fileCategory + source);
  ToolAC::ShowRecentPicker(this);
  // Nothing was picked, so source, format and boxes stay as they are.
  if (picker.AcRecentText.isEmpty()) return;
  // The entry is of this button's source: it is the one OK imports.
  if (source_ != source) SourceChoice(source);
  // Only after SourceChoice, which selects the stored format and would overwrite the one that came
  // with the entry. A position outside the list leaves the selection alone.
  if (picker.AcRecentFormat >= 0 && picker.AcRecentFormat < cmbFormat->count())
    cmbFormat->setCurrentIndex(picker.AcRecentFormat);
  if (source == kSourceFile) {
    txtFile->setText(picker.AcRecentText);
    txtFile->setFocus();
  } else if (source == kSourceWeb) {
    txtUrl->setText(picker.AcRecentText);
    txtUrl->setFocus();
  } else {
    QString server, file;
    // An entry holds only server and file, so the user name and password boxes keep what they
    // show.
    ToolAC::SplitFtpReference(picker.AcRecentText, &server, &file);
    txtFtpServer->setText(server);
    txtFtpFile->setText(file);
    txtFtpFile->setFocus();
  }
}

void fmToolACimport::ShowClipboard() {
  const QString text = QGuiApplication::clipboard()->text();
  System::MessageBox box;
  box.title = Text(5715);
  // The text is empty as well when the clipboard holds something other than text, such as a
  // picture.
  box.text = text.isEmpty() ? Text(5714) : text;
  box.icon = System::Icon::None;
  System::Show(box);
}

void fmToolACimport::Legend(const QString& text) { txtLegend->setText(text); }

void fmToolACimport::StateChanged(int state) {
  // States 1 to 10 are steps of a running transfer with the messages 618 to 627; 11 is a failure
  // and 12 the completion, and these two end the wait in Fetch.
  if (state >= 1 && state <= 10) {
    Legend(Text(617 + state));
  } else if (state == 11) {
    Legend(Text(628));
    // The transfer also fails when the received data cannot be written locally; the message then
    // names the file instead of the server's response.
    if (inetImport->WriteFailed()) {
      ImportBox(632, DownloadNotWrittenText(inetImport->ResponseInfo()));
    } else {
      ImportBox(632, Text(631) + QStringLiteral("\r\n") + QString::number(inetImport->ResponseCode()) +
                         QStringLiteral(" : ") + inetImport->ResponseInfo());
    }
    // Cleared only after the message: while busy_ is set Ok refuses to start again. dataReady_ is
    // still false from the start of Ok, so nothing will be parsed.
    busy_ = false;
  } else if (state == 12) {
    Legend(Text(629));
    // Only a Web answer is searched for an error page; a completed FTP file is accepted as it
    // came.
    if (webTransfer_) {
      WebCompleted();
    } else {
      dataReady_ = true;
    }
    // Has to come last. WebCompleted may show a message, whose event loop lets the poll timer of
    // Fetch fire; with busy_ already false the wait would end before dataReady_ is settled.
    busy_ = false;
  }
}

void fmToolACimport::WebCompleted() {
  QFile file(QString::fromStdString(ToolAC::ImportTemporaryPath().string()));
  if (!file.open(QIODevice::ReadOnly)) {
    dataReady_ = true;  // the wrapper reports the unreadable file
    return;
  }
  // Only the beginning is read for the check; the size shown comes from the file itself.
  const QByteArray first = file.read(kFirstChunk);
  const qint64 size = file.size();
  file.close();
  txtSize->setText(QString::number(std::llround(static_cast<double>(size) / 1024.0)) + QLatin1Char(' ') + Text(776));
  if (ToolAC::LooksLikeErrorPage(first)) {
    ImportBox(632, Text(634));
    // ImportStep still runs after this, skips the parser and deletes the received page.
    dataReady_ = false;
    return;
  }
  dataReady_ = true;
}

// Gives false only when no transfer was started. One that started and then failed or was cancelled
// gives true, and dataReady_ tells the outcome. The caller is held here, but the window keeps
// working because the local event loop goes on handling its events.
bool fmToolACimport::Fetch(bool web, const QString& address, const QString& user, const QString& password) {
  platform::net::Request request;
  request.address = address;
  request.userName = user;
  request.password = password;
  request.target = ToolAC::ImportTemporaryPath();
  ProxyAccess::Apply(request, web ? platform::net::Access::Direct : platform::net::Access::System);
  // A download that fails must not leave an earlier one to be imported.
  std::error_code ignored;
  std::filesystem::remove(request.target, ignored);
  // Set before Start, because StateChanged reads it to choose how a completed transfer is handled.
  webTransfer_ = web;
  cancelled_ = false;
  // An empty address stops here without touching the transfer, whose error values are then still
  // those of an earlier one.
  if (address.isEmpty() || !inetImport->Start(request)) return false;
  // A transfer that is already over when Start returns is not running, and the wait below is
  // skipped.
  busy_ = inetImport->Running();
  // The transfer's limits bound this wait; closing the window cancels it.
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [&] {
    // The program ending by itself stops the transfer as Cancel does.
    if (System::ProgramEnding()) StopTransfer();
    // busy_ is looked at every 10 ms, so the wait ends shortly after StateChanged or StopTransfer
    // clears it.
    if (!busy_) loop.quit();
  });
  poll.start(10);
  if (busy_) loop.exec();
  return true;
}

void fmToolACimport::Ok() {
  // The event loop in Fetch still delivers clicks and keys; a second OK during a transfer would
  // start another one into the same temporary file.
  if (busy_) return;
  const int16_t asteroids = Kind();
  const ImportKindSettings& s = Settings(asteroids);
  const int16_t format = static_cast<int16_t>(cmbFormat->currentIndex());
  // Stored before the source is checked, so the chosen format is remembered even when the import
  // stops further down.
  Param::Int(FormatSetting(s, source_)) = format;
  dataReady_ = false;
  switch (source_) {
    case kSourceFile: {
      const QString name = txtFile->text();
      if (name.isEmpty()) {
        hide();
        ImportBox(550, Text(549));
        return;
      }
      const QString path = ToolAC::ResolveImportFile(name);
      if (!QFile::exists(path)) {
        hide();
        ImportBox(550, Text(551));
        return;
      }
      Param::Int(s.source) = kSourceFile;
      // The name is kept as typed, while importPath_ gets the resolved path; a name relative to
      // the data folder therefore stays relative in the settings and the recent list.
      Param::Txt(s.file) = name;
      RecordRecentSource(QString::fromLatin1(s.fileCode), name, format);
      importPath_ = path;
      dataReady_ = true;
      break;
    }
    case kSourceWeb: {
      Param::Int(s.source) = kSourceWeb;
      // A pasted address may bring line breaks: stored as they are they
      // would split the setting and the recent list into more lines.
      const QString address = platform::net::CleanAddress(txtUrl->text());
      txtUrl->setText(address);
      // Settings and the recent list are kept in the clear.
      if (platform::net::HoldsCredentials(address)) {
        hide();
        ImportBox(550, Text(kCredentialsRefusedMessage) + QStringLiteral("\r\n") +
                           platform::net::WithoutCredentials(address));
        return;
      }
      // An empty address is stored too, which clears the remembered one; the dialog then closes
      // without a message.
      Param::Txt(s.url) = address;
      if (address.isEmpty()) {
        hide();
        return;
      }
      ImportWaitPointer pointer;
      Legend(Text(633));
      if (!Fetch(true, address, {}, {})) {
        // The hourglass goes before the message opens, or it would stay over a box that waits for
        // the user.
        pointer.Release();
        // Nothing was sent when the file to receive into could not be made.
        ImportBox(632, inetImport->WriteFailed() ? DownloadNotWrittenText(inetImport->Error()) : Text(887));
        hide();
        return;
      }
      importPath_ = QString::fromStdString(ToolAC::ImportTemporaryPath().string());
      // Fetch gives true for every transfer that started, so the address is listed even if the
      // transfer failed afterwards.
      RecordRecentSource(QString::fromLatin1(s.urlCode), address, format);
      break;
    }
    case kSourceFtp: {
      Param::Int(s.source) = kSourceFtp;
      txtFtpServer->setText(platform::net::CleanAddress(txtFtpServer->text()));
      txtFtpFile->setText(platform::net::CleanAddress(txtFtpFile->text()));
      Param::Txt(s.ftpServer) = txtFtpServer->text();
      Param::Txt(s.ftpFile) = txtFtpFile->text();
      Param::Txt(s.ftpUser) = txtFtpUserName->text();
      Param::Txt(s.ftpPassword) = txtFtpPassword->text();
      if (txtFtpFile->text().isEmpty() || txtFtpServer->text().isEmpty()) {
        hide();
        return;
      }
      ImportWaitPointer pointer;
      Legend(Text(633));
      // The remote name is one percent-encoded path of the address; the
      // local file is the transfer's own business.
      const QString address = platform::net::FtpAddress(txtFtpServer->text(), txtFtpFile->text());
      if (!Fetch(false, address, txtFtpUserName->text(), txtFtpPassword->text())) {
        pointer.Release();
        // With an empty address Start was not called and WriteFailed would speak of an earlier
        // transfer, so the address is tested first.
        ImportBox(632, !address.isEmpty() && inetImport->WriteFailed() ? DownloadNotWrittenText(inetImport->Error())
                                                                        : Text(630));
        hide();
        return;
      }
      importPath_ = QString::fromStdString(ToolAC::ImportTemporaryPath().string());
      // The bar with one space on each side is the form SplitFtpReference takes apart. User name
      // and password are left out of the recent list.
      RecordRecentSource(QString::fromLatin1(s.ftpCode),
                         txtFtpServer->text() + QStringLiteral(" | ") + txtFtpFile->text(), format);
      break;
    }
    default: {
      Param::Int(s.source) = kSourceClipboard;
      // Read anew at OK, so what is imported is the clipboard of this moment, not what
      // ShowClipboard may have shown before.
      const QString text = QGuiApplication::clipboard()->text();
      if (text.isEmpty()) {
        hide();
        ImportBox(550, Text(5711));
        return;
      }
      const std::filesystem::path temporary = ToolAC::ImportTemporaryPath();
      // The text goes whole into the file the parser reads, or the import
      // stops with the file and the system's reason (a full disc).
      const QByteArray bytes = ToolAC::ClipboardFileText(text);
      platform::WholeFile file(temporary);
      if (!file.Open()) {
        hide();
        ImportBox(550, Text(5712) + QStringLiteral("\r\n") + platform::WriteFailureText(file.Failure(), temporary));
        return;
      }
      // Commit is tried only after a complete Write; a failure of either ends here with the same
      // message.
      if (!file.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) || !file.Commit()) {
        hide();
        ImportBox(550, Text(5713) + QStringLiteral("\r\n") + platform::WriteFailureText(file.Failure(), temporary));
        return;
      }
      // The clipboard has no recent list, so nothing is recorded for it.
      importPath_ = QString::fromStdString(temporary.string());
      dataReady_ = true;
      break;
    }
  }
  // Reached by the branches that left the switch with break; after a failed or cancelled transfer
  // as well, since the temporary file still has to be removed.
  ImportStep();
}

void fmToolACimport::ImportStep() {
  hide();
  const std::filesystem::path temporary = ToolAC::ImportTemporaryPath();
  std::error_code ignored;
  if (dataReady_ && !cancelled_) {
    // The display may be null, in which case the import runs without showing its progress text.
    ToolAC::RepositoryDisplay* display = ToolAC::State().display;
    if (display) display->Progress(Text(578), true);
    ImportWaitPointer pointer;
    const int16_t asteroids = Kind();
    int16_t result = 0;
    // The parse runs off the window's thread, with progress and Cancel.
    ToolAC::ElementStore store = ToolAC::ElementStore::Program();
    bool cancelled = false;
    // The dialog is hidden by now, so the waiter gets its parent as window. It reports a Cancel
    // through the pointer, so `cancelled` must live until the parser has returned.
    store.wait = ToolAC::ProgressWaiter(parentWidget(), &cancelled);
    switch (SelectedFormatMessage()) {
      case 546: result = ToolAC::ImportMpc(asteroids, importPath_, store); break;
      case 562: result = ToolAC::ImportTheSky(asteroids, importPath_, store); break;
      // Only the asteroid list offers format 662, so the kind is not handed on here.
      case 662: result = ToolAC::ImportBowell(0, importPath_, store); break;
      case 5709: result = ToolAC::ImportIau(asteroids, importPath_, store); break;
      default: result = ToolAC::ImportKivra(asteroids, importPath_, store); break;
    }
    // Only a result of 1 counts as an import and marks the database as changed.
    if (result == 1) ToolAC::Repository().HasChanged = true;
    // The tool window's display may have been set by the import's load.
    display = ToolAC::State().display;
    // The result is tested before the cancel flag, so a Cancel that came too late to stop the
    // import still shows message 579. Otherwise 5996 stands for cancelled and 5998 for failed.
    if (display)
      display->Progress(Text(result == 1 ? 579 : cancelled ? kImportCancelledMessage : kImportFailedMessage), false);
  }
  // A file chosen by the user is never deleted; the temporary one always.
  if (source_ != kSourceFile) std::filesystem::remove(temporary, ignored);
}

void fmToolACimport::Cancel() {
  // During a transfer Ok is still waiting inside Fetch. Stopping makes that wait end, and Ok then
  // runs on to ImportStep, which skips the parser and removes the temporary file.
  StopTransfer();
  hide();
}

void fmToolACimport::hideEvent(QHideEvent* event) {
  KivraDialog::hideEvent(event);
  // A restore from minimised hides and shows again without a new showing.
  if (!event->spontaneous()) filled_ = false;
  ToolAC::GiveActivationBack(*this);
}

void fmToolACimport::closeEvent(QCloseEvent* event) {
  StopTransfer();
  // The close is refused and the dialog only hidden, so the object that ImportDialog keeps can be
  // shown again.
  event->ignore();
  hide();
}

void fmToolACimport::StopTransfer() {
  // Leaving the dialog during a transfer (Cancel, Esc, the title bar) ends
  // it at once, and nothing is imported: a user waiting on a slow server
  // has no other way out.
  if (!busy_) return;
  // Called before the flags are set, so they overrule what StateChanged may have set if it runs
  // inside this call. Clearing busy_ lets the poll in Fetch end its loop.
  inetImport->Cancel();
  cancelled_ = true;
  dataReady_ = false;
  busy_ = false;
}

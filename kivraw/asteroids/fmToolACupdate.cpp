#include "asteroids/fmToolACupdate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "asteroids/ACrepository.h"
#include "asteroids/ElementFiles.h"
#include "platform/files/WholeFile.h"
#include "platform/net/Transfer.h"
#include "platform/paths/Folders.h"
#include "settings/ProgramEnd.h"
#include "settings/ProxyAccess.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/WindowRegistry.h"

namespace {

constexpr int kUpdateHelpContext = 0;
// The failure of one run, followed by its output file.
constexpr int kRunFailedMessage = 5999;
// The closing counts: 6030 written, 6031 not written.
constexpr int kWrittenMessage = 6030;
constexpr int kNotWrittenMessage = 6031;
// An "ftp" list source that is no ftp:// address with a server.
constexpr int kNoFtpAddressMessage = 6032;
// "A Web address may not hold a user name or password; it was not stored:"
constexpr int kCredentialsNotStoredMessage = 6034;

using Messages::Text;

class UpdateWaitPointer {
 public:
  UpdateWaitPointer() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      on_ = true;
    }
  }
  ~UpdateWaitPointer() {
    if (on_) QApplication::restoreOverrideCursor();
  }

 private:
  bool on_ = false;
};

// Empties the store as the update does before each run: every record out,
// the record file packed.
void EmptyStore(ToolAC::ElementStore& store) {
  ToolAC::AcTable& table = store.repository->Table();
  for (int32_t i = 1; i <= table.Count(); ++i) table[i].inUse = 0;
  store.repository->Pack(store.database);
}

}  // namespace

// One run of the update, in the order of the table in Update.
struct fmToolACupdate::Run {
  int box;              // the governing chkSelect
  QLineEdit* fmToolACupdate::*source;
  int16_t asteroids;    // 1 asteroids, 0 comets
  int16_t maxLines;     // astorb runs: lines read; 0 an MPC list
  const char* output;   // file name in the output folder
};

namespace ToolAC {

AstorbFtpSource& AstorbFtp() {
  static AstorbFtpSource source;
  return source;
}

std::chrono::milliseconds& UpdateFetchLimit() {
  static std::chrono::milliseconds limit{30000};
  return limit;
}

std::array<bool, 8> ParseUpdateSelection(const QString& text) {
  std::array<bool, 8> ticks{};
  const QStringList pieces = text.split(QLatin1Char(','));
  for (size_t i = 0; i < ticks.size(); ++i) {
    if (pieces.size() != 8) {
      ticks[i] = true;
      continue;
    }
    bool ok = false;
    const double value = pieces[static_cast<qsizetype>(i)].trimmed().toDouble(&ok);
    ticks[i] = ok && value == 1.0;
  }
  return ticks;
}

QString FormatUpdateSelection(const std::array<bool, 8>& ticks) {
  QStringList pieces;
  for (bool t : ticks) pieces << (t ? QStringLiteral("1") : QStringLiteral("0"));
  return pieces.join(QLatin1Char(','));
}

fmToolACupdate& UpdateWindow() {
  QPointer<fmToolACupdate>& window = WindowRegistry::Slot<fmToolACupdate>();
  if (!window) {
    window = new fmToolACupdate();
    window->FormLoad();
  }
  return *window;
}

std::function<void(int status)>& UpdateExit() {
  static std::function<void(int)> exitProgram = [](int status) {
    Param::SaveSettingsToRegistry(Param::SettingsStore(), Param::SettingsKeyPath());
    std::fflush(nullptr);
    std::_Exit(status);
  };
  return exitProgram;
}

namespace {

// An unattended run has nobody to close a box: each box of the update (its
// own and the import's) goes to `err` and is answered at once.
class EchoSink : public System::MessageSink {
 public:
  explicit EchoSink(const std::function<void(const QString&)>& err) : err_(err) {}
  System::Answer Show(const System::MessageBox& box) override {
    err_(box.title + QStringLiteral(": ") + QString(box.text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    return box.buttons == System::Buttons::YesNo ? System::Answer::No : System::Answer::Ok;
  }

 private:
  const std::function<void(const QString&)>& err_;
};

}  // namespace

void WriteToStandardError(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

System::MessageSink& UnattendedMessageSink() {
  static const std::function<void(const QString&)> err = WriteToStandardError;
  static EchoSink sink(err);
  return sink;
}

int RunCommandLineUpdate(const std::function<void(const QString&)>& err) {
  fmToolACupdate& window = UpdateWindow();
  window.FormLoad();
  window.show();
  window.echo = err;
  EchoSink sink(err);
  System::MessageSink* previous = System::SetMessageSink(&sink);
  const bool ok = window.Update();
  System::SetMessageSink(previous);
  window.Close();
  window.echo = nullptr;
  return ok ? 0 : 1;
}

}  // namespace ToolAC

fmToolACupdate::fmToolACupdate(QWidget* parent)
    : KivraDialog(parent, kUpdateHelpContext), inetUpdate(std::make_unique<platform::net::Transfer>()) {
  setObjectName(QStringLiteral("fmToolACupdate"));
  setWindowTitle(QStringLiteral("Orbital Elements Update"));
  setSizeGripEnabled(true);
  const char* choices[] = {"500 First Asteroids",
                           "1000 First Asteroids",
                           "2000 First Asteroids",
                           "Bright Asteroids at Opposition from MPC",
                           "Critical Asteroids from MPC",
                           "Near Earth Asteroids from MPC",
                           "Distant Asteroids from MPC",
                           "Observable Comets from MPC"};
  auto* ticks = new QGridLayout;
  for (int i = 0; i < 8; ++i) {
    auto* c = new QCheckBox(QLatin1String(choices[i]), this);
    c->setObjectName(QStringLiteral("chkSelect_%1").arg(i));
    chkSelect[static_cast<size_t>(i)] = c;
    ticks->addWidget(c, i % 4, i / 4);
  }
  struct Box {
    const char* label;
    const char* labelName;
    const char* name;
    QLineEdit** box;
  };
  const Box boxes[] = {
      {"Astorb Path or FTP/URL Address", "lblAstorbPath", "txtAstorbPath", &txtAstorbPath},
      {"Bright Asteroids Path or URL Address", "lblAstBrgt", "txtAstBrgt", &txtAstBrgt},
      {"Critical Asteroids Path or URL Address", "lblAstCrit", "txtAstCrit", &txtAstCrit},
      {"Near Earth Asteroids Path or URL Address", "lblAstNea", "txtAstNea", &txtAstNea},
      {"Distant Asteroids Path or URL Address", "lblAstDist", "txtAstDist", &txtAstDist},
      {"Observable Comets Path or URL Address", "lblComObs", "txtComObs", &txtComObs},
      {"Output Directory", "lblOutputDir", "txtOutputDir", &txtOutputDir},
  };
  auto* form = new QGridLayout;
  int row = 0;
  for (const Box& b : boxes) {
    auto* l = new QLabel(QLatin1String(b.label), this);
    l->setObjectName(QLatin1String(b.labelName));
    labels[static_cast<size_t>(row)] = l;
    *b.box = new QLineEdit(this);
    (*b.box)->setObjectName(QLatin1String(b.name));
    SelectAllOnFocus(*b.box);
    form->addWidget(l, row, 0);
    form->addWidget(*b.box, row++, 1);
  }
  cmdUpdate = new QPushButton(QStringLiteral("Update"), this);
  cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdUpdate);
  buttons->addWidget(cmdClose);
  txtLegend = new QLineEdit(this);
  txtLegend->setObjectName(QStringLiteral("txtLegend"));
  txtLegend->setReadOnly(true);
  txtSize = new QLineEdit(this);
  txtSize->setObjectName(QStringLiteral("txtSize"));
  txtSize->setReadOnly(true);
  txtSize->setMaximumWidth(90);
  auto* status = new QHBoxLayout;
  status->addWidget(txtLegend);
  status->addWidget(txtSize);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(ticks);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addLayout(status);
  resize(640, 420);
  NoAutoDefault();
  connect(cmdUpdate, &QPushButton::clicked, this, [this] { Update(); });
  connect(cmdClose, &QPushButton::clicked, this, &fmToolACupdate::Close);
  inetUpdate->stateChanged = [this](int state) { StateChanged(state); };
  inetUpdate->progress = [this](int64_t bytes) {
    txtSize->setText(QString::number(std::llround(static_cast<double>(bytes) / 1024.0)) + QLatin1Char(' ') +
                     Text(776));
  };
}

fmToolACupdate::~fmToolACupdate() = default;

void fmToolACupdate::FormLoad() {
  const std::array<bool, 8> ticks = ToolAC::ParseUpdateSelection(Param::Txt(Param::Oe_upd_sel));
  for (size_t i = 0; i < ticks.size(); ++i) chkSelect[i]->setChecked(ticks[i]);
  txtAstorbPath->setText(Param::Txt(Param::Oe_path_astorb));
  txtAstBrgt->setText(Param::Txt(Param::Oe_path_astbrgt));
  txtAstCrit->setText(Param::Txt(Param::Oe_path_astcrit));
  txtAstNea->setText(Param::Txt(Param::Oe_path_astnea));
  txtAstDist->setText(Param::Txt(Param::Oe_path_astdist));
  txtComObs->setText(Param::Txt(Param::Oe_path_comobs));
  txtOutputDir->setText(Param::Txt(Param::Oe_out_dir));
}

void fmToolACupdate::Close() {
  std::array<bool, 8> ticks{};
  for (size_t i = 0; i < ticks.size(); ++i) ticks[i] = chkSelect[i]->isChecked();
  Param::Txt(Param::Oe_upd_sel) = ToolAC::FormatUpdateSelection(ticks);
  Param::Txt(Param::Oe_out_dir) = txtOutputDir->text();
  const std::pair<QLineEdit*, Param::TextSetting> sources[] = {
      {txtAstorbPath, Param::Oe_path_astorb}, {txtAstBrgt, Param::Oe_path_astbrgt},
      {txtAstCrit, Param::Oe_path_astcrit},   {txtAstNea, Param::Oe_path_astnea},
      {txtAstDist, Param::Oe_path_astdist},   {txtComObs, Param::Oe_path_comobs}};
  for (const auto& [box, setting] : sources) {
    // Settings are stored in the clear: an address with a password in it
    // keeps the one stored before.
    const QString address = platform::net::CleanAddress(box->text());
    if (platform::net::HoldsCredentials(address)) {
      Warn(5019, Text(kCredentialsNotStoredMessage) + QStringLiteral("\r\n") +
                     platform::net::WithoutCredentials(address));
      continue;
    }
    Param::Txt(setting) = address;
  }
  hide();
}

void fmToolACupdate::Legend(const QString& text) {
  txtLegend->setText(text);
  txtLegend->repaint();
  if (echo) echo(text);
}

void fmToolACupdate::Warn(int title, const QString& text) {
  System::MessageBox box;
  box.title = Text(title);
  box.text = text;
  System::Show(box);
}

void fmToolACupdate::RunFailed(const QString& output, const QString& why) {
  ++failed_;
  QString text = Text(kRunFailedMessage) + output;
  if (!why.isEmpty()) text += QStringLiteral(" (") + why + QLatin1Char(')');
  Legend(text);
}

bool fmToolACupdate::Update() {
  if (running_) return false;
  stop_ = false;
  const QString outputDir = txtOutputDir->text();
  if (outputDir.isEmpty()) {
    Warn(5019, Text(5018));
    return false;
  }
  running_ = true;
  cmdUpdate->setEnabled(false);
  written_ = failed_ = 0;
  downloadPath_.clear();
  importPathValid_ = false;

  // The update's own store, beside the user's database but never it.
  const std::filesystem::path data = platform::WritableDataFolder();
  platform::EnsurePrivateFolder(data);
  QTemporaryDir work(QString::fromStdString((data / "helvo-update-XXXXXX").string()));
  ToolAC::ACrepository repository;
  ToolAC::ElementStore store;
  store.repository = &repository;
  store.database = std::filesystem::path(work.path().toStdString()) / "helvo.ac";
  // A list's import turns no event loop: an end asked for meanwhile (a
  // logout's signal) ends its parse at the next record, as the import's
  // Cancel does, instead of after the whole source.
  store.stop = System::EndAsked;
  if (!work.isValid()) stop_ = true;

  static const Run runs[] = {
      {3, &fmToolACupdate::txtAstBrgt, 1, 0, "ast_brgt.kivra"},
      {4, &fmToolACupdate::txtAstCrit, 1, 0, "ast_crit.kivra"},
      {5, &fmToolACupdate::txtAstNea, 1, 0, "ast_nea.kivra"},
      {6, &fmToolACupdate::txtAstDist, 1, 0, "ast_dist.kivra"},
      {7, &fmToolACupdate::txtComObs, 0, 0, "com_obs.kivra"},
      {0, &fmToolACupdate::txtAstorbPath, 1, 500, "ast_500.kivra"},
      {1, &fmToolACupdate::txtAstorbPath, 1, 1000, "ast_1000.kivra"},
      {2, &fmToolACupdate::txtAstorbPath, 1, 2000, "ast_2000.kivra"},
  };
  auto made = [this](const Run& r) {
    return chkSelect[static_cast<size_t>(r.box)]->isChecked() && !(this->*r.source)->text().isEmpty();
  };
  // The astorb source is fetched by the first astorb run made and its
  // download deleted after the last one made.
  int firstAstorb = -1, lastAstorb = -1;
  for (int i = 0; i < 8; ++i) {
    if (runs[i].maxLines > 0 && made(runs[i])) {
      if (firstAstorb < 0) firstAstorb = i;
      lastAstorb = i;
    }
  }
  if (!stop_) std::filesystem::create_directories(outputDir.toStdString());
  for (int i = 0; i < 8 && !stop_; ++i) {
    const Run& r = runs[i];
    if (!made(r)) continue;
    // Ending, the lists not yet begun are left as they are.
    if (System::EndAsked()) {
      stop_ = true;
      break;
    }
    const bool astorb = r.maxLines > 0;
    UpdateFromSource(r, (this->*r.source)->text(), !astorb || i == firstAstorb, !astorb || i == lastAstorb, store);
  }
  if (!downloadPath_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(downloadPath_, ignored);
  }
  if (!stop_) {
    Legend(Text(kWrittenMessage) + QString::number(written_) + Text(kNotWrittenMessage) + QString::number(failed_));
  }
  cmdUpdate->setEnabled(true);
  running_ = false;
  return !stop_ && failed_ == 0;
}

void fmToolACupdate::UpdateFromSource(const Run& run, const QString& source, bool fetches, bool deletes,
                                      ToolAC::ElementStore& store) {
  const QString output =
      QDir(txtOutputDir->text()).filePath(QLatin1String(run.output));
  const bool astorb = run.maxLines > 0;
  bool sourceOk = true;
  QString why;
  if (source.startsWith(QLatin1String("http"))) {
    if (fetches) {
      importPathValid_ = DownloadHttp(source);
      if (stop_) return;
    }
    sourceOk = importPathValid_;
  } else if (source.startsWith(QLatin1String("ftp"))) {
    if (fetches) {
      if (astorb) {
        const ToolAC::AstorbFtpSource& a = ToolAC::AstorbFtp();
        importPathValid_ = DownloadFtp(platform::net::FtpAddress(a.server, a.path), a.userName, a.password);
      } else {
        // A list source is fetched as written, from the server it names.
        const QUrl url(source, QUrl::StrictMode);
        QString host = url.host();
        if (url.port() > 0) host += QLatin1Char(':') + QString::number(url.port());
        const QString address =
            url.isValid() && url.scheme() == QLatin1String("ftp") && !url.host().isEmpty()
                ? platform::net::FtpAddress(host, url.path(QUrl::FullyDecoded))
                : QString();
        if (address.isEmpty()) {
          importPathValid_ = false;
          why = Text(kNoFtpAddressMessage) + platform::net::WithoutCredentials(source);
          if (echo) echo(why);
        } else {
          importPathValid_ = DownloadFtp(address, url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded));
        }
      }
      if (stop_) return;
    }
    sourceOk = importPathValid_;
  } else {
    importPath_ = source;
    importPathValid_ = true;
    sourceOk = true;
  }

  if (sourceOk) {
    // The window's log and an unattended run's standard error show the
    // address, never a password it may carry.
    Legend(Text(5020) + platform::net::WithoutCredentials(source));
    UpdateWaitPointer pointer;
    EmptyStore(store);
    const int16_t imported = run.maxLines > 0 ? ToolAC::ImportBowell(run.maxLines, importPath_, store)
                                              : ToolAC::ImportMpc(run.asteroids, importPath_, store);
    if (imported != 1 && System::EndAsked()) {
      // The parse was ended for the program's end: the update stops as when
      // the end comes during a fetch; the list in the output folder stays
      // as it was, and the store goes with the work folder.
      stop_ = true;
      Legend(Text(628));
    } else if (imported != 1) {
      RunFailed(output, QString());
    } else {
      store.repository->Pack(store.database);
      // The new list replaces the old one only once it is complete, as
      // every file the program writes: a link is followed, the file keeps
      // its mode, a file the user may not write is kept. The export's own
      // failure is told by its box, with the list's name and the reason.
      const std::filesystem::path outputPath = QFile::encodeName(output).toStdString();
      platform::WholeFile out(outputPath);
      const bool opened = out.Open() && out.Complete();
      const int16_t exported =
          opened ? ToolAC::ExportKivra(run.asteroids, 0, 0, QFile::decodeName(out.TemporaryName().c_str()), store, output)
                 : -2;
      if (!opened || exported < 0 || !out.Commit()) {
        out.Cancel();
        RunFailed(output, out.Failure().error != 0 ? platform::WriteFailureReason(out.Failure(), outputPath) : QString());
      } else {
        ++written_;
        Legend(Text(5017));
      }
    }
  } else {
    RunFailed(output, why);
  }
  if (deletes && !downloadPath_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(downloadPath_, ignored);
  }
}

bool fmToolACupdate::DownloadHttp(const QString& address) {
  platform::net::Request request;
  request.address = address;
  ProxyAccess::Apply(request, platform::net::Access::Direct);
  UpdateWaitPointer pointer;
  Legend(Text(633));
  downloadPath_ = platform::WritableDataFolder() / "helvo.acu";
  request.target = downloadPath_;
  std::error_code ignored;
  std::filesystem::remove(downloadPath_, ignored);
  webFetch_ = true;
  fetchOk_ = false;
  if (!inetUpdate->Start(request)) {
    Warn(632, Text(887));
    return false;
  }
  if (!Wait(true)) return false;
  importPath_ = QString::fromStdString(downloadPath_.string());
  return fetchOk_;
}

bool fmToolACupdate::DownloadFtp(const QString& address, const QString& user, const QString& password) {
  platform::net::Request request;
  request.address = address;
  request.userName = user;
  request.password = password;
  ProxyAccess::Apply(request, platform::net::Access::System);
  UpdateWaitPointer pointer;
  Legend(Text(633));
  downloadPath_ = platform::WritableDataFolder() / "helvo.acu";
  request.target = downloadPath_;
  std::error_code ignored;
  std::filesystem::remove(downloadPath_, ignored);
  webFetch_ = false;
  fetchOk_ = false;
  if (address.isEmpty() || !inetUpdate->Start(request)) {
    Warn(632, Text(887));
    return false;
  }
  Wait(false);
  importPath_ = QString::fromStdString(downloadPath_.string());
  return fetchOk_;
}

// Waits, processing events, for the transfer to end; an HTTP fetch
// (`limited`) that runs past the update's limit stops the whole update and
// its transfer. False when stopped.
bool fmToolACupdate::Wait(bool limited) {
  waiting_ = inetUpdate->Running();
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [&] {
    // The program ending by itself stops the update and its transfer: the
    // transfer's file goes, and no list is written from it.
    if (waiting_ && System::ProgramEnding()) {
      inetUpdate->Cancel();
      waiting_ = false;
      stop_ = true;
      Legend(Text(628));
    }
    if (waiting_ && limited && clock.elapsed() > ToolAC::UpdateFetchLimit().count()) {
      inetUpdate->Cancel();
      waiting_ = false;
      stop_ = true;
      Legend(Text(628));
      Warn(632, Text(5021));
    }
    if (!waiting_) loop.quit();
  });
  poll.start(10);
  if (waiting_) loop.exec();
  return !stop_;
}

void fmToolACupdate::StateChanged(int state) {
  if (state >= 1 && state <= 10) {
    txtLegend->setText(Text(617 + state));
  } else if (state == 11) {
    Legend(Text(628));
    Warn(632, Text(631) + QStringLiteral("\r\n") + QString::number(inetUpdate->ResponseCode()) + QStringLiteral(" : ") +
                  inetUpdate->ResponseInfo());
    waiting_ = false;
  } else if (state == 12) {
    txtLegend->setText(Text(629));
    fetchOk_ = true;
    if (webFetch_) {
      QFile file(QString::fromStdString(downloadPath_.string()));
      if (file.open(QIODevice::ReadOnly) && file.read(1024).toLower().contains("error")) {
        Warn(632, Text(634));
        fetchOk_ = false;
      }
    }
    waiting_ = false;
  }
}

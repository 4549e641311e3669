// fmToolACupdate: rebuilds the published element files (five MPC lists and
// the first 500, 1000 and 2000 asteroids of the astorb file) from their Web,
// FTP or local sources into an output folder, in the Kivra element format.
//
// The update works on a store of its own (its own repository and record
// file in a temporary folder of the writable data folder): the user's
// database is never touched. A run whose fetch or import failed writes
// nothing, and an output file is replaced only by a complete new one.
#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "settings/DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::net {
class Transfer;
}

namespace ToolAC {

class ACrepository;
struct ElementStore;

// Where an "ftp" astorb source is fetched from: the public server of the
// astorb file with its guest login. Tests point it at a local server.
struct AstorbFtpSource {
  QString server = QStringLiteral("ftp.lowell.edu");
  QString path = QStringLiteral("pub/elgb/astorb.dat");
  QString userName = QStringLiteral("guestuser");
  QString password = QStringLiteral("guestuser");
};
AstorbFtpSource& AstorbFtp();

// The time an HTTP fetch of the update may take before the whole update is
// stopped (counted from the start of the fetch). Tests shorten it.
std::chrono::milliseconds& UpdateFetchLimit();

// The choices of Oe_upd_sel: eight ticks, all ticked unless the text splits
// into exactly eight pieces.
std::array<bool, 8> ParseUpdateSelection(const QString& text);
QString FormatUpdateSelection(const std::array<bool, 8>& ticks);

}  // namespace ToolAC

class fmToolACupdate : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmToolACupdate(QWidget* parent = nullptr);
  ~fmToolACupdate() override;

  // Fills the boxes from the settings.
  void FormLoad();
  // Runs the update; true when every run that was made wrote its file (and
  // the update was not stopped).
  bool Update();
  // Stores the boxes in the settings and hides the window.
  void Close();

  // Every status text also goes here (the command line's standard error).
  std::function<void(const QString&)> echo;
  int FilesWritten() const { return written_; }
  int FilesFailed() const { return failed_; }

 protected:
  void Activate() override {}
  void EscAction() override { Close(); }

 private:
  struct Run;
  void UpdateFromSource(const Run& run, const QString& source, bool fetches, bool deletes,
                        ToolAC::ElementStore& store);
  bool DownloadHttp(const QString& address);
  bool DownloadFtp(const QString& address, const QString& user, const QString& password);
  bool Wait(bool limited);
  void StateChanged(int state);
  void Legend(const QString& text);
  void Warn(int title, const QString& text);
  void RunFailed(const QString& output, const QString& why);

  std::array<QCheckBox*, 8> chkSelect{};
  std::array<QLabel*, 7> labels{};
  QLineEdit *txtAstorbPath = nullptr, *txtAstBrgt = nullptr, *txtAstCrit = nullptr, *txtAstNea = nullptr,
            *txtAstDist = nullptr, *txtComObs = nullptr, *txtOutputDir = nullptr;
  QPushButton *cmdUpdate = nullptr, *cmdClose = nullptr;
  QLineEdit *txtLegend = nullptr, *txtSize = nullptr;

  std::unique_ptr<platform::net::Transfer> inetUpdate;
  bool stop_ = false;
  bool waiting_ = false;
  bool fetchOk_ = false;
  bool webFetch_ = false;
  bool running_ = false;
  std::filesystem::path downloadPath_;
  QString importPath_;
  bool importPathValid_ = false;
  int written_ = 0;
  int failed_ = 0;
};

namespace ToolAC {
// The window, created and loaded the first time.
fmToolACupdate& UpdateWindow();
// The command-line update: the window shown, Update, Close; every status
// text written to `err` too, and every message box written to `err` instead
// and answered at once (an unattended run has nobody to close it). Returns
// the exit status: 0 when every run made wrote its file, else 1.
int RunCommandLineUpdate(const std::function<void(const QString&)>& err);
// One line of text on standard error.
void WriteToStandardError(const QString& text);
// How the command-line update ends the program; tests replace it.
std::function<void(int status)>& UpdateExit();
}  // namespace ToolAC

// fmToolACimport: imports orbital elements of asteroids or comets from a
// file, a Web address, an FTP server or the clipboard into the database,
// through the import wrapper of the chosen format. Text from the Web, FTP or
// the clipboard goes through helvo.aci in the writable data folder, which is
// removed after every import. The dialog hides instead of closing, so it
// keeps its state between uses.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "settings/DialogBase.h"

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::net {
class Transfer;
}

namespace ToolAC {

// The format messages of a kind's list, in list order (1 asteroids).
std::vector<int> ImportFormats(int16_t asteroids);
// The open-file filter of a format message, ending with "All Files (*)".
QString ImportFileFilter(int formatMessage);
// An FTP reference "server | file" split at its bar, without the blanks
// around it.
void SplitFtpReference(const QString& reference, QString* server, QString* file);
// Whether the first 1024 bytes of a Web answer hold "error" in any case.
bool LooksLikeErrorPage(const QByteArray& answer);
// The text written for the clipboard source: Windows-1252 (other characters
// become "?") followed by CR LF.
QByteArray ClipboardFileText(const QString& text);
// A relative file name is looked up in the program's data folder.
QString ResolveImportFile(const QString& name);
// The temporary file of Web, FTP and clipboard imports.
std::filesystem::path ImportTemporaryPath();

// The open-file dialog: (parent, filter, start name) -> chosen name, empty
// when none. Tests install their own.
using FileChooser = std::function<QString(QWidget*, const QString& filter, const QString& start)>;
FileChooser& ImportFileChooser();

}  // namespace ToolAC

class fmToolACimport : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmToolACimport(QWidget* parent = nullptr);
  ~fmToolACimport() override;

  void KindChoice(int index);
  void SourceChoice(int index);
  void Browse();
  void RecentClick(int source);
  void ShowClipboard();
  void Ok();
  void Cancel();
  bool Busy() const { return busy_; }

 protected:
  void Activate() override;
  void EscAction() override { Cancel(); }
  void closeEvent(QCloseEvent* event) override;
  // The tool window is the active one again at once (ToolAC::GiveActivationBack).
  void hideEvent(QHideEvent* event) override;

 private:
  QHBoxLayout* BuildKindRow();
  void BuildSourceFrame();
  QHBoxLayout* BuildButtonRow();
  QHBoxLayout* BuildStatusRow();
  void SetCaptions();
  void ConnectCommands();
  void StateChanged(int state);
  void WebCompleted();
  // Starts the transfer and waits for it; false when it did not start.
  bool Fetch(bool web, const QString& address, const QString& user, const QString& password);
  // Ends a running transfer; nothing of it is imported.
  void StopTransfer();
  void ImportStep();
  int16_t Kind() const;  // 1 asteroids, 0 comets
  int SelectedFormatMessage() const;
  void Legend(const QString& text);

  std::array<QRadioButton*, 2> optAorC{};
  QLabel* lblFormat = nullptr;
  QComboBox* cmbFormat = nullptr;
  QGroupBox* fraSource = nullptr;
  std::array<QRadioButton*, 4> optImportSource{};
  QLabel *lblFile = nullptr, *lblUrl = nullptr, *lblFtpServer = nullptr, *lblFtpFile = nullptr,
         *lblFtpUserName = nullptr, *lblFtpPassword = nullptr;
  QLineEdit *txtFile = nullptr, *txtUrl = nullptr, *txtFtpServer = nullptr, *txtFtpFile = nullptr,
            *txtFtpUserName = nullptr, *txtFtpPassword = nullptr;
  QPushButton *cmdFile = nullptr, *cmdRecentFiles = nullptr, *cmdRecentURLs = nullptr, *cmdRecentFTPs = nullptr,
              *cmdSeeClipBoard = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr;
  QLineEdit* txtLegend = nullptr;
  QLineEdit* txtSize = nullptr;

  std::unique_ptr<platform::net::Transfer> inetImport;
  int source_ = 0;
  bool busy_ = false;
  bool dataReady_ = false;
  bool webTransfer_ = false;
  bool cancelled_ = false;
  // Filled from the settings at this showing; cleared when it hides.
  bool filled_ = false;
  QString importPath_;
};

namespace ToolAC {
// The dialog, created the first time.
fmToolACimport& ImportDialog(QWidget* parent = nullptr);
// The tool window's Import command: the dialog modally (ModalRunner).
void ShowImportDialog(QWidget* parent);
}  // namespace ToolAC

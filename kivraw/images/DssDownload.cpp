// The sky survey transfer, its checks and the display of its image.
#include "images/DssDownload.h"

#include <QFile>
#include <QTimer>
#include <filesystem>

#include "images/Fits.h"
#include "images/Picture.h"
#include "platform/files/WholeFile.h"
#include "settings/BackImageList.h"
#include "settings/ProxyAccess.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "tavlo32.h"

namespace Dss {

namespace {

// A read of any other size ends the copy loop, so a body of 2048 bytes takes three reads (1024,
// 1024, 0) and one of 2500 bytes also three (1024, 1024, 452).
constexpr qint64 kPiece = 1024;

QString InDataFolder(const char* name) {
  return QFile::decodeName((Backimages::ProgramFolder() / name).string().c_str());
}

// The body as received (the writable data folder, as every temporary file), before it is copied into the answer file.
QString ReceivedPath() { return InDataFolder("_Kivraw_tmp.dss"); }

using Messages::Text;

// The received image could not be written: the file and the system's reason.
QString WriteFailureText(const QString& reason) {
  return Text(kImageNotWrittenMessage) + QStringLiteral("\r\n") + ReceivedPath() + QStringLiteral("\r\n") + reason;
}

}  // namespace

Download::Download() : guard_(std::make_unique<QObject>()) {}
Download::~Download() = default;

QString Download::AnswerPath(int16_t format) {
  return InDataFolder(format == 0 ? "_Kivraw_tmp.gif" : "_Kivraw_tmp.fts");
}
QString Download::HeaderPath() { return InDataFolder("_Kivraw_tmp.fti"); }
QString Download::PicPath() { return InDataFolder("_Kivraw_tmp.pic"); }

bool Download::Running() const { return running_; }

void Download::Legend(const QString& text) {
  if (hooks.legend) hooks.legend(text);
}

// The common end of Failed and Completed, which call the finished hook themselves afterwards.
// running_ is cleared before the hooks run, because Start refuses while it is set.
void Download::Idle() {
  running_ = false;
  stopWhenEnding_.reset();
  if (hooks.sendEnabled) hooks.sendEnabled(true);
  if (hooks.busy) hooks.busy(false);
}

// Sends one request at a time: the request, the chart and the received file are kept for the
// running one until it ends. Everything after the transfer works from the copies made here, not
// from the caller's values.
bool Download::Start(const RequestValues& r, int16_t asBackground, const ChartState& chart) {
  if (running_) return false;
  request_ = r;
  chart_ = chart;
  asBackground_ = asBackground;
  Legend(Text(r.server == 1 ? 5259 : 5034));
  stopFlag_ = 0;

  platform::net::Request net;
  net.address = RequestAddress(r);
  // ESO takes its request as a POST body; for STScI the query is already part of the address, so
  // nothing more is set.
  if (r.server != 1) {
    net.post = true;
    net.postBody = EsoRequestText(r).toLatin1();
  }
  ProxyAccess::Apply(net, platform::net::Access::Direct);
  net.target = Backimages::ProgramFolder() / "_Kivraw_tmp.dss";
  transfer_ = std::make_unique<platform::net::Transfer>();
  // Connected before the transfer starts. A state reported from inside its Start is ignored by
  // OnState, since running_ is still false then; the return value below tells that failure.
  transfer_->stateChanged = [this](int state) { OnState(state); };
  if (!transfer_->Start(net)) {
    System::MessageBox box;
    box.title = Text(632);
    // Nothing was sent: a file that cannot be made is no connection failure.
    box.text = transfer_->WriteFailed() ? WriteFailureText(transfer_->Error())
                                        : Text(r.server == 1 ? 5260 : 5060);
    box.icon = System::Icon::Error;
    System::Show(box);
    // Released only after the message has taken its reason from it.
    transfer_.reset();
    // The request announced above was never sent.
    Legend(Text(5035));
    return false;
  }
  // Set only once the transfer has started, so a failed start has no hooks to undo and does not
  // call finished.
  running_ = true;
  stopWhenEnding_ = std::make_unique<System::EndingCancel>([this] { Stop(); });
  if (hooks.sendEnabled) hooks.sendEnabled(false);
  if (hooks.busy) hooks.busy(true);
  return true;
}

// Also works with no request running: it then resets the window and shows legend 5041. If the
// transfer has ended but its deferred step still waits, running_ is still set; clearing it here
// makes that step return at once, and finished is called from here instead.
void Download::Stop() {
  if (hooks.sendEnabled) hooks.sendEnabled(true);
  if (hooks.busy) hooks.busy(false);
  const bool wasRunning = running_ && transfer_ && transfer_->Running();
  if (wasRunning) {
    transfer_->Cancel();
    Legend(Text(5040));
  } else {
    Legend(Text(5041));
  }
  stopFlag_ = -1;
  stopWhenEnding_.reset();
  if (running_) {
    running_ = false;
    if (hooks.finished) hooks.finished();
  }
}

// Only the two final states lead on, one to Failed and the other to Completed; every other state
// is passed over. Both steps test running_ again, as Stop may come before the timer fires.
void Download::OnState(int state) {
  if (!running_) return;
  // The transfer reports from inside its own timer: the rest runs after it.
  if (state == static_cast<int>(platform::net::State::Error)) {
    QTimer::singleShot(0, guard_.get(), [this] { Failed(); });
  } else if (state == static_cast<int>(platform::net::State::ResponseCompleted)) {
    QTimer::singleShot(0, guard_.get(), [this] { Completed(); });
  }
}

// Tells a refused local file apart from a failed connection or response. The second message joins
// code and reason, such as "404: Not Found".
void Download::Failed() {
  if (!running_) return;
  if (transfer_->WriteFailed()) {
    System::Show({Text(632), WriteFailureText(transfer_->ResponseInfo()), System::Icon::Error, System::Buttons::Ok});
  } else {
    System::ShowMessageWithText(
        5031, QString::number(transfer_->ResponseCode()) + QStringLiteral(": ") + transfer_->ResponseInfo(), -1);
  }
  // Cancelled only after the messages above have read the code and the reason from the transfer.
  transfer_->Cancel();
  Legend(Text(5035));
  stopFlag_ = -1;
  Idle();
  if (hooks.finished) hooks.finished();
}

bool Download::CopyPieces(const QString& answerPath) {
  QFile in(ReceivedPath());
  if (!in.open(QIODevice::ReadOnly)) {
    System::ShowMessageWithText(5071, answerPath, -1);
    return false;
  }
  // The answer file is whole, or the one before it stays.
  const std::filesystem::path answer(QFile::encodeName(answerPath).toStdString());
  platform::WholeFile out(answer);
  // The image came; the answer file could not be written: the file and the
  // system's reason, not a file that cannot be found.
  const auto writeFailed = [&] {
    // The reason is taken from the writer before Cancel gives up the new file.
    const QString reason = platform::WriteFailureReason(out.Failure(), answer);
    out.Cancel();
    System::Show({Text(632),
                  Text(kImageNotWrittenMessage) + QStringLiteral("\r\n") + answerPath + QStringLiteral("\r\n") + reason,
                  System::Icon::Error, System::Buttons::Ok});
    Legend(Text(5035));
    return false;
  };
  if (!out.Open()) return writeFailed();
  pieces = 0;
  for (;;) {
    // An empty body still counts as one piece and gives an empty answer file, which the signature
    // check in CheckAndOpen then rejects.
    const QByteArray piece = in.read(kPiece);
    ++pieces;
    // The count is shown every 50 pieces, that is after each 51200 bytes.
    if (pieces % 50 == 0) Legend(Text(5038) + QString::number(pieces) + QStringLiteral(" ") + Text(5039));
    if (!out.Write(piece.constData(), static_cast<size_t>(piece.size()))) return writeFailed();
    if (piece.size() != kPiece) break;
  }
  if (!out.Commit()) return writeFailed();
  in.close();
  // The received body goes only after Commit has put the answer file in place.
  QFile::remove(ReceivedPath());
  return true;
}

// Copies, frees the window through Idle, then checks and opens the image. A failed copy has shown
// its own message, so only the check is skipped; finished is called either way, and last.
void Download::Completed() {
  if (!running_) return;
  const QString answerPath = AnswerPath(request_.format);
  Legend(Text(5038) + QStringLiteral("0 ") + Text(5039));
  const bool copied = CopyPieces(answerPath);
  Idle();
  if (copied) {
    if (stopFlag_ == 0) Legend(Text(5037));
    CheckAndOpen(answerPath);
  }
  if (hooks.finished) hooks.finished();
}

void Download::CheckAndOpen(const QString& answerPath) {
  QFile answer(answerPath);
  if (!answer.open(QIODevice::ReadOnly)) {
    System::ShowMessageWithText(5071, answerPath, -1);
    return;
  }
  // A completed transfer may hold a page of text instead of an image. A GIF file begins with
  // "GIF", and a FITS file with the keyword SIMPLE, hence "SIM".
  const QByteArray head = answer.read(3);
  answer.close();
  const bool stsci = request_.server == 1;
  if (request_.format == 0 && head != "GIF") {
    System::ShowMessage(stsci ? 5261 : 5072, 0);
    return;
  }
  if (request_.format != 0 && head != "SIM") {
    System::ShowMessage(stsci ? 5262 : 5073, 0);
    return;
  }
  // A GIF is opened as received (kind 2); a FITS answer is first converted and opened as a PIC
  // file (kind 1).
  int16_t kind = 2;
  QString path = answerPath;
  if (request_.format != 0) {
    const QByteArray fits = QFile::encodeName(answerPath);
    const QByteArray header = QFile::encodeName(HeaderPath());
    // Must come before ReadFitsKeyword, which reads the header text written here.
    if (FitsInfo(fits.constData(), header.constData()) != 0) {
      if (TavloLastWriteError() != 0) {
        System::ShowMessageWithText(Picture::kWorkingFileNotWrittenMessage,
                                    Picture::LibraryWriteFailureText(HeaderPath()), -1);
      } else {
        System::ShowMessage(5061, -1);
      }
      return;
    }
    double crota = 0;
    // A plate without a usable CROTA1 card counts as not rotated, and only the chart's own state
    // then decides the alignment.
    if (Fits::ReadFitsKeyword(HeaderPath(), QStringLiteral("CROTA1"), crota) == 0) crota = 0;
    const Alignment a = FitsAlignment(chart_, crota);
    if (!Picture::ConvertFits(answerPath, PicPath(), a.angle, a.flipX, a.flipY)) return;
    kind = 1;
    path = PicPath();
  }
  // Set just before OpenImage and cleared right after it, so that an image opened later from
  // elsewhere does not land at this request's place.
  Picture::NextBackgroundPlace() = Picture::BackgroundPlace{chart_.centreRa, chart_.centreDe, chart_.fieldWidth,
                                                          chart_.fieldHeight};
  Picture::OpenImage(kind, path, ImageTitle(request_), asBackground_, -1, 0, QString());
  Picture::NextBackgroundPlace().reset();
}

}  // namespace Dss

// One sky survey request from its start to the opened image: the transfer
// through platform::net, the answer copied in pieces of 1024 bytes, the check
// of its signature, the FITS conversion aligned with the chart, and the image
// opened in the picture window or laid under the chart.
//
// The wait is a state machine on the transfer's end, not a nested event
// loop: Start returns at once, and the transfer's last state (11 or 12)
// drives the rest. The chart's state is taken at Start, so a chart panned,
// zoomed or turned during the wait changes neither the alignment nor where
// the image is laid.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "images/Dss.h"
#include "platform/net/Transfer.h"
#include "settings/ProgramEnd.h"

namespace Dss {

constexpr int kImageNotWrittenMessage = 5924;

class Download {
 public:
  // What the window shows; each may be empty.
  struct Hooks {
    std::function<void(const QString&)> legend;
    std::function<void(bool)> sendEnabled;
    std::function<void(bool)> busy;   // hourglass on / off
    std::function<void()> finished;   // the request has ended, whatever the outcome
  };

  Download();
  ~Download();

  // Starts the request `r`, the image going under the chart when
  // `asBackground` is -1; `chart` is the chart's state at this moment. False
  // after messages 632 and 5060 / 5260 when the transfer cannot start, or
  // 632 and kImageNotWrittenMessage with the file and the reason when the
  // file the image is received into cannot be made (nothing is sent then).
  // A request that ends because that file refused the bytes is told the
  // same way, never as a failure of the server.
  bool Start(const RequestValues& r, int16_t asBackground, const ChartState& chart);
  // The Stop button: legend 5040 with a running transfer (cancelled), else 5041.
  void Stop();
  bool Running() const;
  // -1 once the request was stopped or failed, 0 from its start.
  int16_t StopFlag() const { return stopFlag_; }

  Hooks hooks;
  // The number of pieces of the last answer (tests).
  int pieces = 0;

  // The temporary files in the writable data folder.
  static QString AnswerPath(int16_t format);  // _Kivraw_tmp.gif or _Kivraw_tmp.fts
  static QString HeaderPath();                // _Kivraw_tmp.fti
  static QString PicPath();                   // _Kivraw_tmp.pic

 private:
  void OnState(int state);
  void Failed();
  void Completed();
  void Idle();
  void Legend(const QString& text);
  // Copies the received body into the answer file; false after message 5071.
  bool CopyPieces(const QString& answerPath);
  void CheckAndOpen(const QString& answerPath);

  std::unique_ptr<platform::net::Transfer> transfer_;
  RequestValues request_;
  ChartState chart_;
  int16_t asBackground_ = 0;
  int16_t stopFlag_ = 0;
  bool running_ = false;
  // While a request runs: the program ending by itself stops it as the Stop
  // button does, so that no received part is left behind.
  std::unique_ptr<System::EndingCancel> stopWhenEnding_;
  // The context of the deferred steps: they die with the download.
  std::unique_ptr<QObject> guard_;
};

}  // namespace Dss

// The common start of the telescope tests: default settings, a recording
// message sink, a fake clock that never sleeps, a fresh hand controller link
// and queue, the process priority calls faked, and either a fake port or a
// simulated mount on a pseudo-terminal behind the program's serial layer.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "SimulatedMount.h"
#include "platform/ascom/Alpaca.h"
#include "platform/registry/Registry.h"
#include "platform/serial/SerialPort.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "telescope/Ascom.h"
#include "telescope/LX200.h"
#include "telescope/Lx200TDS.h"
#include "telescope/Process.h"
#include "telescope/Telescope.h"
#include "telescope/ThcLink.h"
#include "telescope/Timing.h"
#include "testsupport/TelescopeSystemStandIn.h"

namespace telescope_test {

struct RecordingSink : System::MessageSink {
  std::vector<System::MessageBox> boxes;
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    if (onShow) onShow(box);
    return answer;
  }
  std::function<void(const System::MessageBox&)> onShow;
  System::Answer answer = System::Answer::Ok;  // the user's answer to every box
  // The texts of the boxes shown, in order.
  QStringList Texts() const {
    QStringList t;
    for (const auto& b : boxes) t << b.text;
    return t;
  }
};

// A serial port without a line: records what is written and returns what
// the test (or its responder) puts into the input.
class FakePort final : public Telescope::SerialLink {
 public:
  Telescope::SerialOpenResult openResult = Telescope::SerialOpenResult::Opened;
  bool open = false;
  QByteArray input;
  QList<QByteArray> written;  // each write, carriage return included
  // Answers a write (for example the handshake); empty: no answer.
  std::function<QByteArray(const QByteArray&)> responder;

  Telescope::SerialOpenResult Open(int) override {
    open = openResult == Telescope::SerialOpenResult::Opened;
    return openResult;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  int BytesWaiting() override { return open ? static_cast<int>(input.size()) : 0; }
  QByteArray ReadAll() override {
    if (!open) return {};
    QByteArray all = input;
    input.clear();
    return all;
  }
  void Write(const QByteArray& text) override {
    if (!open) return;
    written << text;
    if (responder) input += responder(text);
  }
};

// Fake time: every round of events is one millisecond; pauses, and the
// pauses of a device's sequence, pass at once.
class FakeClock {
 public:
  int64_t now = 1000;
  SimulatedMount* mount = nullptr;
  bool autoTicks = false;  // the two telescope timers tick in fake time
  std::function<void()> onEvents;

  // While installed, the telescope's clock and waits (`host`, whose calls a
  // test may set in its turn).
  std::optional<testsupport::TimingStandIn> host;

  void Install() {
    host.emplace();
    host->milliseconds = [this] { return now; };
    host->processEvents = [this] { Events(); };
    host->pause = [this](int32_t ms) { Pass(ms); };
    // The time passes at once; the work comes from the event loop, as the
    // program's timer's would (the tests deliver posted calls).
    host->later = [this](int32_t ms, std::function<void()> work) {
      Pass(ms);
      QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
    };
  }
  void Withdraw() { host.reset(); }
  // Time passes without ticks (a pause, or the gap between injected ticks).
  void Pass(int64_t ms) {
    now += ms;
    if (mount) {
      mount->Advance(ms);
      mount->Pump();
    }
  }
  void Events() {
    Pass(1);
    if (onEvents) onEvents();
    if (!autoTicks) return;
    auto& thc = Telescope::Thc();
    if (thc.tmrTDS.Ticking() && now >= nextTds_) {
      nextTds_ = now + thc.tmrTDS.Interval();
      Lx200TDS::RunActionQueueTick();
    }
    if (thc.tmrSystemGetPos.Ticking() && now >= nextPos_) {
      nextPos_ = now + thc.tmrSystemGetPos.Interval();
      thc.PositionTick();
    }
  }

 private:
  int64_t nextTds_ = 0;
  int64_t nextPos_ = 0;
};

class TelescopeTest : public ::testing::Test {
 protected:
  // Until `done`, at most a minute (then the test fails): the devices'
  // replies are delivered as the event loop delivers them, and the test
  // clock has its rounds of events; the program's timers are left to the
  // test, which drives its ticks itself.
  static void Until(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
      if (waited.elapsed() > 60000) {
        ADD_FAILURE() << "the driver did not end what it was given";
        return;
      }
      platform::ascom::MoveCallsOn();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
      Telescope::Timing::ProcessEvents();
      QThread::msleep(1);
    }
  }
  // Until the devices' sequences have carried out everything given.
  static void Settle() { Until([] { return Ascom::Idle(); }); }
  void SetUp() override {
    previous_ = System::SetMessageSink(&sink);
    // A box, question or nested loop inside a step of a device's sequence
    // would hold its requests until the user answers: any such is a fault,
    // whatever path led there.
    previousBreach_ = System::SetBoxFreeBreachReport([](const QString& what) {
      ADD_FAILURE() << "shown inside a step of a device's sequence: " << what.toStdString();
    });
    Param::InitSettingTables(Param::CurrentEnvironment());
    Param::ApplyDefaults();
    Telescope::ResetThc();
    Lx200TDS::ResetActionQueue();
    Telescope::TelescopeState() = {};
    LX200::ResetFlags();
    processCalls.emplace();
    processCalls->setNice = [](int, int) { return 0; };
    processCalls->getNice = [](int, int* nice) {
      *nice = 0;
      return 0;
    };
    processCalls->ownPid = [] { return 4242; };
    clock.Install();
    // The hour angles take the telescope's places to the clock's date: at
    // J2000.0 that place is the chart's own, so the cases below read plainly.
    SiteDate::SetClockInstant([] { return QDateTime(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC); });
  }
  void TearDown() override {
    // What the drivers still have to tell (a box, a command's end posted to
    // the event loop) is told now, to this test's sink: never to the
    // program's own modal box in a later test.
    for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    SiteDate::SetClockInstant({});
    Telescope::CloseTraceFile();
    Telescope::ResetThc();
    Lx200TDS::ResetActionQueue();
    clock.Withdraw();
    processCalls.reset();
    System::SetBoxFreeBreachReport(std::move(previousBreach_));
    System::SetMessageSink(previous_);
  }

  // The process priority kept in `nice` (the system calls faked).
  void WatchNice(int& nice) {
    processCalls->setNice = [&nice](int, int value) {
      nice = value;
      return 0;
    };
    processCalls->getNice = [&nice](int, int* value) {
      *value = nice;
      return 0;
    };
  }

  // A fake port that answers the LX200 handshake; connected through 1101.
  FakePort* UseFakePort(bool connect = true) {
    auto port = std::make_unique<FakePort>();
    FakePort* raw = port.get();
    raw->responder = [](const QByteArray& w) -> QByteArray {
      if (w == QByteArray("\x06\r")) return "P";
      if (w == "#:GD#\r") return "+20*00:00#";
      return {};
    };
    Telescope::Thc().SetPort(std::move(port));
    if (connect) {
      EXPECT_EQ(LX200::ExecuteCommand(1101, {}), 1);
      Lx200TDS::ResetActionQueue();
      raw->written.clear();
      raw->input.clear();
    }
    return raw;
  }

  // A simulated mount on a pseudo-terminal, reached as port index 0.
  SimulatedMount& UseMount(MountKind kind) {
    mount = std::make_unique<SimulatedMount>(kind);
    EXPECT_TRUE(mount->Ready());
    store = std::make_unique<platform::registry::Store>(dir.filePath(QStringLiteral("registry")).toStdString());
    store->SetValue(platform::registry::Hive::LocalMachine, platform::serial::kPortTableKey,
                    {platform::serial::PortValueName(0), platform::registry::kTypeString, mount->SlavePath()});
    Param::Int(Param::Lx200_com_port) = 0;
    Param::Int(Param::Lx200_type) = kind == MountKind::Lx200 ? 1 : kind == MountKind::Skysensor ? 2 : 3;
    Telescope::Thc().SetPort(std::make_unique<CountingLink>(Telescope::MakeSystemSerialLink(store.get()), mount.get()));
    clock.mount = mount.get();
    return *mount;
  }

  // The texts of the queued actions of type 3, in order.
  static QStringList QueuedTexts() {
    QStringList t;
    for (const auto& a : Lx200TDS::Actions()) {
      if (a.type == Lx200TDS::kSend) t << a.text;
    }
    return t;
  }
  // The queue written as in the notation "13 c t": type, text, c, t.
  static QStringList QueuedNotation() {
    QStringList t;
    for (const auto& a : Lx200TDS::Actions()) {
      QString s = QString::number(a.type);
      if (!a.text.isEmpty()) s += QLatin1Char(' ') + QString(a.text).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
      if (a.chain == -1) s += QStringLiteral(" c");
      if (a.trace == -1) s += QStringLiteral(" t");
      t << s;
    }
    return t;
  }
  // Texts a fake port received, without their carriage return.
  static QStringList Sent(const FakePort& port) {
    QStringList t;
    for (QByteArray w : port.written) {
      if (w.endsWith('\r')) w.chop(1);
      t << QString::fromLatin1(w);
    }
    return t;
  }

  RecordingSink sink;
  FakeClock clock;
  std::optional<testsupport::ProcessStandIn> processCalls;  // the process priority calls
  QTemporaryDir dir;
  std::unique_ptr<SimulatedMount> mount;
  std::unique_ptr<platform::registry::Store> store;

 private:
  System::MessageSink* previous_ = nullptr;
  System::BoxFreeBreach previousBreach_;
};

}  // namespace telescope_test

// The serial action queue: the commands of normal operation become short
// sequences of actions (flush, send, wait one tick, read, interpret) that the
// tick of tmrTDS runs one action, or one chain of actions, per period. The
// tick also turns the replies into the telescope's position.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

namespace Lx200TDS {

enum SerialActionType : int16_t {
  kWaitOneTick = 1,
  kFlushInput = 2,
  kSend = 3,
  kReadReply = 4,
  kReadRightAscension = 5,
  kReadDeclination = 6,
  kSlewRaAccepted = 7,
  kSlewDecAccepted = 8,
  kSlewAnswer = 9,
  kCalibrationRaAccepted = 10,
  kCalibrationDecAccepted = 11,
  kStartPositionRequests = 12,
  kStopPositionRequests = 13,
  kMarker = 14,
  kGetDate = 15,
  kReadFocus = 16,
};

// What a sequence is for: a full queue makes room for stops by dropping
// position queries that have not started; other sequences are refused.
enum class SequenceKind : int16_t { Other, Query, Stop };

struct SerialAction {
  int16_t type = 0;
  QString text;        // sent by type 3, followed by one carriage return
  int16_t chain = 0;   // -1: the next action runs in the same tick
  int16_t trace = 0;   // -1: writes its debug line when Thc_debug_mode = 1
  // Set by the queue: the sequence the action belongs to and its kind.
  int32_t sequence = 0;
  SequenceKind kind = SequenceKind::Other;
  bool first = false;  // the sequence's first action
};

constexpr int kCapacity = 256;
// Room that only stops may use beyond the capacity, when dropping queries
// did not free enough.
constexpr int kStopReserve = 64;

// ResetActionQueue: empties the queue, clears the overflow flag, grey indicator.
void ResetActionQueue();
// Appends one action; refused when the queue holds 256 (message 5431 at the
// first refusal after a reset).
void EnqueueAction(int16_t type, const QString& text, int16_t chain, int16_t trace);
// Appends every action of a sequence, or none. A stop is always taken: when
// it does not fit, queued position queries that have not started are dropped,
// newest first. Any other sequence that does not fit is refused whole
// (message 5431 once per connection). Returns false when refused.
bool EnqueueSequence(std::vector<SerialAction> actions, SequenceKind kind);
void DequeueAction();
// -1 when the queue is empty, else 0.
int16_t IsActionQueueEmpty();
void FlushActionsToMarker();
// Drops the queued position queries that have not started.
void DropPendingQueries();
// Processes events while the tick runs, until the queue is empty. Returns at
// once when the tick is off. Ends also when the port closes, the tick stops
// or ticks no more, or after 5 s (then a debug line). True when emptied.
bool DrainActionQueue();
// The handler of tmrTDS. Does nothing inside a pause or inside itself (a
// message box of the running action is open): it runs at its next period.
void RunActionQueueTick();

// Read-only view for the window and tests.
const std::vector<SerialAction>& Actions();
int LastIndex();  // -1 when empty
// LastSerialReply: what the last read took (after the Skysensor cut).
const QString& LastSerialReply();
// The indicator colour for a last index.
QColor IndicatorColour(int lastIndex);

// Replies parsed as the tick does; false (nothing changed) when the reply
// is not a complete, valid position.
bool TakeRightAscension(const QString& reply, bool audeComNative);
void TakeDeclination(const QString& reply, bool audeComNative);

}  // namespace Lx200TDS

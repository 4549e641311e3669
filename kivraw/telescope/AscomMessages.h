// The messages the ASCOM connection tells the user, in one place: the end
// of the program (fmThcEnd.cpp) tells several of the stops' and the park's
// again, and one number must keep one meaning.
#pragma once

#include <cstdint>

namespace Ascom {

// A stop the mount did not confirm: the user must know, since the mount may
// still be moving.
constexpr int16_t kStopNotConfirmedMessage = 5940;
// The same of the focuser's halt: the focuser may still be moving.
constexpr int16_t kHaltNotConfirmedMessage = 5961;
// A command the driver refused (its own words follow), and the driver saying
// the mount is not connected on its side.
constexpr int16_t kRefusedMessage = 5943;
constexpr int16_t kNotConnectedMessage = 5944;
// A motion a late start began, stopped again.
constexpr int16_t kLateStartStoppedMessage = 5948;
// The program waits for the telescope's stops before it ends.
constexpr int16_t kStoppingBeforeEndMessage = 5949;
// A motion that goes on after the watch's stop, which the mount took.
constexpr int16_t kGoesOnMovingMessage = 5952;
// A command given up on, waiting for its request long after its time-out.
constexpr int16_t kGivenUpMessage = 5953;
// A command that would have started a motion, not sent as the program ends.
constexpr int16_t kNotSentAtEndMessage = 5954;
// The program waits for the park before it ends; the park had not ended
// when the program let go of the mount; the park was cancelled.
constexpr int16_t kWaitingForParkMessage = 5955;
constexpr int16_t kNotParkedAtEndMessage = 5956;
constexpr int16_t kParkCancelledMessage = 5957;
// A start whose fate became known only after the program let go of its
// device: the program can no longer stop it.
constexpr int16_t kCarriedOutAfterLetGoMessage = 5958;
// The park's request could not go out: the stops before it were not
// confirmed, so the mount is not being parked.
constexpr int16_t kParkNotSentMessage = 5960;

}  // namespace Ascom

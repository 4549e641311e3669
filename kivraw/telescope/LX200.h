// The serial telescope driver: an LX200, a Skysensor 2000 PC or an AudeCom
// (in its LX200 mode or its native mode) on the hand controller's serial
// port. Commands of normal operation become queued actions (Lx200TDS.h);
// the connection handshake and the setup exchange use the port at once.
#pragma once

#include <QString>
#include <cstdint>

namespace Telescope {
struct TelescopeCommandArgs;
}

namespace LX200 {

// -1 from the opening of the port until a failed opening or handshake;
// closing keeps it. Commands that talk to the controller need it.
int16_t SerialConnected();
// -1 while OpenConnection runs.
int16_t SerialConnecting();
// Ends a connection attempt that waits for the controller (Disconnect pressed
// meanwhile): the port closes and the attempt fails without the "does not
// answer" box. Does nothing outside an attempt.
void CancelConnection();
// Both flags to 0 (the load of the hand controller).
void ResetFlags();

// Busy pause of `ms` milliseconds: nothing of telescope control runs inside.
void Pause(int32_t ms, int16_t trace);
void SendCommand(const QString& text, int16_t wait, int16_t trace);
void FlushInput();
QString ReadReply(int16_t trace);
void OpenConnection();
void ClosePort();
// -1 starts the position requests; any other value stops them and pauses 100 ms.
void SetPositionRequests(int16_t flag);
// The position requests switched as SetPositionRequests does, without the
// pause: the ASCOM driver's waits are pauses of its sequence, since a pause
// of the program processes events.
void SwitchPositionRequests(int16_t flag);
constexpr int32_t kPositionRequestsOffPauseMs = 100;
// The debug line of a pause of `ms` milliseconds.
void TracePause(int32_t ms);

// The driver: returns 1 for done and 0 for not connected, refused or failed.
int16_t ExecuteCommand(int16_t code, const Telescope::TelescopeCommandArgs& args);

// The texts of the controller kind in use (pure: they read the settings only).
QString RateText(int32_t speed, bool audeCom);
QString RightAscensionText(int h, int m, int s, const QString& prefix);
QString DeclinationText(int d, int m, int s, int negZero, const QString& prefix);
QString NativeRightAscensionText(char letter, int h, int m, int s);
QString NativeDeclinationText(char letter, int d, int m, int s, int negZero);
QString LatitudeText();
QString LongitudeText();
QString TimeZoneText(double zone);
QString DateText(int day, int month, int year);
QString TimeText(int h, int m, int s);

}  // namespace LX200

// The state of the telescope layer: one record, alive for the whole run.
//
// Booleans are -1 (true) and 0 (false) as everywhere in telescope control.
// Angles in radians; -1000 marks a position that is not known yet.
//
// Some readers name these fields differently; the names map as follows:
//   RaHours, RaMinutes, RaSeconds, RaRadians   = RightAscensionH, -M, -S, -Rad
//   DecMinus, DecDegrees, DecMinutes, DecSeconds, DecRadians
//                                              = DeclinationNegative, -D, -M, -S, -Rad
//   HourAngleHours, -Minutes, -Seconds         = HourAngleH, -M, -S
//   SiderealTimeAtPosition                     = PositionSiderealTime
//   TelescopeConnected                         = Connected
//   SiderealShiftAvailable                     = SpeedShiftAvailable
//   FocusStopAllowed                           = FocusZeroAvailable
//   RequestedButtonStates                      = ButtonRequested
//   SiderealTrackingManaged                    = TrackingControllable
//   ThcOptionsLoaded                           = OptionsInitialised
//   SwingTargetSide                            = SwingDirection
//   LastReply                                  = LastSerialReply (Lx200TDS.h)
//   SetupDate, SetupLocalTime, ...             = SetupReadings.date, .localTime, ...
//   SetupNewDateTime                           = SetupValues
#pragma once

#include <array>
#include <cstdint>

namespace Telescope {

// The fourteen buttons of the hand controller's pad; entry 1 is tracking.
constexpr int kHandControllerButtons = 14;

// The values read by the setup queries 501 to 509.
struct SetupReadingsRecord {
  struct Date { int16_t day = 0, month = 0, year = 0; } date;          // year: two digits
  struct Hms { int16_t hours = 0, minutes = 0, seconds = 0; };
  Hms localTime;
  Hms siderealTime;
  struct Angle { int16_t sign = 1, degrees = 0, minutes = 0, seconds = 0; };
  Angle latitude;      // sign 1 north, -1 south
  Angle longitude;     // sign 1 west, -1 east
  float timeZone = 0;  // hours
  double elevation = 0;  // metres
  Angle azimuth;       // sign unused (1)
  Angle altitude;      // sign 1 above, -1 below the horizon
};

// The date and time the setup writes 601 and 602 send.
struct SetupValuesRecord {
  int16_t day = 1, month = 1, year = 2000;  // four-digit year
  int16_t hours = 0, minutes = 0, seconds = 0;
};

struct TelescopeStateRecord {
  std::array<int16_t, kHandControllerButtons> ButtonRequested{};  // 1 pressed or locked, 0 released
  std::array<int16_t, kHandControllerButtons> ButtonApplied{};
  // 0x01 tracking on; 0x10 Alpha+ moving; 0x20 Alpha- moving; the speed of
  // the running move ORed in (0x02, 0x04, 0x08).
  int32_t AlphaMoveMask = 0;
  int32_t DeltaMoveMask = 0;  // 0x10 Delta+, 0x20 Delta-, speed bits
  int32_t FocusMoveMask = 0;  // 0x10 intra, 0x20 extra, 0x01 slow, 0x02 fast
  int16_t HourAngleH = 0, HourAngleM = 0, HourAngleS = 0;
  int16_t RightAscensionH = 0, RightAscensionM = 0, RightAscensionS = 0;
  int16_t DeclinationNegative = 0, DeclinationD = 0, DeclinationM = 0, DeclinationS = 0;
  int16_t AzimuthDegrees = 0;
  double RightAscensionRad = -1000;
  double DeclinationRad = -1000;
  double AzimuthRad = 0, AltitudeRad = 0;
  int32_t FocusPosition = 0;
  int16_t FocusZeroAvailable = 0;
  SetupReadingsRecord SetupReadings;
  SetupValuesRecord SetupValues;
  int16_t TraceFileNumber = -1;
  double LocalSiderealTime = 0;
  double PositionSiderealTime = 0;
  int16_t Connected = 0;
  int16_t TrackingControllable = 0;
  int16_t SpeedShiftAvailable = 0;
  int16_t OptionsInitialised = 0;
  int16_t SwingState = -1, SwingDialogMode = 0, SwingDirection = 0, PierSide = 0, PierSideKnown = 0,
          SwingCancelled = 0;
  double SwingTargetRA = 0, SwingTargetDec = 0;
  int16_t SwingAlphaStopped = 0, SwingDeltaStopped = 0;
  double SwingLastAlphaGap = 0, SwingLastDeltaGap = 0;
  int64_t MarkerDrawTime = 0;   // the steady clock, as Draw::ChartDrawTime
  int16_t TrackingSuspended = 0;
  std::array<int16_t, 7> LastShownPosition{-100, -100, -100, -100, -100, -100, -100};
  int64_t TraceStartTicks = 0;  // milliseconds of the steady clock
  int32_t MarkerCellX = -1000, MarkerCellY = -1000;
  int16_t SwingNewPierSide = 0, SwingAlphaAway = 0, SwingDeltaAway = 0, SwingDeltaReversed = 0;
  int64_t PositionReplyMs = 0;  // steady-clock milliseconds of the last accepted position reply
};

// The one telescope state of the program; the main window and the planner
// read Connected, RightAscensionRad and DeclinationRad directly.
TelescopeStateRecord& TelescopeState();

}  // namespace Telescope

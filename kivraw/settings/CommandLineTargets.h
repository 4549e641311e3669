// What the command line hands over to other parts of the program: the
// picture window and the orbital elements update install their entry at
// start-up; an entry nobody installed does nothing.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace CommandLine {

struct TargetSet {
  // Opens an image in the picture window: kind (1 PIC, 2 GIF, 3 BMP, 4 FITS,
  // 5 JPEG), path, title, as-background flag, background entry index,
  // user-image flag and the companion text path; the picture window lets
  // the image be laid under the chart (ImageBackgroundStatus 0).
  std::function<void(int16_t kind, const QString& path, const QString& title, int16_t asBackground,
                     int16_t backgroundIndex, int16_t userImage, const QString& companion)>
      openImage;
  // Shows the orbital elements update dialog, runs its update, closes it
  // (storing its choices) and ends the program saving the settings.
  std::function<void()> runOrbitalElementsUpdate;
};

// The installed entries; modules assign their members.
TargetSet& Targets();

}  // namespace CommandLine

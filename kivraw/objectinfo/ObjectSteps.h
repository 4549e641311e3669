// What the modules above object information do for the chart's object
// actions and the information window: the user's own images (images), the
// telescope's calibration and slew (telescope), the visibility graph
// (solarsystem) and the user catalogue list (planner). Each module installs
// its own steps when it registers its commands; a step nobody installed does
// nothing (an image finder that is missing finds nothing, a missing list
// reads as unreadable), so object information runs on its own in tests.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace Info {

struct ObjectStepSet {
  // UserImages.ShowUserImages: the images of the name FindUserImage last
  // confirmed, in the picture window.
  std::function<void()> showUserImages;
  // UserImages.FindUserImage: true when the first file of the user images
  // folder for `name` is an image.
  std::function<bool(const QString& name)> findUserImage;
  // The telescope steps on an object's place (RA, Dec radians).
  std::function<void(float ra, float dec)> calibrateTelescopeOn;
  std::function<void(float ra, float dec)> slewTelescopeTo;
  std::function<void(float ra, float dec)> fillCalibrationFields;
  // Visibility.ShowGraph: the visibility window on IdentifiedObject.
  std::function<void()> showVisibilityGraph;
  // UserCatalogue.LoadList: the user catalogue files; nullopt when the list
  // cannot be read.
  std::function<std::optional<std::vector<QString>>()> loadUserCatalogues;
};

// The installed steps; modules assign their members.
ObjectStepSet& ObjectSteps();

}  // namespace Info

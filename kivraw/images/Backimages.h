// The background images: the list and its file are kept by the settings
// layer (settings/BackImageList.h); here are their windows and the chart
// layer that draws them under the chart.
#pragma once

#include "chart/DrawPicture.h"
#include "settings/BackImageList.h"

namespace Backimages {

// fmBackImages shown modeless.
void ShowBackgroundImages();
// The visible background images under the chart (field view only).
void DrawBackgroundImages(Draw::Picture& picture);

}  // namespace Backimages

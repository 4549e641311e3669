// The background images: the list and its file are kept by the settings
// layer (settings/BackImageList.h); here are their windows and the chart
// layer that draws them under the chart.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "chart/DrawPicture.h"
#include "chart/ViewState.h"
#include "settings/BackImageList.h"

namespace Backimages {

// fmBackImages shown modeless.
void ShowBackgroundImages();
// The visible background images under the chart (field view only): each
// entry in use, visible and whose file exists and decodes, turned with the
// chart, scaled to its field and copied over what lies below it.
void DrawBackgroundImages(Draw::Picture& picture);

// ---- the layer's arithmetic ---------------------------------------------------

// Whether an image can reach the view: the view radius (half diagonal of
// the view field) is at least the centre distance less the image radius.
bool ReachesView(const BackImageEntry& entry, const Global::ViewStateRecord& view);
// The turn of the picture: the chart's rotation (degrees, Map_field_rotation)
// with the mirror flags of the view, plus the entry's own rotation.
double LayerAngle(float mapRotationDegrees, int16_t mirror, float entryRotation);
// Where the turned picture goes in the chart picture (pixels): centred on
// (x, y) twips, field X and Y taking the same share of the chart frame as of
// the view field.
QRect LayerPlacement(const BackImageEntry& entry, const Global::ViewStateRecord& view,
                     const Global::ChartScaleRecord& scale, double x, double y, float tpx, float tpy);
// The decoded picture of `path`, decoded again only when the file's
// modification time changes; null when it does not decode.
QImage DecodedPicture(const QString& path);

}  // namespace Backimages

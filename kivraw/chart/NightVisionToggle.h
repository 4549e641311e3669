// Switching night vision on and off: the chart's colour tables, the program's
// palette and the main window's legend colours.
#pragma once

#include <QImage>
#include <QRect>

class QIcon;
class QLabel;
class QObject;
class QPixmap;
class QWidget;

namespace NightVision {

// The colour night vision shows for `colour` drawn on the chart: black and
// red only. A colour whose green and blue stay at or below 64 and at or below
// its red (the night palette's reds and its dark greys) is kept as it is;
// any other becomes the red of its strongest component, so that whatever a
// layer draws stays visible and nothing keeps its day colour.
QRgb NightColour(QRgb colour);

// `area` of a picture as night vision shows it, each pixel through
// NightColour (transparency kept). The chart's own picture keeps what the
// layers drew, so inverted markers still restore it.
QImage NightPicture(const QImage& picture, const QRect& area);

// Shows `day` on `label`: at night in its night form (NightPicture), by day
// as it is. The label keeps the day picture, and each switch of night vision
// shows it again in the new form. Every picture a label shows is set here,
// also those a window redraws on its own clock, so what a label shows
// depends only on the picture last set and on night vision, never on when
// it was drawn.
void ShowLabelPicture(QLabel* label, const QPixmap& day);

// The picture a toolbar action or a button shows by day; at night it shows
// the night form of it.
QIcon DayIcon(const QObject* holder);

// Switches night vision to the other state: application palette, legend
// colours of `mainWindow` (found by object name; nullptr: none), chart
// colours, coloured SAO stars, the "starsBw" button and NightVisionMenuItem,
// the pictures of buttons and labels; then repaints the filter lamps and invalidates the chart.
void ToggleNightVision(QWidget* mainWindow);

}  // namespace NightVision

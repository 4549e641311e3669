// The popup of the image windows (the picture window's title, the atlas
// image's description and hot-spot labels): the text in the user's chart
// colour on the tool-tip background, like the main window's popup.
#pragma once

#include <QLabel>
#include <QPalette>
#include <QToolTip>

#include "chart/ChartTables.h"

namespace Picture {

// Chart colour entries of the popup texts.
constexpr int kImageInformationText = 17;
constexpr int kImageTargetText = 18;

inline void ColourPopup(QLabel* popup, int chartColour) {
  popup->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid gray;")
                           .arg(QToolTip::palette().color(QPalette::ToolTipBase).name(),
                                Tables::ToQColor(Tables::ChartColors()[chartColour]).name()));
}

}  // namespace Picture

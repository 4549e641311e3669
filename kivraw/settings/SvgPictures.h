// The program's drawn pictures: the SVG files of its icon resources
// (16 x 16 drawings), rendered through Qt SVG for the buttons of any layer.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class QAbstractButton;

namespace SvgPictures {

// The SVG file at `path` (":/icons/<name>.svg" for the program's own) as a
// size x size transparent picture; a null picture when the file is missing
// or not a drawing. Registers the icon resources on first use.
QImage Render(const QString& path, int size);
// The program's picture `name` (the file ":/icons/<name>.svg") as a button
// icon, rendered at 16 and 32 pixels; a null icon when it cannot be read.
QIcon ButtonIcon(const QString& name);
// Shows picture `name` on `button` in place of its caption (16 x 16, the
// toolbar's size); the caption stays when the picture cannot be read.
void SetButtonPicture(QAbstractButton* button, const QString& name);

}  // namespace SvgPictures

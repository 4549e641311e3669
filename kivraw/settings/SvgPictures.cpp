/*
 * Turns SVG files into button icons: SetButtonPicture calls ButtonIcon, which calls Render once
 * per size, and a failed rendering comes back as a null picture.
 */
#include "settings/SvgPictures.h"

#include <QAbstractButton>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in the static core library: registered on first use
// (outside any namespace, as Q_INIT_RESOURCE requires).
static void InitIconResource() { Q_INIT_RESOURCE(icons); }

namespace SvgPictures {

QImage Render(const QString& path, int size) {
  // Runs once, and before the exists check, which would not find a resource that is not yet
  // registered.
  static const bool registered = (InitIconResource(), true);
  (void)registered;
  if (size <= 0 || !QFile::exists(path)) return QImage();
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return QImage();
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, which would show wherever the drawing leaves gaps.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  renderer.render(&p, QRectF(0, 0, size, size));
  p.end();
  return image;
}

QIcon ButtonIcon(const QString& name) {
  QIcon icon;
  for (int size : {16, 32}) {
    const QImage image = Render(QStringLiteral(":/icons/%1.svg").arg(name), size);
    // A size that fails is skipped, so the icon stays null only when both fail.
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

void SetButtonPicture(QAbstractButton* button, const QString& name) {
  const QIcon icon = ButtonIcon(name);
  if (icon.isNull()) return;
  button->setIcon(icon);
  button->setIconSize(QSize(16, 16));
  button->setText(QString());
}

}  // namespace SvgPictures

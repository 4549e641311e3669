// Window-sized pictures in memory offered for large pages: the same layout
// and, once drawn into, the same pixels as QImage's own pictures (the
// reference), and their memory alive as long as any copy of them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "platform/graphics/LargePageImage.h"

namespace {

using platform::graphics::LargePageImage;

// A few shapes drawn the same way into any picture.
void DrawScene(QImage& image) {
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(200, 30, 30));
  p.setBrush(QColor(20, 90, 200, 128));
  p.drawEllipse(QRectF(1.5, 0.5, image.width() * 0.6, image.height() * 0.7));
  p.drawLine(QPointF(0, image.height() - 1), QPointF(image.width() - 1, 0));
}

TEST(LargePageImage, SameLayoutAndPixelsAsQtsOwnPicture) {
  struct Case {
    QSize size;
    QImage::Format format;
    QSize made;  // what QImage(made, format) is compared with
  };
  const Case cases[] = {
      {QSize(0, 0), QImage::Format_RGB32, QSize(1, 1)},
      {QSize(3, 2), QImage::Format_RGB32, QSize(3, 2)},
      {QSize(600, 536), QImage::Format_RGB32, QSize(600, 536)},
      // Larger than one 2 MB stretch, odd sizes.
      {QSize(1601, 999), QImage::Format_RGB32, QSize(1601, 999)},
      {QSize(97, 5), QImage::Format_ARGB32_Premultiplied, QSize(97, 5)},
  };
  for (const Case& c : cases) {
    QImage large = LargePageImage(c.size, c.format);
    ASSERT_FALSE(large.isNull()) << c.size.width() << "x" << c.size.height();
    QImage plain(c.made, c.format);
    EXPECT_EQ(large.size(), plain.size());
    EXPECT_EQ(large.format(), plain.format());
    EXPECT_EQ(large.bytesPerLine(), plain.bytesPerLine());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large.constBits()) % (uintptr_t{2} << 20), 0u);
    const QByteArray zeros(large.sizeInBytes(), '\0');
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(large.constBits()), large.sizeInBytes()), zeros);
    DrawScene(large);
    DrawScene(plain);
    EXPECT_EQ(large, plain) << c.size.width() << "x" << c.size.height();
  }
}

TEST(LargePageImage, OtherPixelSizesAreRefused) {
  for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_Grayscale8, QImage::Format_RGB16}) {
    EXPECT_TRUE(LargePageImage(QSize(10, 10), format).isNull()) << format;
  }
}

TEST(LargePageImage, ACopyKeepsThePixelsAfterTheOriginalGoes) {
  QImage copy;
  {
    QImage large = LargePageImage(QSize(64, 64), QImage::Format_RGB32);
    large.fill(QColor(1, 2, 3));
    copy = large;
  }
  EXPECT_EQ(copy.pixel(63, 63), qRgb(1, 2, 3));
  // Writing into a shared picture leaves the other one as it was.
  QImage second = copy;
  second.setPixel(0, 0, qRgb(9, 9, 9));
  EXPECT_EQ(copy.pixel(0, 0), qRgb(1, 2, 3));
}

}  // namespace

// Icon images as pictures, pixel by pixel from their rows.
#include "iconpicture_p.h"

#include "iconimage.h"

QImage IconToImage(const ICONIMAGE& image, int scale) {
  QImage pixels(image.Width * scale, image.Height * scale, QImage::Format_ARGB32);
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      pixels.setPixel(x, y, static_cast<QRgb>(IconPixel(image, x / scale, y / scale)));
  return pixels;
}

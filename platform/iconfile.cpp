// Icon images saved as PNG files.
#include "iconfile.h"

#include <QString>

#include "iconpicture_p.h"

bool SaveIconPng(const ICONIMAGE& image, int size, const char* path) {
  const int side = image.Width > image.Height ? image.Width : image.Height;
  // Ceiling division keeps the smooth step below a reduction along the longer side: size 48 from
  // side 32 gives (48 + 31) / 32 = 2, so 64 shrinks to 48.
  const int scale = (size + side - 1) / side;
  QImage pixels = IconToImage(image, scale);
  if (pixels.width() != size || pixels.height() != size)
    pixels = pixels.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return pixels.save(QString::fromLocal8Bit(path), "PNG");
}

// The pixels of an icon resource image, and the image written out as a file
// for the desktop's icon theme.
#ifndef QUELBOR_PLATFORM_ICONIMAGE_H
#define QUELBOR_PLATFORM_ICONIMAGE_H

#include "resource.h"

// The pixel at x, y (0, 0 top left) as 0xAARRGGBB: the palette colour,
// opaque, or 0 where the image's mask leaves it transparent. x and y must lie
// inside the image.
DWORD IconPixel(const ICONIMAGE& image, int x, int y);

// Writes image as a PNG file, each pixel a scale × scale square. Returns
// false when the file cannot be written.
bool SaveIconPng(const ICONIMAGE& image, int scale, const char* path);

#endif

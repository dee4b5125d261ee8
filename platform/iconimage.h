// The pixels of an icon resource image, and the image of a group that a
// display shows.
#ifndef QUELBOR_PLATFORM_ICONIMAGE_H
#define QUELBOR_PLATFORM_ICONIMAGE_H

#include "resource.h"

// The pixel at x, y (0, 0 top left) as 0xAARRGGBB: the palette colour,
// opaque, or 0 where the image's mask leaves it transparent. x and y must lie
// inside the image.
DWORD IconPixel(const ICONIMAGE& image, int x, int y);

// The group's image a display of screenDepth bits per pixel shows: the
// deepest one the display can show, else the shallowest.
const ICONIMAGE* BestIconImage(const ICONGROUP& group, int screenDepth);

#endif

// The pixels of an icon resource image, the image of a group that a display
// shows, and an image as SVG text. No toolkit: the page's build draws its
// favicon with these too.
#ifndef QUELBOR_PLATFORM_RESOURCEDATA_ICONIMAGE_H
#define QUELBOR_PLATFORM_RESOURCEDATA_ICONIMAGE_H

#include <string>

#include "resource.h"

// The pixel at x, y (0, 0 top left) as 0xAARRGGBB: the palette colour,
// opaque, or 0 where the image's mask leaves it transparent. x and y must lie
// inside the image.
DWORD IconPixel(const ICONIMAGE& image, int x, int y);

// The group's image a display of screenDepth bits per pixel shows: the
// deepest one the display can show, else the shallowest.
const ICONIMAGE* BestIconImage(const ICONGROUP& group, int screenDepth);

// The image as an SVG document of its own size, one square per pixel and
// nothing where it is transparent, crisp at any scale.
std::string IconSvg(const ICONIMAGE& image);

// The 16-colour image of `group`, or nullptr.
const ICONIMAGE* ColourIconImage(const ICONGROUP& group);

#endif

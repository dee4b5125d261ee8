// Icon images from their resource rows.
#include "iconimage.h"

#include <cassert>

DWORD IconPixel(const ICONIMAGE& image, int x, int y) {
  assert(x >= 0 && x < image.Width && y >= 0 && y < image.Height);
  const char cell = image.Rows[y][x];
  if (cell == '.') return 0;
  int index = 0;
  if (cell >= '0' && cell <= '9') index = cell - '0';
  else if (cell >= 'A' && cell <= 'F') index = cell - 'A' + 10;
  else assert(!"icon row holds a character outside its alphabet");
  // The depth limits which digits are valid: 4 bits allow 0 to F, 1 bit only 0 and 1.
  assert(index < (1 << image.BitsPerPixel));
  // The opaque alpha keeps a black palette entry (0xFF000000) distinct from the 0 of a transparent
  // pixel, which IconSvg relies on when it skips runs.
  return 0xFF000000UL | image.Palette[index];
}

const ICONIMAGE* BestIconImage(const ICONGROUP& group, int screenDepth) {
  const ICONIMAGE* best = nullptr;
  for (int i = 0; i < group.ImageCount; ++i) {
    const ICONIMAGE& image = group.Images[i];
    const bool fits = image.BitsPerPixel <= screenDepth;
    // The first image is taken whatever its depth, so the result is nullptr only for an empty
    // group.
    if (best == nullptr) { best = &image; continue; }
    const bool bestFits = best->BitsPerPixel <= screenDepth;
    // An image that fits replaces one that does not, or a shallower one. Depths 24, 1, 4 on an
    // 8-bit display choose 24, then 1, then 4. Strict comparisons keep the earlier image on a tie.
    if (fits && (!bestFits || image.BitsPerPixel > best->BitsPerPixel)) best = &image;
    else if (!fits && !bestFits && image.BitsPerPixel < best->BitsPerPixel) best = &image;
  }
  return best;
}

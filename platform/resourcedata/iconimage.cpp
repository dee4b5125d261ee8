// Icon images from their resource rows.
#include "iconimage.h"

#include <cassert>
#include <cstdio>

DWORD IconPixel(const ICONIMAGE& image, int x, int y) {
  assert(x >= 0 && x < image.Width && y >= 0 && y < image.Height);
  const char cell = image.Rows[y][x];
  if (cell == '.') return 0;
  int index = 0;
  if (cell >= '0' && cell <= '9') index = cell - '0';
  else if (cell >= 'A' && cell <= 'F') index = cell - 'A' + 10;
  else assert(!"icon row holds a character outside its alphabet");
  assert(index < (1 << image.BitsPerPixel));
  return 0xFF000000UL | image.Palette[index];
}

const ICONIMAGE* BestIconImage(const ICONGROUP& group, int screenDepth) {
  const ICONIMAGE* best = nullptr;
  for (int i = 0; i < group.ImageCount; ++i) {
    const ICONIMAGE& image = group.Images[i];
    const bool fits = image.BitsPerPixel <= screenDepth;
    if (best == nullptr) { best = &image; continue; }
    const bool bestFits = best->BitsPerPixel <= screenDepth;
    if (fits && (!bestFits || image.BitsPerPixel > best->BitsPerPixel)) best = &image;
    else if (!fits && !bestFits && image.BitsPerPixel < best->BitsPerPixel) best = &image;
  }
  return best;
}

// One <rect> per run of equal pixels in a row keeps the text small and
// leaves no seams between neighbouring squares.
std::string IconSvg(const ICONIMAGE& image) {
  char line[160];
  std::snprintf(line, sizeof line,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
                image.Width, image.Height, image.Width, image.Height);
  std::string svg = line;
  for (int y = 0; y < image.Height; ++y) {
    int x = 0;
    while (x < image.Width) {
      const DWORD argb = IconPixel(image, x, y);
      int end = x + 1;
      while (end < image.Width && IconPixel(image, end, y) == argb) ++end;
      if (argb != 0) {
        std::snprintf(line, sizeof line, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06lx\"/>\n", x,
                      y, end - x, static_cast<unsigned long>(argb & 0xFFFFFFUL));
        svg += line;
      }
      x = end;
    }
  }
  return svg + "</svg>\n";
}

const ICONIMAGE* ColourIconImage(const ICONGROUP& group) {
  for (int i = 0; i < group.ImageCount; ++i)
    if (group.Images[i].BitsPerPixel == 4) return &group.Images[i];
  return nullptr;
}

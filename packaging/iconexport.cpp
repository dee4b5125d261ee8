// Writes icon group 1001 as the desktop's icon theme files: PNGs of the
// 16-colour image at the sizes given and an SVG drawn from the same pixels.
#include "iconfile.h"
#include "iconimage.h"
#include "resource.h"

#include <cstdio>
#include <cstdlib>
#include <string>

static const ICONIMAGE* ColourImage() {
  for (int g = 0; g < ModuleResources.IconGroupCount; ++g) {
    const ICONGROUP& group = *ModuleResources.IconGroups[g];
    if (group.Id != 1001) continue;
    for (int i = 0; i < group.ImageCount; ++i)
      if (group.Images[i].BitsPerPixel == 4) return &group.Images[i];
  }
  return nullptr;
}

// One <rect> per run of equal pixels in a row keeps the file small and
// leaves no seams between neighbouring squares.
static bool SaveIconSvg(const ICONIMAGE& image, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return false;
  std::fprintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
               image.Width, image.Height, image.Width, image.Height);
  for (int y = 0; y < image.Height; ++y) {
    int x = 0;
    while (x < image.Width) {
      const DWORD argb = IconPixel(image, x, y);
      int end = x + 1;
      while (end < image.Width && IconPixel(image, end, y) == argb) ++end;
      if (argb != 0)
        std::fprintf(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06lx\"/>\n",
                     x, y, end - x, argb & 0xFFFFFFUL);
      x = end;
    }
  }
  std::fprintf(out, "</svg>\n");
  return std::fclose(out) == 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY SIZE...\n", argv[0]);
    return 2;
  }
  const ICONIMAGE* image = ColourImage();
  if (!image) {
    std::fprintf(stderr, "%s: icon group 1001 has no 16-colour image\n", argv[0]);
    return 1;
  }
  const std::string dir = argv[1];
  bool ok = SaveIconSvg(*image, dir + "/scalable.svg");
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "%s: %s is no size in pixels\n", argv[0], argv[i]);
      return 2;
    }
    const std::string path = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    ok = SaveIconPng(*image, size, path.c_str()) && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "%s: cannot write the icon files into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}

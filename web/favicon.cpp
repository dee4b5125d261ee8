// Writes the page's favicon: icon group 1001's 16-colour image as SVG, the
// same file the desktop's icon theme gets. Run by node at build time.
#include <cstdio>
#include <string>

#include "iconimage.h"

extern const ICONGROUP IconGroup1001;

int main(int argc, char** argv) {
  const ICONIMAGE* image = ColourIconImage(IconGroup1001);
  if (argc != 2 || image == nullptr) {
    std::fprintf(stderr, "usage: favicon OUTPUT-FILE (icon group 1001 needs a 16-colour image)\n");
    return 2;
  }
  const std::string svg = IconSvg(*image);
  std::FILE* out = std::fopen(argv[1], "w");
  const bool ok = out != nullptr && std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
  if (out == nullptr || std::fclose(out) != 0 || !ok) {
    std::fprintf(stderr, "favicon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

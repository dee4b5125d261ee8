// Writes icon group 1001 as the desktop's icon theme files: PNGs of the
// 16-colour image at the sizes given and an SVG drawn from the same pixels.
#include "iconfile.h"
#include "iconimage.h"
#include "resource.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Looks the image up once and draws each output from it, the SVG first, then one PNG per size
// argument; failed writes gather in one flag that decides the exit status at the end.
extern const ICONGROUP IconGroup1001;

static bool SaveText(const std::string& text, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Closing comes first so that it happens even after a short write; its result counts because
  // buffered text may fail only here.
  return std::fclose(out) == 0 && written;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY SIZE...\n", argv[0]);
    return 2;
  }
  const ICONIMAGE* image = ColourIconImage(IconGroup1001);
  if (!image) {
    std::fprintf(stderr, "%s: icon group 1001 has no 16-colour image\n", argv[0]);
    return 1;
  }
  const std::string dir = argv[1];
  bool ok = SaveText(IconSvg(*image), dir + "/scalable.svg");
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    // atoi gives 0 for text with no leading number, while "48x" passes as 48. Files already
    // written stay.
    if (size <= 0) {
      std::fprintf(stderr, "%s: %s is no size in pixels\n", argv[0], argv[i]);
      return 2;
    }
    const std::string path = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    // The save stands left of && so that it still runs after an earlier failure.
    ok = SaveIconPng(*image, size, path.c_str()) && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "%s: cannot write the icon files into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}

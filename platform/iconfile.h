// An icon resource image written out as a file for the desktop's icon theme.
#ifndef QUELBOR_PLATFORM_ICONFILE_H
#define QUELBOR_PLATFORM_ICONFILE_H

#include "resource.h"

// Writes image as a size × size PNG file: each pixel a square of whole
// pixels at the nearest multiple of the image's size at or above `size`,
// then scaled down smoothly to `size` where that is not it (32 pixels give
// 24 from 32, 48 from 64). Returns false when the file cannot be written.
bool SaveIconPng(const ICONIMAGE& image, int size, const char* path);

#endif

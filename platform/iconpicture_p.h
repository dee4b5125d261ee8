// Platform-internal: an icon resource image as the toolkit's picture.
#ifndef QUELBOR_PLATFORM_ICONPICTURE_P_H
#define QUELBOR_PLATFORM_ICONPICTURE_P_H

#include <QImage>

#include "resource.h"

// image as ARGB pixels, each a scale × scale square.
QImage IconToImage(const ICONIMAGE& image, int scale = 1);

#endif

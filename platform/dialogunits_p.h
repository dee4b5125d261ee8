// Platform-internal: dialog units, the coordinates of a dialog template,
// and the pixels they stand for in the template's font.
#ifndef QUELBOR_PLATFORM_DIALOGUNITS_P_H
#define QUELBOR_PLATFORM_DIALOGUNITS_P_H

#include <QRect>

class QFont;

// The base units of a dialog font, in pixels.
struct DialogBaseUnits {
  int x;
  int y;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A template rectangle in pixels.
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

#endif

// Dialog units to pixels, the window system's way.
#include "dialogunits_p.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <cmath>

namespace {

// MulDiv: value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

// x is the average width of the 52 letters A-Z and a-z, rounded,
// (width / 26 + 1) / 2 in whole pixels; y is the font's height (ascent plus
// descent).
DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

// A dialog unit is a quarter of the base width and an eighth of the base
// height: x px = MulDiv(x, baseX, 4), y px = MulDiv(y, baseY, 8), and so for
// the width and the height.
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
  return QRect(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4),
               MulDiv(cy, units.y, 8));
}

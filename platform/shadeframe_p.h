// Platform-internal: the custom controls' face colour and their bevelled
// frame, which the dialog class, the group frames and the buttons share.
#ifndef QUELBOR_PLATFORM_SHADEFRAME_P_H
#define QUELBOR_PLATFORM_SHADEFRAME_P_H

#include <QColor>

class QPainter;
class QRect;

inline const QColor kFace(192, 192, 192);

// A recessed frame is dark above and left, light below and right; a raised
// one the reverse. One pixel wide, just inside rect.
void DrawShadeFrame(QPainter& painter, const QRect& rect, bool recessed);

#endif

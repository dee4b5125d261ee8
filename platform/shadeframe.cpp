// The bevelled frame of the custom controls.
#include "shadeframe_p.h"

#include <QPainter>
#include <QRect>

namespace {

// Draws a bevel as four lines in two colours, swapped between recessed and raised.
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);

}  // namespace

void DrawShadeFrame(QPainter& painter, const QRect& rect, bool recessed) {
  const QRect r = rect.adjusted(0, 0, -1, -1);
  painter.setPen(recessed ? kShadow : kHighlight);
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  // Drawn second, so this colour takes the bottom-left and top-right corners that both pairs
  // share.
  painter.setPen(recessed ? kHighlight : kShadow);
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
}

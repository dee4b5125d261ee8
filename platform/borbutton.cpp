// The control library's button face.
#include "borbutton_p.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

#include "shadeframe_p.h"

namespace {

// Paints the whole button itself instead of leaving it to the toolkit's style, while the base
// class keeps the click, the mnemonic and the command. Painting works inwards: a black outline,
// two shade rings, then a face rectangle that holds label and focus mark and shifts as one when
// pressed. For IDOK the face is shared by a check mark and the word.
const QColor kCheckGreen(0, 128, 0);

}  // namespace

BorButton::BorButton(const DLGITEM& item, QWidget* parent) : ButtonControl(item, parent) {
  // Runs after the base constructor has marked the control, so this name replaces one given by the
  // template.
  if (id_ == IDOK) setAccessibleName(QStringLiteral("OK"));
}

void BorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kFace);
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const bool pressed = isDown();
  for (int i = 1; i <= 2; ++i) DrawShadeFrame(painter, rect().adjusted(i, i, -i, -i), pressed);
  const QRect face = rect().adjusted(4, 4, -4, -4).translated(pressed ? 1 : 0, pressed ? 1 : 0);
  const QFontMetrics metrics(font());
  QRect label = face;
  QString text = this->text();
  if (id_ == IDOK) {
    text = QStringLiteral("OK");
    // The glyph above the word when there is room for both, else beside it.
    const bool stacked = face.height() >= 2 * metrics.height();
    // Stacked, a face 30 high with a font 13 high gives a glyph of 16, which covers face rows 1 to
    // 16 (from 0) and leaves 13 for the word.
    const int glyphSize = stacked ? face.height() - metrics.height() - 1 : std::min(face.height(), metrics.height());
    QRect glyph(0, 0, glyphSize, glyphSize);
    if (stacked) {
      glyph.moveCenter(QPoint(face.center().x(), face.top() + glyphSize / 2));
      label.setTop(glyph.bottom() + 1);
    } else {
      const int total = glyphSize + 3 + metrics.horizontalAdvance(text);
      glyph.moveTopLeft(QPoint(face.left() + (face.width() - total) / 2, face.top() + (face.height() - glyphSize) / 2));
      // right() is the glyph's last pixel, so the gap is 2 pixels; the label's extra pixel of
      // width makes up the total.
      label.setLeft(glyph.right() + 3);
      label.setWidth(metrics.horizontalAdvance(text) + 1);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kCheckGreen, std::max(2.0, glyphSize / 6.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPolygonF mark({QPointF(glyph.left() + glyph.width() * 0.15, glyph.top() + glyph.height() * 0.55),
                          QPointF(glyph.left() + glyph.width() * 0.40, glyph.top() + glyph.height() * 0.80),
                          QPointF(glyph.left() + glyph.width() * 0.85, glyph.top() + glyph.height() * 0.20)});
    painter.drawPolyline(mark);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  painter.setPen(Qt::black);
  painter.drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic, text);
  if (hasFocus()) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(face.adjusted(0, 0, -1, -1));
  }
}

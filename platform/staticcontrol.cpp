// Statics: one line measured as the window system measures it, or wrapped.
#include "staticcontrol_p.h"

#include <QPainter>

#include <algorithm>

#include "controlmark_p.h"
#include "shadeframe_p.h"
#include "staticfit.h"
#include "windowtext_p.h"

namespace {

const DWORD kStaticAlignMask = SS_LEFT | SS_CENTER | SS_RIGHT;  // 0x0003

}  // namespace

StaticControl::StaticControl(const DLGITEM& item, QWidget* parent) : QLabel(parent), style_(item.Style) {
  MarkControl(this, item);
  MakeInert(this);
  setTextFormat(Qt::PlainText);
  setText(FromWindowText(item.Text));
}

void StaticControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect area = rect();
  if ((style_ & WS_BORDER) != 0) {
    DrawShadeFrame(painter, area, true);
    area.adjust(1, 1, -1, -1);
  }
  painter.setPen(palette().color(QPalette::WindowText));
  const DWORD align = style_ & kStaticAlignMask;
  if (!text().contains('\n') && DrawOneLine(painter, area, align)) return;
  const int horizontal = align == SS_RIGHT    ? Qt::AlignRight
                         : align == SS_CENTER ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
  painter.drawText(area, horizontal | Qt::AlignTop | Qt::TextWordWrap, text());
}

// A line is measured with its trailing blanks, as the window system
// measures it ("VISA:  " stands two blanks off the right edge); where that
// does not fit, the blanks go, as at a line break. A line that then misses
// by no more than kCondensePercent is condensed to fit rather than wrapped.
// False when the line needs wrapping.
bool StaticControl::DrawOneLine(QPainter& painter, const QRect& area, DWORD align) const {
  QString line = text();
  QFont lineFont = font();
  int width = QFontMetrics(lineFont).horizontalAdvance(line);
  if (width > area.width()) {
    while (line.endsWith(u' ')) line.chop(1);
    width = QFontMetrics(lineFont).horizontalAdvance(line);
  }
  if (width > area.width() * (100 + kCondensePercent) / 100) return false;
  if (width > area.width()) {
    lineFont.setStretch(area.width() * 100 / width);
    width = std::min(area.width(), QFontMetrics(lineFont).horizontalAdvance(line));
  }
  int x = area.left();
  if (align == SS_RIGHT) x = area.left() + area.width() - width;
  if (align == SS_CENTER) x = area.left() + (area.width() - width) / 2;
  painter.setFont(lineFont);
  painter.drawText(x, area.top() + QFontMetrics(lineFont).ascent(), line);
  return true;
}

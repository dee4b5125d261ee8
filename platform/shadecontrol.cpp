// Group frames.
#include "shadecontrol_p.h"

#include <QPainter>

#include "controlmark_p.h"
#include "shadeframe_p.h"

namespace {

// Paints a group frame as two nested bevels, the kind taken from the style's low byte; other kinds
// paint nothing.
const DWORD kShadeKindMask = 0x00FFUL;  // BSS_GROUP, BSS_RGROUP, ...

}  // namespace

ShadeControl::ShadeControl(const DLGITEM& item, QWidget* parent) : QWidget(parent), style_(item.Style) {
  MarkControl(this, item);
  MakeInert(this);
}

void ShadeControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const DWORD kind = style_ & kShadeKindMask;
  if (kind == BSS_GROUP || kind == BSS_RGROUP) {
    DrawShadeFrame(painter, rect(), kind == BSS_GROUP);
    // Opposite sense to the outer bevel, so BSS_GROUP reads as a groove.
    DrawShadeFrame(painter, rect().adjusted(1, 1, -1, -1), kind != BSS_GROUP);
  }
}

// Push buttons: their command, their mnemonic and their focus mark.
#include "buttoncontrol_p.h"

#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include "controlmark_p.h"
#include "dialogclient_p.h"
#include "windowtext_p.h"

namespace {

const DWORD kButtonKindMask = 0x000FUL;  // BS_PUSHBUTTON, BS_DEFPUSHBUTTON, ...

}  // namespace

ButtonControl::ButtonControl(const DLGITEM& item, QWidget* parent) : QPushButton(parent), id_(item.Id) {
  MarkControl(this, item);
  setText(FromWindowText(item.Text));
  setAutoDefault(true);  // Enter on a focused button presses that button
  const bool isDefault = (item.Style & kButtonKindMask) == BS_DEFPUSHBUTTON;
  setDefault(isDefault);
  setProperty("templateDefault", isDefault);
  connect(this, &QAbstractButton::clicked, this, [this] { SendCommand(this, id_); });
}

// A mnemonic presses the button on the key press itself, as the dialog
// manager does, not after the toolkit's press animation: a key typed
// straight after Alt+L must not be wiped by a late Clear. The focus stays
// where it was.
bool ButtonControl::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
    if (isEnabled()) click();
    return true;
  }
  return QPushButton::event(event);
}

// The style marks the default button the way it marks focus, so focus on
// it would not show: every focused push button gets the window system's
// dotted rectangle inside its face.
void ButtonControl::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!hasFocus()) return;
  QStyleOptionButton option;
  initStyleOption(&option);
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.drawRect(style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this).adjusted(1, 1, -2, -2));
}

// The window-system calls: window text, the alert sound and the message box.
#include "winapi.h"

#include <QApplication>
#include <QMessageBox>

#include <cstring>

#include "handles_p.h"
#include "windowtext_p.h"

namespace {

// The flags' bits that choose the icon: MB_ICONHAND, MB_ICONQUESTION, ...
const UINT kIconMask = 0x00F0;

TMessageBeepHook beepHook = nullptr;

}  // namespace

int GetWindowText(HWND window, char* buffer, int count) {
  if (buffer == nullptr || count <= 0) return 0;
  QWidget* widget = WidgetFromHandle(window);
  const QByteArray text = widget != nullptr ? ToWindowText(WindowTextOf(widget)) : QByteArray();
  // At most count - 1 characters, so the terminating zero always fits.
  const int length = std::min(static_cast<int>(text.size()), count - 1);
  std::memcpy(buffer, text.constData(), static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

bool SetWindowText(HWND window, const char* text) {
  QWidget* widget = WidgetFromHandle(window);
  if (widget == nullptr) return false;
  SetWindowTextOf(widget, FromWindowText(text != nullptr ? text : ""));
  return true;
}

bool MessageBeep(UINT type) {
  if (beepHook != nullptr) beepHook(type);
  QApplication::beep();
  return true;
}

TMessageBeepHook SetMessageBeepHook(TMessageBeepHook hook) {
  TMessageBeepHook previous = beepHook;
  beepHook = hook;
  return previous;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (flags & kIconMask) {
    case MB_ICONHAND:        icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION:    icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONASTERISK:    icon = QMessageBox::Information; break;
    default: break;
  }
  QWidget* ownerWidget = WidgetFromHandle(owner);
  QMessageBox box(icon, FromWindowText(caption != nullptr ? caption : "Error"),
                  FromWindowText(text != nullptr ? text : ""), QMessageBox::Ok,
                  ownerWidget != nullptr ? ownerWidget->window() : nullptr);
  // Ownerless, it still blocks the whole program: a second Calculate must not
  // start while the first waits on its box.
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return IDOK;
}

// Platform-internal: window handles, which are the addresses of the widgets
// that are the windows, and the end of those widgets.
#ifndef QUELBOR_PLATFORM_HANDLES_P_H
#define QUELBOR_PLATFORM_HANDLES_P_H

#include "windefs.h"

class QWidget;

// A handle is valid while its widget lives; a handle whose widget is gone,
// or that was never handed out, gives nullptr.
HWND HandleFromWidget(QWidget* widget);
QWidget* WidgetFromHandle(HWND window);

// While one lives, a command's handler is running, perhaps inside a widget
// tree it is about to destroy.
class TCommandScope {
 public:
  TCommandScope();
  ~TCommandScope();
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;
};

// Deletes a window's widget: at once, or once the running command's handler
// has returned, the widget hidden meanwhile.
void DestroyWindowWidget(QWidget* widget);

#endif

// Platform-internal: how window objects and handles map onto Qt widgets.
// Only platform/*.cpp (and tests) include this; it is not part of the API.
#ifndef QUELBOR_PLATFORM_WINDOW_P_H
#define QUELBOR_PLATFORM_WINDOW_P_H

#include <QFont>
#include <QRect>
#include <QString>

#include "window.h"

class QWidget;

// A handle is the widget's address, valid while the widget lives.
HWND HandleFromWidget(QWidget* widget);
QWidget* WidgetFromHandle(HWND window);

// True while a routed command's handler runs (windows are then deleted late).
bool CommandRouteActive();

// The window object a widget belongs to, if any.
TWindow* WindowFromWidget(const QWidget* widget);

class TWindowBridge {
 public:
  // Makes widget window's window: its handle, and the way back from the
  // widget. When the widget is deleted (by Qt or by Destroy) the object's
  // handle becomes null again.
  static void Attach(TWindow* window, QWidget* widget);
  // Forgets the widget without deleting it.
  static void Detach(TWindow* window);
};

// Controls carry their template class name and id so that the dialog
// manager and the tests can find them.
QString ControlClass(const QWidget* control);
int ControlId(const QWidget* control);
DWORD ControlStyle(const QWidget* control);
// The control with id among dialog's controls (first in template order).
QWidget* FindControl(QWidget* dialog, int id);
// The widget holding a dialog's controls (the client area below its caption).
QWidget* DialogClient(QWidget* dialog);

// The base units of a dialog font, in pixels.
struct DialogBaseUnits {
  int x;
  int y;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

// The caption bar a child dialog with WS_CAPTION draws above its client area.
int CaptionBarHeight(const QFont& font);

#endif

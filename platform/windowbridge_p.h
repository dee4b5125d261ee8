// Platform-internal: which window object a widget is the window of.
#ifndef QUELBOR_PLATFORM_WINDOWBRIDGE_P_H
#define QUELBOR_PLATFORM_WINDOWBRIDGE_P_H

class QWidget;
class TWindow;

// The window object a widget is the window of, if any.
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

#endif

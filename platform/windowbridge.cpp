// The map between window objects and the widgets that are their windows.
#include "windowbridge_p.h"

#include <QHash>
#include <QWidget>

#include "handles_p.h"
#include "window.h"

namespace {

QHash<const QWidget*, TWindow*>& WindowObjects() {
  static QHash<const QWidget*, TWindow*> objects;
  return objects;
}

}  // namespace

TWindow* WindowFromWidget(const QWidget* widget) { return WindowObjects().value(widget, nullptr); }

void TWindowBridge::Attach(TWindow* window, QWidget* widget) {
  window->HWindow = HandleFromWidget(widget);
  // One watch per widget, however often objects attach to it.
  if (!widget->property("windowObjectWatch").toBool()) {
    widget->setProperty("windowObjectWatch", true);
    QObject::connect(widget, &QObject::destroyed, [widget] {
      if (TWindow* owner = WindowObjects().take(widget)) owner->HWindow = nullptr;
    });
  }
  WindowObjects().insert(widget, window);
}

void TWindowBridge::Detach(TWindow* window) {
  if (QWidget* widget = WidgetFromHandle(window->HWindow)) WindowObjects().remove(widget);
  window->HWindow = nullptr;
}

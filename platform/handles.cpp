// Handles handed out for widgets, valid until the widget is deleted.
#include "handles_p.h"

#include <QSet>
#include <QWidget>

namespace {

// Every widget that has been handed out as a handle, until it is deleted.
QSet<const QWidget*>& LiveHandles() {
  static QSet<const QWidget*> handles;
  return handles;
}

int commandDepth = 0;

}  // namespace

HWND HandleFromWidget(QWidget* widget) {
  if (widget == nullptr) return nullptr;
  if (!LiveHandles().contains(widget)) {
    LiveHandles().insert(widget);
    QObject::connect(widget, &QObject::destroyed, [widget] { LiveHandles().remove(widget); });
  }
  return reinterpret_cast<HWND>(widget);
}

QWidget* WidgetFromHandle(HWND window) {
  auto* widget = reinterpret_cast<QWidget*>(window);
  return LiveHandles().contains(widget) ? widget : nullptr;
}

TCommandScope::TCommandScope() { ++commandDepth; }
TCommandScope::~TCommandScope() { --commandDepth; }

void DestroyWindowWidget(QWidget* widget) {
  if (commandDepth > 0) {
    widget->hide();
    widget->deleteLater();
  } else {
    delete widget;
  }
}

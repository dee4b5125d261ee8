// TWindow, and the map between handles, window objects and widgets.
#include "window.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <algorithm>

#include "window_p.h"

namespace {

// Every widget that has been handed out as a handle, until it is deleted.
QSet<const QWidget*>& LiveHandles() {
  static QSet<const QWidget*> handles;
  return handles;
}

QHash<const QWidget*, TWindow*>& WindowObjects() {
  static QHash<const QWidget*, TWindow*> objects;
  return objects;
}

}  // namespace

HWND HandleFromWidget(QWidget* widget) {
  if (widget == nullptr) return nullptr;
  if (!LiveHandles().contains(widget)) {
    LiveHandles().insert(widget);
    QObject::connect(widget, &QObject::destroyed, [widget] {
      LiveHandles().remove(widget);
      if (TWindow* window = WindowObjects().take(widget)) TWindowBridge::Detach(window);
    });
  }
  return reinterpret_cast<HWND>(widget);
}

QWidget* WidgetFromHandle(HWND window) {
  auto* widget = reinterpret_cast<QWidget*>(window);
  return LiveHandles().contains(widget) ? widget : nullptr;
}

TWindow* WindowFromWidget(const QWidget* widget) { return WindowObjects().value(widget, nullptr); }

void TWindowBridge::Attach(TWindow* window, QWidget* widget) {
  window->HWindow = HandleFromWidget(widget);
  WindowObjects().insert(widget, window);
}

void TWindowBridge::Detach(TWindow* window) {
  if (QWidget* widget = WidgetFromHandle(window->HWindow)) WindowObjects().remove(widget);
  window->HWindow = nullptr;
}

TWindow::TWindow(TWindow* parent, TModule* module) : Parent(nullptr), Module(module) {
  SetParent(parent);
}

TWindow::~TWindow() {
  TWindow::Destroy();
  // Each child leaves Children as it goes.
  while (!Children.empty()) delete Children.back();
  SetParent(nullptr);
}

void TWindow::SetParent(TWindow* newParent) {
  if (Parent != nullptr) {
    auto& siblings = Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  Parent = newParent;
  if (Parent != nullptr) Parent->Children.push_back(this);
}

TModule* TWindow::GetModule() const {
  return Module != nullptr ? Module : GetApplicationModule();
}

bool TWindow::Create() { return HWindow != nullptr; }

void TWindow::SetupWindow() {
  if (!CreateChildren()) return;
  if (TransferBuffer != nullptr) TransferData();
}

bool TWindow::CreateChildren() {
  for (TWindow* child : Children) {
    if (child->GetHandle() == nullptr && !child->Create()) return false;
  }
  return true;
}

void TWindow::TransferData() {
  auto* field = static_cast<char*>(TransferBuffer);
  for (TWindow* child : Children) field += child->Transfer(field);
}

UINT TWindow::Transfer(void*) { return 0; }

void TWindow::Destroy(int) {
  QWidget* widget = WidgetFromHandle(HWindow);
  TWindowBridge::Detach(this);
  if (widget == nullptr) return;
  // A command handler may be running inside this very widget tree (a button
  // of the dialog); it is deleted once that handler has returned.
  if (CommandRouteActive()) {
    widget->hide();
    widget->deleteLater();
  } else {
    delete widget;
  }
}

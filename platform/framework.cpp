// The route a command travels and the framework's own error report.
#include "framework.h"

#include <QApplication>
#include <QWidget>

#include "handles_p.h"
#include "winapi.h"
#include "window.h"
#include "windowbridge_p.h"

namespace {

TEventHandler* routeEnd = nullptr;

}  // namespace

void SetCommandRouteEnd(TEventHandler* application) { routeEnd = application; }

TWindow* GetFocusWindow() {
  for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
    if (TWindow* window = WindowFromWidget(w)) return window;
  }
  return nullptr;
}

// first, its parent, its parent's parent ... then the application: an edit
// hands a command to its dialog, the dialog to the frame, the frame to the
// application, as each one's Find finds no row for it.
bool RouteCommand(TWindow* first, UINT id, UINT notifyCode) {
  const TCommandScope running;
  if (first == nullptr) first = GetFocusWindow();
  for (TWindow* window = first; window != nullptr; window = window->GetParentO()) {
    if (window->HandleCommand(id, notifyCode)) return true;
  }
  return routeEnd != nullptr && routeEnd->HandleCommand(id, notifyCode);
}

void ReportFrameworkError(const char* text) {
  MessageBox(nullptr, text, GetApplicationModule()->GetName(), MB_OK | MB_ICONHAND);
}

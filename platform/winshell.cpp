// Start-up parameters, show states, the end of the message loop and the
// window manager's keys on a display without one.
#include "winshell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstring>

#include "shell_p.h"
#include "window_p.h"

namespace {

int startupCmdShow = SW_SHOWNORMAL;

}  // namespace

void SetStartupParameters(int argc, char* argv[]) {
  startupCmdShow = SW_SHOWNORMAL;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-iconic") == 0) startupCmdShow = SW_SHOWMINIMIZED;
  }
  // The toolkit gets the program's name alone, so that none of its own
  // options (-geometry, -style, ...) can change what the program does.
  static char* programOnly[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  if (programOnly[0] != nullptr) EnsureWindowSystem(1, programOnly);
}

int StartupCmdShow() { return startupCmdShow; }

bool ShowWindow(HWND window, int cmdShow) {
  QWidget* widget = WidgetFromHandle(window);
  if (widget == nullptr) return false;
  const bool wasVisible = widget->isVisible();
  switch (cmdShow) {
    case SW_HIDE:
      widget->hide();
      break;
    case SW_SHOWMINNOACTIVE:
      widget->setAttribute(Qt::WA_ShowWithoutActivating);
      widget->showMinimized();
      break;
    case SW_SHOWMINIMIZED:
      widget->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      widget->showMaximized();
      widget->activateWindow();
      break;
    default:
      widget->showNormal();
      widget->activateWindow();
      break;
  }
  return wasVisible;
}

bool IsIconic(HWND window) {
  QWidget* widget = WidgetFromHandle(window);
  return widget != nullptr && widget->isMinimized();
}

bool IsZoomed(HWND window) {
  QWidget* widget = WidgetFromHandle(window);
  return widget != nullptr && widget->isMaximized();
}

void PostQuitMessage(int exitCode) { QCoreApplication::exit(exitCode); }

namespace {

class SystemKeys : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F4 ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) {
      return false;
    }
    static_cast<QWidget*>(watched)->window()->close();
    return true;
  }
};

}  // namespace

void InstallSystemKeys() {
  static SystemKeys* keys = nullptr;
  if (keys != nullptr) return;
  keys = new SystemKeys;
  // A child of the application object goes with it.
  keys->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(keys);
}

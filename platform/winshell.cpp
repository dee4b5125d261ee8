// The window system's start: the toolkit's application object, the
// start-up parameters, show states, the end of the message loop and the
// window manager's keys on a display without one.
#include "winshell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "accessible_p.h"
#include "fonts_p.h"
#include "handles_p.h"

namespace {

int startupCmdShow = SW_SHOWNORMAL;

// While the toolkit starts, its messages wait here: when no display can be
// reached it ends the process, after messages about plugins and
// reinstalling that would send the user the wrong way.
struct StartMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
std::vector<StartMessage> startMessages;
QtMessageHandler toolkitHandler = nullptr;

void ForwardStartMessages() {
  for (const StartMessage& message : startMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    if (toolkitHandler != nullptr) toolkitHandler(message.type, context, message.text);
    else std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
  }
  startMessages.clear();
}

bool DisplayUnreachable() {
  for (const StartMessage& message : startMessages) {
    if (message.text.contains(QLatin1String("could not connect to display")) ||
        message.text.contains(QLatin1String("Failed to create wl_display")))
      return true;
  }
  return false;
}

void OnStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  startMessages.push_back({type, context.category != nullptr ? context.category : "", text});
  if (type != QtFatalMsg) return;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') display = std::getenv("WAYLAND_DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::fputs("quelbor: there is no display to open the window on; to run without one: xvfb-run quelbor\n", stderr);
    std::_Exit(1);
  }
  if (DisplayUnreachable()) {
    std::fprintf(stderr, "quelbor: the display \"%s\" cannot be reached; to run without one: xvfb-run quelbor\n",
                 display);
    std::_Exit(1);
  }
  // Another failure: the toolkit's own words, and its abort.
  ForwardStartMessages();
}

// Alt+F4 closes the active top-level window, as the window manager's Close
// would; on a bare X display no window manager is there to do it.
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

void EnsureWindowSystem(int argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return;
  static int storedArgc = 1;
  static char programName[] = "quelbor";
  static char* fallbackArgv[] = {programName, nullptr};
  if (argc > 0 && argv != nullptr) {
    storedArgc = argc;
  } else {
    argv = fallbackArgv;
  }
  // Launchers and compositors match the window to its desktop entry by
  // this name (the Wayland app id); the X11 class stays the program's name,
  // which the entry gives as StartupWMClass.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUELBOR_APP_ID));
  toolkitHandler = qInstallMessageHandler(OnStartMessage);
  // Kept for the life of the process, like the window system's one message
  // queue: deleting it from an exit handler would run after the toolkit's
  // own statics are gone.
  auto* application = new QApplication(storedArgc, argv);
  qInstallMessageHandler(toolkitHandler);
  ForwardStartMessages();
  UseProgramFont();
  // After the toolkit's own factory, so that ours is asked first.
  InstallAccessibility();
  // A child of the application object goes with it.
  auto* keys = new SystemKeys;
  keys->setParent(application);
  application->installEventFilter(keys);
}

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

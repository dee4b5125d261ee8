// The window-system calls: window text, the alert sound and the message box.
#include "winapi.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "accessible_p.h"
#include "controls_p.h"
#include "fonts_p.h"
#include "window_p.h"

namespace {

// The flags' bits that choose the icon: MB_ICONHAND, MB_ICONQUESTION, ...
const UINT kIconMask = 0x00F0;

TMessageBeepHook beepHook = nullptr;
QApplication* application = nullptr;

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

}  // namespace

// Latin-1 is the whole 8-bit alphabet here: U+0000..U+00FF map to their own
// byte; any other code point (a surrogate pair counts once) becomes 0xBF,
// '?' with the high bit set, so that it reads as one unknown character and
// can never pass for a digit, a sign or white space.
QByteArray ToWindowText(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const char32_t codePoint : text.toUcs4()) {
    bytes.append(codePoint <= 0xFF ? static_cast<char>(codePoint) : '\xBF');
  }
  return bytes;
}

QString FromWindowText(const char* text) { return QString::fromLatin1(text); }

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
  EnsureWindowSystem();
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
  EnsureWindowSystem();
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

void EnsureWindowSystem(int argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) {
    InstallAccessibility();
    return;
  }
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
  // Kept for the life of the process, like the window system's one message queue:
  // deleting it from an exit handler would run after the toolkit's own
  // statics are gone.
  application = new QApplication(storedArgc, argv);
  qInstallMessageHandler(toolkitHandler);
  ForwardStartMessages();
  UseProgramFont();
  // After the toolkit's own factory, so that ours is asked first.
  InstallAccessibility();
}

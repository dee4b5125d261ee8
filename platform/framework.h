// Framework services beside the classes: the command route and the
// framework's own error report.
#ifndef QUELBOR_PLATFORM_FRAMEWORK_H
#define QUELBOR_PLATFORM_FRAMEWORK_H

#include "commands.h"
#include "eventhandler.h"

class TWindow;

// The order a command travels: first, then each parent in turn (an edit, its
// dialog, the frame), then the application set below; the first whose Find
// has a row for it handles it. first nullptr starts at GetFocusWindow().
// Returns true when a handler ran.
bool RouteCommand(TWindow* first, UINT id, UINT notifyCode = 0);

// The window object holding the keyboard focus: the focus widget's nearest
// window object (an edit, or the dialog of a focused button); nullptr if none.
TWindow* GetFocusWindow();

// The last stop of the route: the application object (nullptr: none).
void SetCommandRouteEnd(TEventHandler* application);

// A failure of the framework itself (a window that cannot be made, a missing
// resource), told to the user in a modal box with the framework's caption.
void ReportFrameworkError(const char* text);

#endif

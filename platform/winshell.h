// The window-system calls of start-up and shutdown: the window system
// itself, the start-up parameters, show states and the end of the message
// loop.
#ifndef QUELBOR_PLATFORM_WINSHELL_H
#define QUELBOR_PLATFORM_WINSHELL_H

#include "winapi.h"

// Starts the window system (the toolkit's application object) once; later
// calls do nothing. argc/argv, when given, must outlive it. The shell calls
// it through SetStartupParameters, a test before it makes any window.
void EnsureWindowSystem(int argc = 0, char** argv = nullptr);

// Records the process's command line as the start-up parameters and starts
// the window system. On X11 a launcher asks for a minimized start with
// "-iconic": the show state is then SW_SHOWMINIMIZED, else SW_SHOWNORMAL.
// No other argument means anything.
void SetStartupParameters(int argc, char* argv[]);
int StartupCmdShow();

// Shows, hides, minimizes or maximizes window as cmdShow says: SW_HIDE hides;
// SW_SHOWMINIMIZED and SW_SHOWMINNOACTIVE minimize; SW_SHOWMAXIMIZED
// maximizes; SW_SHOWNORMAL and every other value show it restored. Returns
// whether the window was visible before; false for an unknown handle.
bool ShowWindow(HWND window, int cmdShow);
bool IsIconic(HWND window);
bool IsZoomed(HWND window);

// Ends the application's message loop with exitCode once the current
// message has been handled.
void PostQuitMessage(int exitCode);

#endif

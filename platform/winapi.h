// The window-system calls the program makes: window text, the alert sound
// and the message box. Text crossing them is 8-bit (Latin-1); see
// GetWindowText for what happens beyond it.
#ifndef QUELBOR_PLATFORM_WINAPI_H
#define QUELBOR_PLATFORM_WINAPI_H

#include "windefs.h"

// Copies at most count - 1 characters of the window's text and a terminating
// zero into buffer; returns the number of characters copied. Each character
// is one byte: code points up to U+00FF as their Latin-1 byte, every other
// one as 0xBF ('?' | 0x80), which is neither a digit, a sign nor white space.
// count <= 0 writes nothing; an unknown handle gives the empty text.
int GetWindowText(HWND window, char* buffer, int count);

// The window shows exactly text, read as Latin-1 (a caption for a window,
// the contents for a control). Returns false for an unknown handle.
bool SetWindowText(HWND window, const char* text);

// Sounds the desktop's alert sound. The type (MB_ICONASTERISK, ...) is
// passed to the beep hook, when one is set.
bool MessageBeep(UINT type);

// A modal box with text, caption, the icon that flags asks for and one OK
// button; returns IDOK once the user has dismissed it. With no owner the box
// belongs to no window (it is still modal for the whole program).
int MessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// Tests watch MessageBeep through this: the hook is called for every beep,
// before the sound. Returns the hook it replaces; nullptr removes it.
typedef void (*TMessageBeepHook)(UINT type);
TMessageBeepHook SetMessageBeepHook(TMessageBeepHook hook);

#endif

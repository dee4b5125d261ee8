// Window-system constants the program and its resource script use, with the
// values the window system gives them.
#ifndef QUELBOR_PLATFORM_RESOURCEDATA_WINDEFS_H
#define QUELBOR_PLATFORM_RESOURCEDATA_WINDEFS_H

typedef unsigned long DWORD;
typedef unsigned short WORD;
typedef unsigned int UINT;
typedef unsigned char BYTE;

// A window or control; null is "no window". A handle whose window is gone
// is simply not found again by the calls that take one.
struct HWND__;
typedef HWND__* HWND;

// Window styles.
const DWORD WS_POPUP   = 0x80000000UL;
const DWORD WS_CHILD   = 0x40000000UL;
const DWORD WS_VISIBLE = 0x10000000UL;
const DWORD WS_CAPTION = 0x00C00000UL;
const DWORD WS_BORDER  = 0x00800000UL;
const DWORD WS_SYSMENU = 0x00080000UL;
const DWORD WS_GROUP   = 0x00020000UL;
const DWORD WS_TABSTOP = 0x00010000UL;

// Dialog styles.
const DWORD DS_SETFONT    = 0x0040UL;
const DWORD DS_MODALFRAME = 0x0080UL;

// Edit, static and button styles.
const DWORD ES_LEFT          = 0x0000UL;
const DWORD ES_CENTER        = 0x0001UL;
const DWORD ES_AUTOHSCROLL   = 0x0080UL;
const DWORD ES_READONLY      = 0x0800UL;
const DWORD SS_LEFT          = 0x0000UL;
const DWORD SS_CENTER        = 0x0001UL;
const DWORD SS_RIGHT         = 0x0002UL;
const DWORD BS_PUSHBUTTON    = 0x0000UL;
const DWORD BS_DEFPUSHBUTTON = 0x0001UL;

// Custom-control shade styles.
const DWORD BSS_GROUP   = 0x0001UL;
const DWORD BSS_RGROUP  = 0x0006UL;
const DWORD BSS_CAPTION = 0x8000UL;

// Message box flags and alert sounds.
const UINT MB_OK              = 0x0000;
const UINT MB_ICONHAND        = 0x0010;
const UINT MB_ICONQUESTION    = 0x0020;
const UINT MB_ICONEXCLAMATION = 0x0030;
const UINT MB_ICONASTERISK    = 0x0040;

// Dialog results.
const int IDOK     = 1;
const int IDCANCEL = 2;

// Show states.
const int SW_HIDE            = 0;
const int SW_SHOWNORMAL      = 1;
const int SW_SHOWMINIMIZED   = 2;
const int SW_SHOWMAXIMIZED   = 3;
const int SW_SHOWMINNOACTIVE = 7;

// Menu item flags.
const UINT MF_POPUP = 0x0010;
const UINT MF_END   = 0x0080;

// Accelerator flags and the virtual keys of accelerator table entries.
const BYTE FVIRTKEY = 0x01;
const BYTE FSHIFT   = 0x04;
const BYTE FCONTROL = 0x08;
const BYTE FALT     = 0x10;
const BYTE FLASTACC = 0x80;
const WORD VK_BACK   = 0x08;
const WORD VK_INSERT = 0x2D;
const WORD VK_DELETE = 0x2E;
const WORD VK_F3     = 0x72;

#endif

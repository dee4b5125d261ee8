// Platform-internal: what the application object, its frame and the icon
// code share. Only platform/*.cpp (and tests) include this.
#ifndef QUELBOR_PLATFORM_SHELL_P_H
#define QUELBOR_PLATFORM_SHELL_P_H

#include <QImage>

#include "resource.h"

class TFrameWindow;

// The application's main window while Run shows it; closing that frame
// ends the message loop.
void SetMainFrame(TFrameWindow* frame);
TFrameWindow* GetMainFrame();

// The group's image a display of screenDepth bits per pixel shows: the
// deepest one the display can show, else the shallowest.
const ICONIMAGE* BestIconImage(const ICONGROUP& group, int screenDepth);

// image as ARGB pixels, each a scale × scale square.
QImage IconToImage(const ICONIMAGE& image, int scale = 1);

// Alt+F4 closes the active top-level window, as the window manager's Close
// would; on a bare X display no window manager is there to do it.
void InstallSystemKeys();

#endif

// Platform-internal: the faces the stand-in draws text in, a template's and
// the program's own for everything outside the templates.
#ifndef QUELBOR_PLATFORM_FONTS_P_H
#define QUELBOR_PLATFORM_FONTS_P_H

#include <QFont>

// The template font: points at the window system's 96 logical dots per inch.
QFont TemplateFont(int pointSize, const char* faceName);

// The font of what no template lays out (the menu bar and its menus, a
// message box's text and buttons): Liberation Sans, which the package
// depends on, at the size the desktop gives its menu bar.
QFont ProgramFont();

// Makes ProgramFont the toolkit's font for every widget that sets none of its
// own; the templates' controls keep their template font. Needs the toolkit's
// application object.
void UseProgramFont();

#endif

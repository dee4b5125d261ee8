// Platform-internal: what assistive technology sees of the dialogs, their
// controls and the frame's menu, as the window system named them.
#ifndef QUELBOR_PLATFORM_ACCESSIBLE_P_H
#define QUELBOR_PLATFORM_ACCESSIBLE_P_H

#include <QString>

class QWidget;

// Makes the toolkit ask this layer first for the interfaces of template
// controls, dialog windows and menu items. Calling it again does nothing.
void InstallAccessibility();

// The name a template control is known by: its own text for a static or a
// button, the text of its label for an edit, the heading of a group frame.
QString AccessibleNameOf(QWidget* control);

// The static that labels control: for an edit, the control just before it
// as the dialog reads, on its own line, when that is a static with a text;
// for a group frame with a caption (BSS_CAPTION), the topmost static inside
// it. nullptr when there is none.
QWidget* LabelOf(QWidget* control);

#endif

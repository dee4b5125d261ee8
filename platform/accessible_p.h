// Platform-internal: what assistive technology sees of the dialogs, their
// controls and the frame's menu, beyond what the toolkit says by itself.
#ifndef QUELBOR_PLATFORM_ACCESSIBLE_P_H
#define QUELBOR_PLATFORM_ACCESSIBLE_P_H

#include "resource.h"

class QWidget;

// Makes the toolkit ask this layer first for the interfaces of template
// controls, dialog windows and menu items. Calling it again does nothing.
void InstallAccessibility();

// Names the controls of a dialog client once its controls exist, made from
// dialog's items in their order: an edit without a name of its own by its
// label (LabelItemOf; numbered where one text labels several), a group frame
// with a caption by its heading, the first static inside it.
void NameControls(QWidget* client, const DLGTEMPLATE& dialog);

#endif

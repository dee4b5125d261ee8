// Platform-internal: the window classes a dialog template can name, and each
// made into its widget.
#ifndef QUELBOR_PLATFORM_CONTROLS_P_H
#define QUELBOR_PLATFORM_CONTROLS_P_H

#include "dialogclient_p.h"
#include "resource.h"

class QRect;
class QWidget;

// Makes the custom-control classes ("bordlg", "BorStatic", "BorShade",
// "BorBtn") available to dialogs created afterwards, or withdraws them.
void EnableCustomControls(bool enable);

// Whether a template may name className now; nullptr or "" is the standard
// dialog class. The custom classes need EnableCustomControls.
bool WindowClassAvailable(const char* className);

// The widget that draws a dialog's background and holds its controls;
// className is the template's dialog class ("bordlg" or the standard one).
// Enter presses its BS_DEFPUSHBUTTON button; without one, enterIsOk sends
// IDOK, as a modal box does.
QWidget* CreateDialogClient(const char* className, bool enterIsOk, TCommandSink command, QWidget* parent);

// Makes the template item at rect (pixels) inside client; nullptr when its
// class is unknown or not available.
QWidget* CreateControl(const DLGITEM& item, const QRect& rect, QWidget* client);

#endif

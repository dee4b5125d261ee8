// Platform-internal: the window classes a dialog template can name, made
// into widgets, and what the dialog manager knows a control by.
#ifndef QUELBOR_PLATFORM_CONTROLS_P_H
#define QUELBOR_PLATFORM_CONTROLS_P_H

#include <QRect>
#include <QString>

#include <functional>

#include "resource.h"

class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

// Makes the custom-control classes ("bordlg", "BorStatic", "BorShade",
// "BorBtn") available to dialogs created afterwards, or withdraws them.
void EnableCustomControls(bool enable);

// Whether a template may name className now; nullptr or "" is the standard
// dialog class. The custom classes need EnableCustomControls.
bool WindowClassAvailable(const char* className);

// Where a dialog client's controls send their commands (a button's id).
using TCommandSink = std::function<void(UINT id)>;

// The widget that draws a dialog's background and holds its controls;
// className is the template's dialog class ("bordlg" or the standard one).
// Enter presses its BS_DEFPUSHBUTTON button; without one, enterIsOk sends
// IDOK, as a modal box does.
QWidget* CreateDialogClient(const char* className, bool enterIsOk, TCommandSink command, QWidget* parent);

// Makes the template item at rect (pixels) inside client; nullptr when its
// class is unknown or not available.
QWidget* CreateControl(const DLGITEM& item, const QRect& rect, QWidget* client);

// The BS_DEFPUSHBUTTON button among client's controls, if any.
QPushButton* DefaultButton(QWidget* client);

// Where an edit control draws its text, in the control's coordinates.
QRect EditTextArea(const QLineEdit* edit);

// Controls carry their template class name, id and style, so that the
// dialog manager, the accessibility layer and the tests can find them.
bool IsTemplateControl(const QObject* object);
QString ControlClass(const QWidget* control);
int ControlId(const QWidget* control);
DWORD ControlStyle(const QWidget* control);
// The widget holding a dialog's controls (the client area below its caption).
QWidget* DialogClient(QWidget* dialog);
// The control with id among dialog's controls (first in template order).
QWidget* FindControl(QWidget* dialog, int id);

#endif

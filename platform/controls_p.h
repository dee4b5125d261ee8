// Platform-internal: the window classes a dialog template can name, and the
// text of a window as the window system holds it.
#ifndef QUELBOR_PLATFORM_CONTROLS_P_H
#define QUELBOR_PLATFORM_CONTROLS_P_H

#include <QRect>
#include <QString>

#include "resource.h"

class QLineEdit;
class QWidget;
class QPushButton;

// Whether a template may name className now; nullptr or "" is the standard
// dialog class. The custom classes need EnableCustomControls.
bool WindowClassAvailable(const char* className);

// Makes the template item at rect (pixels) inside client; nullptr when its
// class is unknown or not available.
QWidget* CreateControl(const DLGITEM& item, const QRect& rect, QWidget* client);

// The widget that draws a dialog's background and holds its controls;
// className is the template's dialog class ("bordlg" or the standard one).
QWidget* CreateDialogClient(const char* className, QWidget* parent);

// The BS_DEFPUSHBUTTON button among client's controls, if any.
QPushButton* DefaultButton(QWidget* client);

// Where an edit control draws its text, in the control's coordinates.
QRect EditTextArea(const QLineEdit* edit);

QString WindowTextOf(const QWidget* window);
void SetWindowTextOf(QWidget* window, const QString& text);

// Window text crossing the 8-bit calls; see GetWindowText.
QByteArray ToWindowText(const QString& text);
QString FromWindowText(const char* text);

#endif

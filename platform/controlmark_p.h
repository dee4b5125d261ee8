// Platform-internal: what the dialog manager, the accessibility layer and the
// tests know a template control by, carried on the control itself.
#ifndef QUELBOR_PLATFORM_CONTROLMARK_P_H
#define QUELBOR_PLATFORM_CONTROLMARK_P_H

#include <QString>

#include "resource.h"

class QObject;
class QWidget;

// Marks control with item's class name, id and style, and the name the
// template gives it. First in each control's constructor: the accessibility
// layer may be asked about the control as soon as it changes a state.
void MarkControl(QWidget* control, const DLGITEM& item);

// Statics and group frames take neither the mouse nor the focus: a click
// goes through to what lies beneath.
void MakeInert(QWidget* control);

bool IsTemplateControl(const QObject* object);
QString ControlClass(const QWidget* control);
int ControlId(const QWidget* control);
DWORD ControlStyle(const QWidget* control);

#endif

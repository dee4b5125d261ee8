// Template controls' marks, kept as the widget's properties.
#include "controlmark_p.h"

#include <QVariant>
#include <QWidget>

#include "windowtext_p.h"

// Stores a template item's identity as dynamic properties, so that code holding a plain widget can
// read it back without knowing the control's type.
void MarkControl(QWidget* control, const DLGITEM& item) {
  control->setProperty("windowClass", QString::fromLatin1(item.ClassName));
  control->setProperty("controlId", static_cast<int>(item.Id));
  control->setProperty("windowStyle", static_cast<qulonglong>(item.Style));
  if (item.AccessibleName != nullptr) control->setAccessibleName(FromWindowText(item.AccessibleName));
}

void MakeInert(QWidget* control) {
  control->setAttribute(Qt::WA_TransparentForMouseEvents);
  control->setFocusPolicy(Qt::NoFocus);
}

// Tests that the property exists, not its value, so a control with id 0 counts.
bool IsTemplateControl(const QObject* object) { return object->property("controlId").isValid(); }

QString ControlClass(const QWidget* control) { return control->property("windowClass").toString(); }

// Gives 0 for an unmarked widget too, which is why FindControl asks IsTemplateControl first.
int ControlId(const QWidget* control) { return control->property("controlId").toInt(); }

DWORD ControlStyle(const QWidget* control) {
  return static_cast<DWORD>(control->property("windowStyle").toULongLong());
}

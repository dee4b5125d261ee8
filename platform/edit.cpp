// TEdit: attached to its dialog's edit control by id.
#include "edit.h"

#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogclient_p.h"
#include "framework.h"
#include "handles_p.h"
#include "winapi.h"
#include "windowbridge_p.h"

// Binds a framework object to an edit widget the dialog has already made. The constructor only
// records id and length; Create looks the control up through the parent's handle, so the parent's
// window must be attached first, and Transfer then writes through the handle Create attached.
TEdit::TEdit(TWindow* parent, int resourceId, UINT textLen, TModule* module)
    : TWindow(parent, module), ResourceId(resourceId), TextLen(textLen) {}

bool TEdit::Create() {
  QWidget* dialog = GetParentO() != nullptr ? WidgetFromHandle(GetParentO()->GetHandle()) : nullptr;
  QWidget* control = dialog != nullptr ? FindControl(dialog, ResourceId) : nullptr;
  // The cast gives null both for a missing control and for one of another kind, so one test covers
  // both.
  auto* edit = dynamic_cast<QLineEdit*>(control);
  if (edit == nullptr) {
    const std::string text = "Unable to attach to edit control " + std::to_string(ResourceId) +
                             ": the dialog has no such edit control.";
    ReportFrameworkError(text.c_str());
    return false;
  }
  // The framework keeps room for the terminating zero of a transfer.
  if (TextLen > 0) edit->setMaxLength(static_cast<int>(TextLen) - 1);
  TWindowBridge::Attach(this, edit);
  return true;
}

void TEdit::Destroy(int) { TWindowBridge::Detach(this); }

UINT TEdit::Transfer(void* buffer) {
  if (TextLen == 0 || buffer == nullptr) return 0;
  const auto* field = static_cast<const char*>(buffer);
  // The field's last byte is never taken: with TextLen 5, "ABCDE" without a zero gives "ABCD".
  const std::string text(field, std::find(field, field + TextLen - 1, '\0'));
  SetWindowText(GetHandle(), text.c_str());
  return TextLen;
}

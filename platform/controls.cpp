// The window classes a template names: EDIT, BUTTON and STATIC, and the
// custom controls bordlg, BorStatic, BorShade and BorBtn.
#include "controls_p.h"

#include <cstring>
#include <utility>

#include "borbutton_p.h"
#include "buttoncontrol_p.h"
#include "editcontrol_p.h"
#include "shadecontrol_p.h"
#include "staticcontrol_p.h"
#include "windowtext_p.h"

namespace {

// Maps template class names to widgets, behind one process-wide switch for the custom classes.
// MakeWindow asks WindowClassAvailable about the dialog and its items before building anything,
// then calls CreateDialogClient once and CreateControl for each item with that client as parent.
// The switch is read at those checks, so a change leaves existing widgets as they are.
bool customControlsEnabled = false;

// The match is exact, case included: "Edit" would be an unknown class.
bool Same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace

void EnableCustomControls(bool enable) { customControlsEnabled = enable; }

bool WindowClassAvailable(const char* className) {
  if (className == nullptr || *className == '\0') return true;
  if (Same(className, "EDIT") || Same(className, "BUTTON") || Same(className, "STATIC")) return true;
  const bool custom = Same(className, "bordlg") || Same(className, "BorStatic") ||
                      Same(className, "BorShade") || Same(className, "BorBtn");
  return custom && customControlsEnabled;
}

QWidget* CreateDialogClient(const char* className, bool enterIsOk, TCommandSink command, QWidget* parent) {
  const bool customLook = className != nullptr && Same(className, "bordlg");
  return new DialogClientWidget(customLook, enterIsOk, std::move(command), parent);
}

QWidget* CreateControl(const DLGITEM& item, const QRect& rect, QWidget* client) {
  if (!WindowClassAvailable(item.ClassName)) return nullptr;
  const char* name = item.ClassName;
  QWidget* control = nullptr;
  const bool tabStop = (item.Style & WS_TABSTOP) != 0;
  if (Same(name, "EDIT")) {
    control = new EditControl(item, client);
    SetWindowTextOf(control, FromWindowText(item.Text));
    // Without WS_TABSTOP the field is left out of the Tab order but can still be clicked into.
    control->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  } else if (Same(name, "BUTTON") || Same(name, "BorBtn")) {
    control = Same(name, "BUTTON") ? new ButtonControl(item, client) : new BorButton(item, client);
    control->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  } else if (Same(name, "STATIC") || Same(name, "BorStatic")) {
    control = new StaticControl(item, client);
  } else if (Same(name, "BorShade")) {
    control = new ShadeControl(item, client);
  } else {
    // When enabled, "bordlg" passes the availability check, but it names a dialog face and not a
    // control, so an item naming it ends here.
    return nullptr;
  }
  control->setGeometry(rect);
  control->setVisible((item.Style & WS_VISIBLE) != 0);
  return control;
}

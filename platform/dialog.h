// TDialog: a window built from a dialog template, as a child window (Create)
// or as a modal box over its parent (Execute).
#ifndef QUELBOR_PLATFORM_DIALOG_H
#define QUELBOR_PLATFORM_DIALOG_H

#include "window.h"

class TDialog : public TWindow {
 public:
  // Nothing is created yet; the template is looked up in module (nullptr:
  // the application's own) when the window is made.
  TDialog(TWindow* parent, TResId resId, TModule* module = nullptr);
  ~TDialog() override;

  // Makes the dialog's widget tree from the template: inside the parent's
  // window when there is one, else as a top-level window; shown when the
  // template says WS_VISIBLE. Enter in any control presses the template's
  // BS_DEFPUSHBUTTON button; Esc does nothing here (it would close the
  // dialog out of its frame). A missing template or an unavailable window
  // class is reported with a message box and gives false.
  bool Create() override;

  // The modal run: makes the window as a box over the parent's window, which
  // takes no input meanwhile, and returns the value the box was closed with
  // (IDOK, IDCANCEL, ...), or -1 when the window could not be made. Enter is
  // the default button, or IDOK without one; Esc and Close are IDCANCEL.
  virtual int Execute();

  // Ends a modal run with retVal, or destroys a modeless window.
  void Destroy(int retVal = IDCANCEL) override;
  void CloseWindow(int retVal = IDCANCEL) { Destroy(retVal); }

  // The framework's dialog initialisation, called once the controls exist;
  // runs SetupWindow. hWndFocus is the control that gets the focus.
  virtual bool EvInitDialog(HWND hWndFocus);

  bool Find(TEventInfo& eventInfo, TEqualOperator equal = nullptr) override;


 protected:
  void CmOk();
  void CmCancel();

 private:
  bool MakeWindow(bool modal);

  static const TResponseTableEntry<TDialog> ResponseTable[];

  TResId ResId;
  bool Modal = false;
  int ModalResult = IDCANCEL;
};

#endif

// The About box class: a TDialog over template 22000 that adds nothing.
#include "quelborad.h"

quelborAboutDlg::quelborAboutDlg(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {}

quelborAboutDlg::~quelborAboutDlg() {
  Destroy(IDCANCEL);
}

void quelborAboutDlg::SetupWindow() {
  TDialog::SetupWindow();
}

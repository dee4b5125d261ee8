// quelborAboutDlg: the About box, shown modally from Help/About.
#ifndef QUELBOR_ABOUT_QUELBORAD_H
#define QUELBOR_ABOUT_QUELBORAD_H

#include "dialog.h"

// Every text it shows comes from its dialog template unchanged; OK, Esc and
// Close end it as TDialog ends any box.
class quelborAboutDlg : public TDialog {
 public:
  quelborAboutDlg(TWindow* parent, TResId resId, TModule* module = nullptr);
  ~quelborAboutDlg() override;

  void SetupWindow() override;
};

#endif

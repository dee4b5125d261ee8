// Platform-internal: the BorBtn window class, the control library's button.
#ifndef QUELBOR_PLATFORM_BORBUTTON_P_H
#define QUELBOR_PLATFORM_BORBUTTON_P_H

#include "buttoncontrol_p.h"

// A bevelled face; the OK button (id IDOK) shows its check mark and "OK"
// whatever the template's text.
class BorButton : public ButtonControl {
 public:
  BorButton(const DLGITEM& item, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

#endif

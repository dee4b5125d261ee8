// Platform-internal: the BUTTON window class, a push button that sends its
// id to its dialog.
#ifndef QUELBOR_PLATFORM_BUTTONCONTROL_P_H
#define QUELBOR_PLATFORM_BUTTONCONTROL_P_H

#include <QPushButton>

#include "resource.h"

class ButtonControl : public QPushButton {
 public:
  ButtonControl(const DLGITEM& item, QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  const UINT id_;
};

#endif

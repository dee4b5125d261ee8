// Platform-internal: the BorShade window class, a group frame.
#ifndef QUELBOR_PLATFORM_SHADECONTROL_P_H
#define QUELBOR_PLATFORM_SHADECONTROL_P_H

#include <QWidget>

#include "resource.h"

// BSS_GROUP is recessed, BSS_RGROUP raised; two pixels of bevel either way.
class ShadeControl : public QWidget {
 public:
  ShadeControl(const DLGITEM& item, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const DWORD style_;
};

#endif

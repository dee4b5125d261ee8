// Platform-internal: the STATIC and BorStatic window classes, a label drawn
// the window system's way.
#ifndef QUELBOR_PLATFORM_STATICCONTROL_P_H
#define QUELBOR_PLATFORM_STATICCONTROL_P_H

#include <QLabel>

#include "resource.h"

// A label, so that the toolkit relates it to the control it labels (its
// buddy).
class StaticControl : public QLabel {
 public:
  StaticControl(const DLGITEM& item, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool DrawOneLine(QPainter& painter, const QRect& area, DWORD align) const;

  const DWORD style_;
};

#endif

// Platform-internal: the EDIT window class, a line edit that keeps the
// window system's width rule, and where it draws its text.
#ifndef QUELBOR_PLATFORM_EDITCONTROL_P_H
#define QUELBOR_PLATFORM_EDITCONTROL_P_H

#include <QLineEdit>

#include "resource.h"

class EditControl : public QLineEdit {
 public:
  EditControl(const DLGITEM& item, QWidget* parent);

  // The line edit's own text rectangle: the contents, less the text margins
  // and its fixed inner margin of 2 pixels a side.
  QRect TextArea() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool ClipsPaste() const;
  void Paste(const QString& text);
  bool Accepts(const QString& typed) const;

  static constexpr int kCursorWidth = 1;
  const bool border_;
  const bool autoHScroll_;
};

// Where an edit control draws its text, in the control's coordinates.
QRect EditTextArea(const QLineEdit* edit);

#endif

// Platform-internal: the widget that draws a dialog's background, holds its
// controls and hands their commands on, and how a control is found in it.
#ifndef QUELBOR_PLATFORM_DIALOGCLIENT_P_H
#define QUELBOR_PLATFORM_DIALOGCLIENT_P_H

#include <QWidget>

#include <functional>

#include "windefs.h"

class QPushButton;

// Where a dialog client's controls send their commands (a button's id).
using TCommandSink = std::function<void(UINT id)>;

// customLook: the custom dialog class's grained face ("bordlg"), else the
// plain face. Enter presses its BS_DEFPUSHBUTTON button; without one,
// enterIsOk sends IDOK, as a modal box does.
class DialogClientWidget : public QWidget {
 public:
  DialogClientWidget(bool customLook, bool enterIsOk, TCommandSink command, QWidget* parent);

  void Send(UINT id) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const bool customLook_;
  const bool enterIsOk_;
  const TCommandSink command_;
};

// Hands a control's command to the dialog client holding it.
void SendCommand(QWidget* control, UINT id);

// The BS_DEFPUSHBUTTON button among client's controls, if any.
QPushButton* DefaultButton(QWidget* client);

// The widget holding a dialog's controls (the client area below its caption).
QWidget* DialogClient(QWidget* dialog);
// The control with id among dialog's controls (first in template order).
QWidget* FindControl(QWidget* dialog, int id);

#endif

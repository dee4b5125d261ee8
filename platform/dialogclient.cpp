// The dialog client: the face, Enter, and the commands of its controls.
#include "dialogclient_p.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariant>

#include <utility>

#include "controlmark_p.h"
#include "shadeframe_p.h"

namespace {

// The custom dialog class's fine texture, a sparse lighter grain: one dot in
// every other row, every fourth pixel, each dotted row shifted by two.
const QImage& Grain() {
  static const QImage tile = [] {
    const QColor grain(204, 204, 204);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(kFace);
    image.setPixelColor(0, 0, grain);
    image.setPixelColor(2, 2, grain);
    return image;
  }();
  return tile;
}

}  // namespace

DialogClientWidget::DialogClientWidget(bool customLook, bool enterIsOk, TCommandSink command, QWidget* parent)
    : QWidget(parent), customLook_(customLook), enterIsOk_(enterIsOk), command_(std::move(command)) {
  setObjectName(QStringLiteral("dialogClient"));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kFace);
  colours.setColor(QPalette::Button, kFace);
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::black);
  colours.setColor(QPalette::ButtonText, Qt::black);
  setPalette(colours);
}

void DialogClientWidget::Send(UINT id) const {
  if (command_) command_(id);
}

void DialogClientWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), customLook_ ? QBrush(Grain()) : QBrush(kFace));
}

// Enter presses the default button wherever the focus is; a modal box
// without one closes with IDOK.
void DialogClientWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  if (QPushButton* button = DefaultButton(this)) {
    if (button->isEnabled()) button->click();
    return;
  }
  if (enterIsOk_) Send(IDOK);
}

void SendCommand(QWidget* control, UINT id) {
  if (auto* client = dynamic_cast<DialogClientWidget*>(control->parentWidget())) client->Send(id);
}

QPushButton* DefaultButton(QWidget* client) {
  for (QObject* child : client->children()) {
    auto* button = dynamic_cast<QPushButton*>(child);
    if (button != nullptr && button->property("templateDefault").toBool()) return button;
  }
  return nullptr;
}

QWidget* DialogClient(QWidget* dialog) {
  return dialog->findChild<QWidget*>(QStringLiteral("dialogClient"));
}

QWidget* FindControl(QWidget* dialog, int id) {
  QWidget* client = DialogClient(dialog);
  if (client == nullptr) return nullptr;
  for (QObject* child : client->children()) {
    auto* control = dynamic_cast<QWidget*>(child);
    if (control != nullptr && IsTemplateControl(control) && ControlId(control) == id)
      return control;
  }
  return nullptr;
}

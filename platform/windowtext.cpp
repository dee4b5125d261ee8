// Window text: Latin-1 in and out, held by the widget that shows it.
#include "windowtext_p.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

// Any code point beyond Latin-1 becomes '?' with the high bit set, so that it
// reads as one unknown character and can never pass for a digit, a sign or
// white space.
QByteArray ToWindowText(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const char32_t codePoint : text.toUcs4()) {
    bytes.append(codePoint <= 0xFF ? static_cast<char>(codePoint) : '\xBF');
  }
  return bytes;
}

QString FromWindowText(const char* text) { return QString::fromLatin1(text); }

QString WindowTextOf(const QWidget* window) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(window)) return edit->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(window)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(window)) return label->text();
  return window->windowTitle();
}

void SetWindowTextOf(QWidget* window, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(window)) {
    edit->setText(text);
    // The caret goes to the start, so a text wider than the field shows its
    // beginning, not its end.
    edit->setCursorPosition(0);
  } else if (auto* button = qobject_cast<QAbstractButton*>(window)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(window)) {
    label->setText(text);
  } else {
    window->setWindowTitle(text);
    window->update();
  }
}

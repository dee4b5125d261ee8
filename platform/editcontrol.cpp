// The EDIT window class: typing, pasting and its drawing.
#include "editcontrol_p.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "controlmark_p.h"
#include "winapi.h"

namespace {

bool IsTyping(const QKeyEvent& event) {
  const QString text = event.text();
  return !text.isEmpty() && text.at(0).isPrint() &&
         (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

}  // namespace

EditControl::EditControl(const DLGITEM& item, QWidget* parent)
    : QLineEdit(parent),
      border_((item.Style & WS_BORDER) != 0),
      autoHScroll_((item.Style & ES_AUTOHSCROLL) != 0) {
  MarkControl(this, item);
  const DWORD style = item.Style;
  setFrame(false);
  setTextMargins(border_ ? 1 : 0, 0, border_ ? 1 : 0, 0);
  setReadOnly((style & ES_READONLY) != 0);
  setAlignment(((style & ES_CENTER) != 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

QRect EditControl::TextArea() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  return contents.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
}

void EditControl::keyPressEvent(QKeyEvent* event) {
  if (IsTyping(*event) && !Accepts(event->text())) {
    event->accept();
    MessageBeep(MB_OK);
    return;
  }
  if (event->matches(QKeySequence::Paste) && ClipsPaste()) {
    event->accept();
    Paste(QApplication::clipboard()->text(QClipboard::Clipboard));
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void EditControl::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
    event->accept();
    MessageBeep(MB_OK);
    return;
  }
  QLineEdit::inputMethodEvent(event);
}

// A middle click pastes the primary selection where the display has one.
void EditControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && ClipsPaste() && QApplication::clipboard()->supportsSelection()) {
    event->accept();
    deselect();
    Paste(QApplication::clipboard()->text(QClipboard::Selection));
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// The field's own menu pastes by the same rule as its keys.
void EditControl::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste")); paste != nullptr && ClipsPaste()) {
    disconnect(paste, &QAction::triggered, nullptr, nullptr);
    connect(paste, &QAction::triggered, this, [this] { Paste(QApplication::clipboard()->text(QClipboard::Clipboard)); });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void EditControl::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
  }
  QLineEdit::paintEvent(event);
  if (border_) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

bool EditControl::ClipsPaste() const { return !autoHScroll_ && !isReadOnly(); }

// Pasted text keeps the width rule too: of the text, only as many
// characters from its start as fit go in, and a beep says the rest did not.
void EditControl::Paste(const QString& text) {
  // Widths only grow with more characters: the longest prefix that fits
  // is found by halving.
  qsizetype fits = 0;
  qsizetype tooMany = std::min<qsizetype>(text.size(), maxLength()) + 1;
  while (tooMany - fits > 1) {
    const qsizetype middle = (fits + tooMany) / 2;
    if (Accepts(text.left(middle))) {
      fits = middle;
    } else {
      tooMany = middle;
    }
  }
  // Never half a surrogate pair.
  if (fits > 0 && fits < text.size() && text[fits - 1].isHighSurrogate()) --fits;
  if (fits > 0 || hasSelectedText()) insert(text.left(fits));
  if (fits < text.size()) MessageBeep(MB_OK);
}

// Without ES_AUTOHSCROLL the text never scrolls: an insertion that would
// make it wider than the field's visible width is refused whole.
bool EditControl::Accepts(const QString& typed) const {
  if (autoHScroll_ || isReadOnly()) return true;
  QString after = text();
  if (hasSelectedText()) {
    after.replace(selectionStart(), selectedText().size(), typed);
  } else {
    after.insert(cursorPosition(), typed);
  }
  return fontMetrics().horizontalAdvance(after) + kCursorWidth <= TextArea().width();
}

QRect EditTextArea(const QLineEdit* edit) {
  if (const auto* control = dynamic_cast<const EditControl*>(edit)) return control->TextArea();
  return edit->contentsRect();
}

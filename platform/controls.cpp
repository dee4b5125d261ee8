// The window classes a template names (EDIT, BUTTON, STATIC) and the custom
// controls' look drawn here (bordlg, BorStatic, BorShade, BorBtn).
#include "controls_p.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <cstring>
#include <utility>

#include "winapi.h"
#include "windowtext_p.h"

namespace {

bool customControlsEnabled = false;

const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);
const QColor kCheckGreen(0, 128, 0);
const QColor kGrain(204, 204, 204);

// The parts of a style word that tell a control's kind apart from its flags.
const DWORD kStaticAlignMask = SS_LEFT | SS_CENTER | SS_RIGHT;  // 0x0003
const DWORD kButtonKindMask  = 0x000FUL;  // BS_PUSHBUTTON, BS_DEFPUSHBUTTON, ...
const DWORD kShadeKindMask   = 0x00FFUL;  // BSS_GROUP, BSS_RGROUP, ...

bool Same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Hands a control's command to its dialog client.
void SendCommand(QWidget* control, UINT id);

// A recessed frame is dark above and left, light below and right; a raised one the reverse.
void DrawShadeFrame(QPainter& painter, const QRect& rect, bool recessed) {
  const QRect r = rect.adjusted(0, 0, -1, -1);
  painter.setPen(recessed ? kShadow : kHighlight);
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(recessed ? kHighlight : kShadow);
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
}

// What the dialog manager, the tests and the accessibility layer know a
// control by. First in each constructor: the accessibility layer may be
// asked about the control as soon as it changes a state.
void MarkControl(QWidget* control, const DLGITEM& item) {
  control->setProperty("windowClass", QString::fromLatin1(item.ClassName));
  control->setProperty("controlId", static_cast<int>(item.Id));
  control->setProperty("windowStyle", static_cast<qulonglong>(item.Style));
  if (item.AccessibleName != nullptr) control->setAccessibleName(FromWindowText(item.AccessibleName));
}

// Statics and group frames take neither the mouse nor the focus: a click
// goes through to what lies beneath.
void MakeInert(QWidget* control) {
  control->setAttribute(Qt::WA_TransparentForMouseEvents);
  control->setFocusPolicy(Qt::NoFocus);
}

class EditControl : public QLineEdit {
 public:
  EditControl(const DLGITEM& item, QWidget* parent)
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

  // The line edit's own text rectangle: the contents, less the text margins
  // and its fixed inner margin of 2 pixels a side.
  QRect TextArea() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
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

  void inputMethodEvent(QInputMethodEvent* event) override {
    if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
      event->accept();
      MessageBeep(MB_OK);
      return;
    }
    QLineEdit::inputMethodEvent(event);
  }

  // A middle click pastes the primary selection where the display has one.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::MiddleButton && ClipsPaste() &&
        QApplication::clipboard()->supportsSelection()) {
      event->accept();
      deselect();
      Paste(QApplication::clipboard()->text(QClipboard::Selection));
      return;
    }
    QLineEdit::mouseReleaseEvent(event);
  }

  // The field's own menu pastes by the same rule as its keys.
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste")); paste != nullptr && ClipsPaste()) {
      disconnect(paste, &QAction::triggered, nullptr, nullptr);
      connect(paste, &QAction::triggered, this,
              [this] { Paste(QApplication::clipboard()->text(QClipboard::Clipboard)); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }

  void paintEvent(QPaintEvent* event) override {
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

 private:
  static bool IsTyping(const QKeyEvent& event) {
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
  }

  bool ClipsPaste() const { return !autoHScroll_ && !isReadOnly(); }

  // Pasted text keeps the width rule too: of the text, only as many
  // characters from its start as fit go in, and a beep says the rest did not.
  void Paste(const QString& text) {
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
  bool Accepts(const QString& typed) const {
    if (autoHScroll_ || isReadOnly()) return true;
    QString after = text();
    if (hasSelectedText()) {
      after.replace(selectionStart(), selectedText().size(), typed);
    } else {
      after.insert(cursorPosition(), typed);
    }
    return fontMetrics().horizontalAdvance(after) + kCursorWidth <= TextArea().width();
  }

  static constexpr int kCursorWidth = 1;
  const bool border_;
  const bool autoHScroll_;
};

// A label, so that the toolkit relates it to the control it labels (its
// buddy); it draws itself the window system's way.
class StaticControl : public QLabel {
 public:
  StaticControl(const DLGITEM& item, QWidget* parent) : QLabel(parent), style_(item.Style) {
    MarkControl(this, item);
    MakeInert(this);
    setTextFormat(Qt::PlainText);
    setText(FromWindowText(item.Text));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QRect area = rect();
    if ((style_ & WS_BORDER) != 0) {
      DrawShadeFrame(painter, area, true);
      area.adjust(1, 1, -1, -1);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    const DWORD align = style_ & kStaticAlignMask;
    if (!text().contains('\n') && DrawOneLine(painter, area, align)) return;
    const int horizontal = align == SS_RIGHT    ? Qt::AlignRight
                           : align == SS_CENTER ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
    painter.drawText(area, horizontal | Qt::AlignTop | Qt::TextWordWrap, text());
  }

 private:
  // A line is measured with its trailing blanks, as the window system
  // measures it ("VISA:  " stands two blanks off the right edge); where that
  // does not fit, the blanks go, as at a line break. Our font's fractional
  // advances run wider than the window system's whole-pixel ones, so a line that
  // misses by no more than kCondensePercent is condensed to fit rather
  // than wrapped. False when the line needs wrapping.
  bool DrawOneLine(QPainter& painter, const QRect& area, DWORD align) const {
    constexpr int kCondensePercent = 15;
    QString line = text();
    QFont lineFont = font();
    int width = QFontMetrics(lineFont).horizontalAdvance(line);
    if (width > area.width()) {
      while (line.endsWith(u' ')) line.chop(1);
      width = QFontMetrics(lineFont).horizontalAdvance(line);
    }
    if (width > area.width() * (100 + kCondensePercent) / 100) return false;
    if (width > area.width()) {
      lineFont.setStretch(area.width() * 100 / width);
      width = std::min(area.width(), QFontMetrics(lineFont).horizontalAdvance(line));
    }
    int x = area.left();
    if (align == SS_RIGHT) x = area.left() + area.width() - width;
    if (align == SS_CENTER) x = area.left() + (area.width() - width) / 2;
    painter.setFont(lineFont);
    painter.drawText(x, area.top() + QFontMetrics(lineFont).ascent(), line);
    return true;
  }

  const DWORD style_;
};

class ShadeControl : public QWidget {
 public:
  ShadeControl(const DLGITEM& item, QWidget* parent) : QWidget(parent), style_(item.Style) {
    MarkControl(this, item);
    MakeInert(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const DWORD kind = style_ & kShadeKindMask;
    if (kind == BSS_GROUP || kind == BSS_RGROUP) {
      DrawShadeFrame(painter, rect(), kind == BSS_GROUP);
      DrawShadeFrame(painter, rect().adjusted(1, 1, -1, -1), kind != BSS_GROUP);
    }
  }

 private:
  const DWORD style_;
};

class ButtonControl : public QPushButton {
 public:
  ButtonControl(const DLGITEM& item, QWidget* parent)
      : QPushButton(parent), id_(item.Id) {
    MarkControl(this, item);
    setText(FromWindowText(item.Text));
    setAutoDefault(true);  // Enter on a focused button presses that button
    const bool isDefault = (item.Style & kButtonKindMask) == BS_DEFPUSHBUTTON;
    setDefault(isDefault);
    setProperty("templateDefault", isDefault);
    connect(this, &QAbstractButton::clicked, this, [this] { SendCommand(this, id_); });
  }

 protected:
  // A mnemonic presses the button on the key press itself, as the dialog
  // manager does, not after the toolkit's press animation: a key typed
  // straight after Alt+L must not be wiped by a late Clear. The focus stays
  // where it was.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
      if (isEnabled()) click();
      return true;
    }
    return QPushButton::event(event);
  }

  // The style marks the default button the way it marks focus, so focus on
  // it would not show: every focused push button gets the window system's
  // dotted rectangle inside its face.
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this).adjusted(1, 1, -2, -2));
  }

  const UINT id_;
};

// The control library's button: a bevelled face; the OK button (id IDOK)
// shows its check mark and "OK" whatever the template's text.
class BorButton : public ButtonControl {
 public:
  BorButton(const DLGITEM& item, QWidget* parent) : ButtonControl(item, parent) {
    if (id_ == IDOK) setAccessibleName(QStringLiteral("OK"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kFace);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const bool pressed = isDown();
    for (int i = 1; i <= 2; ++i) DrawShadeFrame(painter, rect().adjusted(i, i, -i, -i), pressed);
    const QRect face = rect().adjusted(4, 4, -4, -4).translated(pressed ? 1 : 0, pressed ? 1 : 0);
    const QFontMetrics metrics(font());
    QRect label = face;
    QString text = this->text();
    if (id_ == IDOK) {
      text = QStringLiteral("OK");
      // The glyph above the word when there is room for both, else beside it.
      const bool stacked = face.height() >= 2 * metrics.height();
      const int glyphSize = stacked ? face.height() - metrics.height() - 1
                                    : std::min(face.height(), metrics.height());
      QRect glyph(0, 0, glyphSize, glyphSize);
      if (stacked) {
        glyph.moveCenter(QPoint(face.center().x(), face.top() + glyphSize / 2));
        label.setTop(glyph.bottom() + 1);
      } else {
        const int total = glyphSize + 3 + metrics.horizontalAdvance(text);
        glyph.moveTopLeft(QPoint(face.left() + (face.width() - total) / 2,
                                 face.top() + (face.height() - glyphSize) / 2));
        label.setLeft(glyph.right() + 3);
        label.setWidth(metrics.horizontalAdvance(text) + 1);
      }
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(kCheckGreen, std::max(2.0, glyphSize / 6.0), Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
      const QPolygonF mark({QPointF(glyph.left() + glyph.width() * 0.15, glyph.top() + glyph.height() * 0.55),
                            QPointF(glyph.left() + glyph.width() * 0.40, glyph.top() + glyph.height() * 0.80),
                            QPointF(glyph.left() + glyph.width() * 0.85, glyph.top() + glyph.height() * 0.20)});
      painter.drawPolyline(mark);
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(Qt::black);
    painter.drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic, text);
    if (hasFocus()) {
      painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter.drawRect(face.adjusted(0, 0, -1, -1));
    }
  }
};

// The custom dialog class's fine texture, a sparse lighter grain: one dot in
// every other row, every fourth pixel, each dotted row shifted by two.
const QImage& Grain() {
  static const QImage tile = [] {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(kFace);
    image.setPixelColor(0, 0, kGrain);
    image.setPixelColor(2, 2, kGrain);
    return image;
  }();
  return tile;
}

class DialogClientWidget : public QWidget {
 public:
  DialogClientWidget(bool customLook, bool enterIsOk, TCommandSink command, QWidget* parent)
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

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), customLook_ ? QBrush(Grain()) : QBrush(kFace));
  }

  // Enter presses the default button wherever the focus is; a modal box
  // without one closes with IDOK.
  void keyPressEvent(QKeyEvent* event) override {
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

 public:
  void Send(UINT id) const {
    if (command_) command_(id);
  }

 private:
  const bool customLook_;
  const bool enterIsOk_;
  const TCommandSink command_;
};

void SendCommand(QWidget* control, UINT id) {
  if (auto* client = dynamic_cast<DialogClientWidget*>(control->parentWidget())) client->Send(id);
}

}  // namespace

void EnableCustomControls(bool enable) { customControlsEnabled = enable; }

bool WindowClassAvailable(const char* className) {
  if (className == nullptr || *className == '\0') return true;
  if (Same(className, "EDIT") || Same(className, "BUTTON") || Same(className, "STATIC")) return true;
  const bool custom = Same(className, "bordlg") || Same(className, "BorStatic") ||
                      Same(className, "BorShade") || Same(className, "BorBtn");
  return custom && customControlsEnabled;
}

QWidget* CreateDialogClient(const char* className, bool enterIsOk, TCommandSink command, QWidget* parent) {
  const bool customLook = className != nullptr && Same(className, "bordlg");
  return new DialogClientWidget(customLook, enterIsOk, std::move(command), parent);
}

QWidget* CreateControl(const DLGITEM& item, const QRect& rect, QWidget* client) {
  if (!WindowClassAvailable(item.ClassName)) return nullptr;
  const char* name = item.ClassName;
  QWidget* control = nullptr;
  const bool tabStop = (item.Style & WS_TABSTOP) != 0;
  if (Same(name, "EDIT")) {
    control = new EditControl(item, client);
    SetWindowTextOf(control, FromWindowText(item.Text));
    control->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  } else if (Same(name, "BUTTON") || Same(name, "BorBtn")) {
    control = Same(name, "BUTTON") ? new ButtonControl(item, client) : new BorButton(item, client);
    control->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  } else if (Same(name, "STATIC") || Same(name, "BorStatic")) {
    control = new StaticControl(item, client);
  } else if (Same(name, "BorShade")) {
    control = new ShadeControl(item, client);
  } else {
    return nullptr;
  }
  control->setGeometry(rect);
  control->setVisible((item.Style & WS_VISIBLE) != 0);
  return control;
}

QPushButton* DefaultButton(QWidget* client) {
  for (QObject* child : client->children()) {
    auto* button = dynamic_cast<QPushButton*>(child);
    if (button != nullptr && button->property("templateDefault").toBool()) return button;
  }
  return nullptr;
}

bool IsTemplateControl(const QObject* object) { return object->property("controlId").isValid(); }

QString ControlClass(const QWidget* control) { return control->property("windowClass").toString(); }

int ControlId(const QWidget* control) { return control->property("controlId").toInt(); }

DWORD ControlStyle(const QWidget* control) {
  return static_cast<DWORD>(control->property("windowStyle").toULongLong());
}

QRect EditTextArea(const QLineEdit* edit) {
  if (const auto* control = dynamic_cast<const EditControl*>(edit)) return control->TextArea();
  return edit->contentsRect();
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

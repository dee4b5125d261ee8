// Accessibility: what the toolkit's own interfaces cannot say of the template
// controls, the dialogs and the menu items, and the labels found once.
#include "accessible_p.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cassert>
#include <vector>

#include "controlmark_p.h"
#include "editcontrol_p.h"
#include "labelrule.h"
#include "windowtext_p.h"

namespace {

bool IsStatic(const QWidget* control) {
  const QString cls = ControlClass(control);
  return cls == u"STATIC" || cls == u"BorStatic";
}

bool IsShade(const QWidget* control) { return ControlClass(control) == u"BorShade"; }

bool IsEdit(const QWidget* control) { return ControlClass(control) == u"EDIT"; }

// Window text is 8-bit, so the rule on its bytes serves the toolkit's text.
QString StripMnemonic(const QString& text) {
  return FromWindowText(::StripMnemonic(ToWindowText(text).constData()).c_str());
}

QString LabelName(const QString& text) { return FromWindowText(::LabelName(ToWindowText(text).constData()).c_str()); }

bool ReadsBefore(const QWidget* a, const QWidget* b) {
  const QRect ra = a->geometry();
  const QRect rb = b->geometry();
  return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
}

// The heading of a group frame with a caption (BSS_CAPTION): the first static
// with a text inside it, as a reader goes. nullptr if none.
QLabel* HeadingOf(QWidget* shade, const std::vector<QWidget*>& controls) {
  if ((ControlStyle(shade) & BSS_CAPTION) == 0) return nullptr;
  QWidget* heading = nullptr;
  for (QWidget* other : controls) {
    if (!IsStatic(other) || WindowTextOf(other).isEmpty() || !shade->geometry().contains(other->geometry()))
      continue;
    if (heading == nullptr || ReadsBefore(other, heading)) heading = other;
  }
  return qobject_cast<QLabel*>(heading);
}

using Relations = QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>;

// A static: named by its text without the mnemonic and the blanks around it
// ("VISA:  " is "VISA:"), and labelling its buddy.
class StaticAccessible : public QAccessibleWidget {
 public:
  explicit StaticAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return StripMnemonic(WindowTextOf(widget())).trimmed();
    return QAccessibleWidget::text(t);
  }

  Relations relations(QAccessible::Relation match) const override {
    Relations found = QAccessibleWidget::relations(match);
    QWidget* buddy = static_cast<QLabel*>(widget())->buddy();
    if ((match & QAccessible::Labelled) != 0 && buddy != nullptr)
      found.emplace_back(QAccessible::queryAccessibleInterface(buddy), QAccessible::Labelled);
    return found;
  }
};

// A read-only edit (ES_READONLY, the results): its text, caret and selection
// as the line edit holds them, and no way to change them. The toolkit's own
// interface, which serves the other edits, would offer editing here too.
class ReadOnlyEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(QString)"));
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Edit()->text();
    return QAccessibleWidget::text(t);
  }

  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) QAccessibleWidget::setText(t, text);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
  }

  // Text.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = Edit()->selectionStart();
    *endOffset = Edit()->selectionEnd();
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return QString();
    return Edit()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString text = Edit()->text();
    if (offset < 0 || offset >= text.size()) return QRect();
    const QFontMetrics metrics(Edit()->font());
    const QRect area = EditTextArea(Edit());
    int left = area.left();
    if ((Edit()->alignment() & Qt::AlignHCenter) != 0)
      left += (area.width() - metrics.horizontalAdvance(text)) / 2;
    const QRect rect(left + metrics.horizontalAdvance(text.left(offset)),
                     area.top() + (area.height() - metrics.height()) / 2,
                     metrics.horizontalAdvance(text.mid(offset, 1)), metrics.height());
    return rect.translated(Edit()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    Edit()->setCursorPosition(endIndex);
    Edit()->setCursorPosition(startIndex);
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return QString();
  }

 private:
  QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
};

// A dialog window, inside its frame or as a modal box: named by its caption.
class DialogAccessible : public QAccessibleWidget {
 public:
  explicit DialogAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return widget()->windowTitle();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (widget()->isModal()) state.modal = true;
    return state;
  }
};

// An item of a menu popup. Its text "E&xit\tAlt+F4" is the name "Exit" and,
// after the tab, the key hint, which is the item's shortcut.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QAction* action, QMenu* menu) : action_(action), menu_(menu) {}

  bool isValid() const override { return action_ != nullptr && menu_ != nullptr; }
  QObject* object() const override { return action_; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text t) const override {
    const QString text = action_->text();
    const qsizetype tab = text.indexOf(u'\t');
    if (t == QAccessible::Name) return StripMnemonic(text.left(tab));
    if (t == QAccessible::Accelerator) return tab < 0 ? QString() : text.mid(tab + 1);
    return QString();
  }

  QRect rect() const override {
    return menu_->actionGeometry(action_).translated(menu_->mapToGlobal(QPoint(0, 0)));
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!menu_->isVisible() || !action_->isVisible()) state.invisible = true;
    if (menu_->activeAction() == action_) state.focused = true;
    if (!action_->isEnabled()) state.disabled = true;
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& actionName) override {
    if (actionName == pressAction() && action_->isEnabled()) action_->trigger();
  }
  QStringList keyBindingsForAction(const QString& actionName) const override {
    const QString hint = text(QAccessible::Accelerator);
    if (actionName != pressAction() || hint.isEmpty()) return {};
    return {hint};
  }

 private:
  QPointer<QAction> action_;
  QPointer<QMenu> menu_;
};

// Asked before the toolkit's own factory, for the most derived class first;
// everything not ours goes on to the toolkit.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    auto* menu = qobject_cast<QMenu*>(action->parent());
    if (menu != nullptr && action->menu() == nullptr && !action->isSeparator())
      return new MenuItemAccessible(action, menu);
    return nullptr;
  }
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (widget->property("dialogWindow").toBool()) return new DialogAccessible(widget);
  if (!IsTemplateControl(widget)) return nullptr;
  // By the template's style, which the control carries from its first
  // moment: the toolkit may ask before the edit is made read-only.
  if (auto* edit = qobject_cast<QLineEdit*>(widget))
    return (ControlStyle(edit) & ES_READONLY) != 0 ? new ReadOnlyEditAccessible(edit) : nullptr;
  if (auto* label = qobject_cast<QLabel*>(widget)) return new StaticAccessible(label);
  // A group frame is a plain widget to the toolkit; its name is set below.
  if (IsShade(widget)) return new QAccessibleWidget(widget, QAccessible::Grouping);
  return nullptr;  // buttons: the toolkit's, named by their text
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(Factory); }

void NameControls(QWidget* client, const DLGTEMPLATE& dialog) {
  std::vector<QWidget*> controls;
  for (QObject* child : client->children()) {
    if (child->isWidgetType() && IsTemplateControl(child)) controls.push_back(static_cast<QWidget*>(child));
  }
  assert(controls.size() == static_cast<std::size_t>(dialog.ItemCount));
  // Edits hold what the user typed, not a text of their own: a label names
  // them, unless the template names the control itself. Where one text
  // labels several, they are numbered as they are read: "STORE CREDIT 1", ...
  std::vector<std::pair<QWidget*, QLabel*>> labelled;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    QWidget* control = controls[i];
    if (!IsEdit(control) || !control->accessibleName().isEmpty()) continue;
    const int label = LabelItemOf(dialog, static_cast<int>(i));
    if (label >= 0) labelled.emplace_back(control, qobject_cast<QLabel*>(controls[static_cast<std::size_t>(label)]));
  }
  for (const auto& [edit, label] : labelled) {
    const QString name = LabelName(WindowTextOf(label));
    const auto same = [&name](const auto& entry) { return LabelName(WindowTextOf(entry.second)) == name; };
    const auto count = std::count_if(labelled.begin(), labelled.end(), same);
    const auto place = std::count_if(labelled.begin(), labelled.end(),
                                     [&](const auto& entry) { return ReadsBefore(entry.first, edit) && same(entry); });
    label->setBuddy(edit);
    edit->setAccessibleName(count < 2 ? name : name + u' ' + QString::number(place + 1));
  }
  // A group frame is named by its heading, which labels it unless it labels
  // an edit already.
  for (QWidget* control : controls) {
    if (!IsShade(control) || !control->accessibleName().isEmpty()) continue;
    QLabel* heading = HeadingOf(control, controls);
    if (heading == nullptr) continue;
    if (heading->buddy() == nullptr) heading->setBuddy(control);
    control->setAccessibleName(LabelName(WindowTextOf(heading)));
  }
}

// TFrameWindow on a QMainWindow: the menu bar, the icon, the accelerators and
// the client filling the central area.
#include "framewindow.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

#include <string>

#include "handles_p.h"
#include "iconimage.h"
#include "iconpicture_p.h"
#include "windowbridge_p.h"
#include "windowtext_p.h"

namespace {

class FrameWidget : public QMainWindow {
 protected:
  // F10, which no control of the frame takes, moves to the menu bar: its
  // first menu opens, and the arrows, Enter and Esc go on from there.
  void keyPressEvent(QKeyEvent* event) override {
    const bool menuKey = event->key() == Qt::Key_F10 &&
                         (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!menuKey || menuBar()->actions().isEmpty()) {
      QMainWindow::keyPressEvent(event);
      return;
    }
    event->accept();
    menuBar()->setActiveAction(menuBar()->actions().first());
  }

};

int QtKeyOfVirtualKey(WORD virtualKey) {
  switch (virtualKey) {
    case VK_BACK:   return Qt::Key_Backspace;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_F3:     return Qt::Key_F3;
    default:        return 0;
  }
}

// A command of the frame's menu or keys starts at the focused window when
// that lies inside the frame, else at the frame itself.
void RouteFromFocus(TFrameWindow* frame, UINT id) {
  TWindow* focus = GetFocusWindow();
  for (TWindow* w = focus; w != nullptr; w = w->GetParentO()) {
    if (w == frame) {
      RouteCommand(focus, id);
      return;
    }
  }
  RouteCommand(frame, id);
}

// An accelerator matches a key press with exactly its modifiers: Shift+Delete
// is not Ctrl+Shift+Delete. The frame's keys act only while the frame, not a
// box over it, has the keyboard.
class Accelerators : public QObject {
 public:
  Accelerators(QWidget* frameWidget, const ACCELTABLE& table)
      : QObject(frameWidget), FrameWidget(frameWidget), Table(table) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != FrameWidget) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    for (int i = 0; i < Table.EntryCount; ++i) {
      const ACCEL& entry = Table.Entries[i];
      Qt::KeyboardModifiers wanted;
      if (entry.Flags & FSHIFT) wanted |= Qt::ShiftModifier;
      if (entry.Flags & FCONTROL) wanted |= Qt::ControlModifier;
      if (entry.Flags & FALT) wanted |= Qt::AltModifier;
      if (key->key() != QtKeyOfVirtualKey(entry.Key) || modifiers != wanted) continue;
      auto* frame = static_cast<TFrameWindow*>(WindowFromWidget(FrameWidget));
      if (frame != nullptr) RouteFromFocus(frame, entry.Cmd);
      // Translated keys never reach the focused control, handled or not.
      return true;
    }
    return false;
  }

 private:
  QWidget* FrameWidget;
  const ACCELTABLE& Table;
};

QMainWindow* FrameWidgetOf(const TFrameWindow* frame) {
  return static_cast<QMainWindow*>(WidgetFromHandle(frame->GetHandle()));
}

// The focused edit control of the frame, if the focus is on one.
QLineEdit* FocusedEdit(const TFrameWindow* frame) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || focus->window() != FrameWidgetOf(frame)) return nullptr;
  return qobject_cast<QLineEdit*>(focus);
}

// The edit control does the operation as if its own key for it had been
// pressed, so that its limits (read-only, length, width) hold as for typing.
void SendKey(QLineEdit* edit, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QCoreApplication::sendEvent(edit, &press);
  QCoreApplication::sendEvent(edit, &release);
}

void SendStandardKey(QLineEdit* edit, QKeySequence::StandardKey operation) {
  const QList<QKeySequence> bindings = QKeySequence::keyBindings(operation);
  if (edit == nullptr || bindings.isEmpty()) return;
  const QKeyCombination combination = bindings.first()[0];
  SendKey(edit, combination.key(), combination.keyboardModifiers());
}

std::string ResourceText(const char* kind, int id) {
  return std::string(kind) + " " + std::to_string(id) + " cannot be found in the module.";
}

}  // namespace

const TResponseTableEntry<TFrameWindow> TFrameWindow::ResponseTable[] = {
  // Command       Code  Handler
  {CM_EXIT,        0,    &TFrameWindow::CmExit},
  {CM_EDITUNDO,    0,    &TFrameWindow::CmEditUndo},
  {CM_EDITCUT,     0,    &TFrameWindow::CmEditCut},
  {CM_EDITCOPY,    0,    &TFrameWindow::CmEditCopy},
  {CM_EDITPASTE,   0,    &TFrameWindow::CmEditPaste},
  {CM_EDITCLEAR,   0,    &TFrameWindow::CmEditClear},
};

bool TFrameWindow::Find(TEventInfo& eventInfo, TEqualOperator equal) {
  return SearchResponseTable(ResponseTable, this, eventInfo, equal) ||
         TWindow::Find(eventInfo, equal);
}

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd,
                           bool shrinkToClient, TModule* module)
    : TWindow(parent, module),
      Title(title != nullptr ? title : ""),
      ClientWnd(clientWnd),
      ShrinkToClient(shrinkToClient) {
  if (ClientWnd != nullptr) ClientWnd->SetParent(this);
}

TFrameWindow::~TFrameWindow() {}

bool TFrameWindow::SetIcon(TModule* iconModule, TResId iconRes) {
  IconModule = iconModule;
  IconRes = iconRes;
  return true;
}

bool TFrameWindow::AssignMenu(TResId menuResId) {
  MenuRes = menuResId;
  return true;
}

bool TFrameWindow::Create() {
  if (GetHandle() != nullptr) return true;
  auto* widget = new FrameWidget;
  widget->setWindowTitle(FromWindowText(Title.c_str()));
  TWindowBridge::Attach(this, widget);

  if (IconRes != 0) {
    TModule* module = IconModule != nullptr ? IconModule : GetModule();
    const ICONGROUP* group = module->FindIconGroup(IconRes);
    const QScreen* screen = widget->screen();
    const ICONIMAGE* image =
        group != nullptr ? BestIconImage(*group, screen != nullptr ? screen->depth() : 32) : nullptr;
    if (image == nullptr) {
      ReportFrameworkError(ResourceText("Icon", IconRes).c_str());
      Destroy();
      return false;
    }
    widget->setWindowIcon(QIcon(QPixmap::fromImage(IconToImage(*image))));
  }

  if (MenuRes != 0) {
    const MENUTEMPLATE* menu = GetModule()->FindMenu(MenuRes);
    if (menu == nullptr) {
      ReportFrameworkError(ResourceText("Menu", MenuRes).c_str());
      Destroy();
      return false;
    }
    // Flat resource order: each popup is followed by its items.
    QMenu* popup = nullptr;
    for (int i = 0; i < menu->ItemCount; ++i) {
      const MENUITEM& item = menu->Items[i];
      if (item.Flags & MF_POPUP) {
        popup = widget->menuBar()->addMenu(FromWindowText(item.Text));
        continue;
      }
      if (popup == nullptr) continue;
      // The text after a tab is the key hint, shown right-aligned.
      QAction* action = popup->addAction(FromWindowText(item.Text));
      action->setData(static_cast<int>(item.Id));
      const UINT id = item.Id;
      QObject::connect(action, &QAction::triggered, widget, [widget, id] {
        if (auto* frame = static_cast<TFrameWindow*>(WindowFromWidget(widget)))
          RouteFromFocus(frame, id);
      });
    }
  }

  if (Attr.AccelTable != 0) {
    const ACCELTABLE* table = GetModule()->FindAccelTable(Attr.AccelTable);
    if (table == nullptr) {
      ReportFrameworkError(ResourceText("Accelerator table", Attr.AccelTable).c_str());
      Destroy();
      return false;
    }
    QCoreApplication::instance()->installEventFilter(new Accelerators(widget, *table));
  }

  SetupWindow();
  if (ClientWnd != nullptr) {
    QWidget* client = WidgetFromHandle(ClientWnd->GetHandle());
    if (client == nullptr) {
      Destroy();
      return false;
    }
    const QSize clientSize = client->size();
    widget->setCentralWidget(client);
    if (ShrinkToClient) {
      widget->resize(clientSize.width(),
                     clientSize.height() + widget->menuBar()->sizeHint().height());
    }
  }
  return true;
}

void TFrameWindow::CmExit() {
  if (QWidget* widget = WidgetFromHandle(GetHandle())) widget->close();
}

void TFrameWindow::CmEditUndo() { SendStandardKey(FocusedEdit(this), QKeySequence::Undo); }
void TFrameWindow::CmEditCut() { SendStandardKey(FocusedEdit(this), QKeySequence::Cut); }
void TFrameWindow::CmEditCopy() { SendStandardKey(FocusedEdit(this), QKeySequence::Copy); }
void TFrameWindow::CmEditPaste() { SendStandardKey(FocusedEdit(this), QKeySequence::Paste); }

// Clear takes away the selection only; with none it does nothing, where the
// Delete key would take the next character.
void TFrameWindow::CmEditClear() {
  QLineEdit* edit = FocusedEdit(this);
  if (edit != nullptr && edit->hasSelectedText()) SendKey(edit, Qt::Key_Delete, Qt::NoModifier);
}

// TDialog: the dialog manager's part, a template turned into a widget tree,
// shown inside its parent or run as a modal box.
#include "dialog.h"

#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <string>

#include "accessible_p.h"
#include "controls_p.h"
#include "dialogclient_p.h"
#include "dialogunits_p.h"
#include "fonts_p.h"
#include "framework.h"
#include "handles_p.h"
#include "windowbridge_p.h"
#include "windowtext_p.h"

namespace {

// A caption bar as tall as the period's at 96 dpi: the caption font's height
// and 3 pixels above and below it.
int CaptionBarHeight(const QFont& font) { return QFontMetrics(font).height() + 6; }

constexpr int kBorder = 1;

QFont CaptionFont(const QFont& dialogFont) {
  QFont font = dialogFont;
  font.setBold(true);
  return font;
}

// A dialog that is a child window: a border, its caption bar when the
// template asks for WS_CAPTION, and the client area below it.
class ChildDialogWindow : public QWidget {
 public:
  ChildDialogWindow(bool caption, bool border, QWidget* parent)
      : QWidget(parent), caption_(caption), border_(border || caption) {
    setProperty("dialogWindow", true);  // for the accessibility layer, before any event
  }

  int CaptionHeight() const { return caption_ ? CaptionBarHeight(CaptionFont(font())) : 0; }
  int BorderWidth() const { return border_ ? kBorder : 0; }

 protected:
  // A frame sizes its client window to its own client area; the dialog's
  // client area, and its background, follow.
  void resizeEvent(QResizeEvent*) override {
    if (QWidget* client = DialogClient(this)) {
      client->setGeometry(BorderWidth(), BorderWidth() + CaptionHeight(), width() - 2 * BorderWidth(),
                          height() - 2 * BorderWidth() - CaptionHeight());
    }
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (border_) {
      painter.setPen(Qt::black);
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!caption_) return;
    const QRect bar(BorderWidth(), BorderWidth(), width() - 2 * BorderWidth(), CaptionHeight() - 1);
    painter.fillRect(bar, QColor(0, 0, 128));
    painter.setPen(Qt::black);
    painter.drawLine(bar.bottomLeft() + QPoint(0, 1), bar.bottomRight() + QPoint(0, 1));
    painter.setPen(Qt::white);
    painter.setFont(CaptionFont(font()));
    painter.drawText(bar, Qt::AlignCenter, windowTitle());
  }

 private:
  const bool caption_;
  const bool border_;
};

// A dialog run modally: Esc and Close arrive as IDCANCEL for the dialog
// object to answer, and only Destroy ends the run.
class ModalDialogWindow : public QDialog {
 public:
  // A modal frame: the system menu and Close, no minimize or maximize button.
  ModalDialogWindow(TDialog* dialog, QWidget* owner)
      : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
        dialog_(dialog) {
    setProperty("dialogWindow", true);  // for the accessibility layer, before any event
  }

  void reject() override { RouteCommand(dialog_, IDCANCEL, 0); }

 private:
  TDialog* const dialog_;
};

std::string CreateFailure(int resId, const char* why) {
  return "Unable to create dialog " + std::to_string(resId) + ": " + why;
}

}  // namespace

const TResponseTableEntry<TDialog> TDialog::ResponseTable[] = {
  // Id        Notify  Handler
  { IDOK,      0,      &TDialog::CmOk     },
  { IDCANCEL,  0,      &TDialog::CmCancel },
};

TDialog::TDialog(TWindow* parent, TResId resId, TModule* module)
    : TWindow(parent, module), ResId(resId) {}

TDialog::~TDialog() = default;

bool TDialog::Find(TEventInfo& eventInfo, TEqualOperator equal) {
  return SearchResponseTable(ResponseTable, this, eventInfo, equal) || TWindow::Find(eventInfo, equal);
}

void TDialog::CmOk() { CloseWindow(IDOK); }

void TDialog::CmCancel() { CloseWindow(IDCANCEL); }

bool TDialog::EvInitDialog(HWND) {
  SetupWindow();
  return true;
}

bool TDialog::Create() {
  if (GetHandle() != nullptr) return true;
  return MakeWindow(false);
}

bool TDialog::MakeWindow(bool modal) {
  // 1. The template, and every class it names.
  const DLGTEMPLATE* tmpl = GetModule()->FindDialog(ResId);
  if (tmpl == nullptr) {
    ReportFrameworkError(CreateFailure(ResId, "the module has no such dialog resource.").c_str());
    return false;
  }
  for (int i = -1; i < tmpl->ItemCount; ++i) {
    const char* className = i < 0 ? tmpl->ClassName : tmpl->Items[i].ClassName;
    if (!WindowClassAvailable(className)) {
      const std::string why = std::string("the window class \"") + className + "\" is not registered.";
      ReportFrameworkError(CreateFailure(ResId, why.c_str()).c_str());
      return false;
    }
  }

  // 2. The font and the units the rectangles are in.
  const QFont font = TemplateFont(tmpl->PointSize, tmpl->FaceName);
  const DialogBaseUnits units = BaseUnitsOf(font);
  const QRect placement = DialogUnitsToPixels(units, tmpl->X, tmpl->Y, tmpl->Cx, tmpl->Cy);

  // 3. The window: a box over the parent's window, or a child inside it.
  QWidget* parentWidget = GetParentO() != nullptr ? WidgetFromHandle(GetParentO()->GetHandle()) : nullptr;
  QWidget* window = nullptr;
  QWidget* client = nullptr;
  const TCommandSink command = [this](UINT id) { RouteCommand(this, id, 0); };
  if (modal || (tmpl->Style & WS_POPUP) != 0) {
    QWidget* owner = parentWidget != nullptr ? parentWidget->window() : nullptr;
    auto* box = new ModalDialogWindow(this, owner);
    box->setFont(font);
    client = CreateDialogClient(tmpl->ClassName, modal, command, box);
    client->setGeometry(0, 0, placement.width(), placement.height());
    box->setFixedSize(placement.size());
    // The position counts from the owner's client area.
    if (owner != nullptr) {
      QWidget* area = owner;
      if (auto* frame = dynamic_cast<QMainWindow*>(owner); frame != nullptr && frame->centralWidget())
        area = frame->centralWidget();
      box->move(area->mapToGlobal(placement.topLeft()));
    }
    window = box;
  } else {
    auto* child = new ChildDialogWindow((tmpl->Style & WS_CAPTION) == WS_CAPTION,
                                        (tmpl->Style & WS_BORDER) != 0, parentWidget);
    child->setFont(font);
    const int border = child->BorderWidth();
    const int caption = child->CaptionHeight();
    client = CreateDialogClient(tmpl->ClassName, modal, command, child);
    client->setGeometry(border, border + caption, placement.width(), placement.height());
    child->setGeometry(placement.x(), placement.y(), placement.width() + 2 * border,
                       placement.height() + 2 * border + caption);
    window = child;
  }
  window->setWindowTitle(FromWindowText(tmpl->Caption != nullptr ? tmpl->Caption : ""));
  Modal = modal;

  // 4. The controls, in template order, which is also the tab order.
  QWidget* firstTabStop = nullptr;
  QWidget* previousTabStop = nullptr;
  for (int i = 0; i < tmpl->ItemCount; ++i) {
    const DLGITEM& item = tmpl->Items[i];
    const QRect rect = DialogUnitsToPixels(units, item.X, item.Y, item.Cx, item.Cy);
    QWidget* control = CreateControl(item, rect, client);
    if (control == nullptr) {
      delete window;
      Modal = false;
      ReportFrameworkError(CreateFailure(ResId, "a control could not be created.").c_str());
      return false;
    }
    if ((item.Style & WS_TABSTOP) == 0) continue;
    if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, control);
    if (firstTabStop == nullptr) firstTabStop = control;
    previousTabStop = control;
  }
  NameControls(client, *tmpl);
  TWindowBridge::Attach(this, window);

  // 5. The framework's initialisation: children attached, buffer copied in.
  if (EvInitDialog(HandleFromWidget(firstTabStop)) && firstTabStop != nullptr) {
    firstTabStop->setFocus(Qt::OtherFocusReason);
  }
  for (TWindow* child : GetChildren()) {
    if (child->GetHandle() == nullptr) {  // its Create has reported why
      delete window;
      Modal = false;
      return false;
    }
  }
  if (!modal && (tmpl->Style & WS_VISIBLE) != 0) window->show();
  return true;
}

int TDialog::Execute() {
  if (!MakeWindow(true)) return -1;
  auto* box = dynamic_cast<QDialog*>(WidgetFromHandle(GetHandle()));
  ModalResult = IDCANCEL;
  box->exec();
  Modal = false;
  TWindowBridge::Detach(this);
  delete box;
  return ModalResult;
}

void TDialog::Destroy(int retVal) {
  if (Modal) {
    ModalResult = retVal;
    if (auto* box = dynamic_cast<QDialog*>(WidgetFromHandle(GetHandle()))) box->done(retVal);
    return;
  }
  TWindow::Destroy(retVal);
}

// TWindow: its children, its transfer buffer and the end of its window.
#include "window.h"

#include <QWidget>

#include <algorithm>

#include "handles_p.h"
#include "windowbridge_p.h"

TWindow::TWindow(TWindow* parent, TModule* module) : Parent(nullptr), Module(module) {
  SetParent(parent);
}

TWindow::~TWindow() {
  TWindow::Destroy();
  // Each child leaves Children as it goes.
  while (!Children.empty()) delete Children.back();
  SetParent(nullptr);
}

void TWindow::SetParent(TWindow* newParent) {
  if (Parent != nullptr) {
    auto& siblings = Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  Parent = newParent;
  if (Parent != nullptr) Parent->Children.push_back(this);
}

TModule* TWindow::GetModule() const {
  return Module != nullptr ? Module : GetApplicationModule();
}

bool TWindow::Create() { return HWindow != nullptr; }

void TWindow::SetupWindow() {
  if (!CreateChildren()) return;
  if (TransferBuffer != nullptr) TransferData();
}

bool TWindow::CreateChildren() {
  for (TWindow* child : Children) {
    if (child->GetHandle() == nullptr && !child->Create()) return false;
  }
  return true;
}

void TWindow::TransferData() {
  auto* field = static_cast<char*>(TransferBuffer);
  for (TWindow* child : Children) field += child->Transfer(field);
}

UINT TWindow::Transfer(void*) { return 0; }

void TWindow::Destroy(int) {
  QWidget* widget = WidgetFromHandle(HWindow);
  TWindowBridge::Detach(this);
  // A command handler may be running inside this very widget tree (a button
  // of the dialog).
  if (widget != nullptr) DestroyWindowWidget(widget);
}

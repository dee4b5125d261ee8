// TApplication: start-up, the main window's lifetime and the message loop.
#include "application.h"

#include <QApplication>
#include <QWidget>

#include "controls_p.h"
#include "framewindow.h"
#include "framework.h"
#include "handles_p.h"
#include "winshell.h"

namespace {

// The main window's close is the end of the program: the frame never asks
// before it closes, and nothing it holds is kept.
class MainWindowClose : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) PostQuitMessage(0);
    return false;
  }
};

}  // namespace

TModule* Module = nullptr;

TApplication::TApplication(const char* name, TModule*& gModule)
    : TModule(name), nCmdShow(StartupCmdShow()), ModulePointer(gModule) {
  gModule = this;
  SetApplicationModule(this);
  SetCommandRouteEnd(this);
}

TApplication::~TApplication() {
  delete MainWindow;
  SetCommandRouteEnd(nullptr);
  SetApplicationModule(nullptr);
  if (ModulePointer == this) ModulePointer = nullptr;
}

void TApplication::InitMainWindow() { MainWindow = new TFrameWindow(nullptr, GetName()); }

int TApplication::Run() {
  InitMainWindow();
  if (MainWindow == nullptr) return 1;

  int status = 1;
  if (MainWindow->Create()) {
    MainWindowClose closeEndsRun;
    WidgetFromHandle(MainWindow->GetHandle())->installEventFilter(&closeEndsRun);
    ShowWindow(MainWindow->GetHandle(), nCmdShow);
    status = QApplication::exec();
  }
  delete MainWindow;
  MainWindow = nullptr;
  return status;
}

void TApplication::EnableBWCC(bool enable, UINT /*language*/) { EnableCustomControls(enable); }

bool TApplication::Find(TEventInfo& eventInfo, TEqualOperator equal) {
  return TEventHandler::Find(eventInfo, equal);
}

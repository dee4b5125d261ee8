// TApplication: start-up, the main window's lifetime and the message loop.
#include "application.h"

#include <QApplication>

#include "framewindow.h"
#include "framework.h"
#include "shell_p.h"
#include "winshell.h"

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
  EnsureWindowSystem();
  InstallSystemKeys();
  InitMainWindow();
  if (MainWindow == nullptr) return 1;

  int status = 1;
  SetMainFrame(MainWindow);
  if (MainWindow->Create()) {
    ShowWindow(MainWindow->GetHandle(), nCmdShow);
    status = QApplication::exec();
  }
  SetMainFrame(nullptr);
  delete MainWindow;
  MainWindow = nullptr;
  return status;
}

void TApplication::EnableBWCC(bool enable, UINT /*language*/) { EnableCustomControls(enable); }

bool TApplication::Find(TEventInfo& eventInfo, TEqualOperator equal) {
  return TEventHandler::Find(eventInfo, equal);
}

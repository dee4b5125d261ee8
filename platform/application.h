// TApplication: the application object, its main window and its message
// loop; OwlMain is the program's entry the start-up code calls.
#ifndef QUELBOR_PLATFORM_APPLICATION_H
#define QUELBOR_PLATFORM_APPLICATION_H

#include "eventhandler.h"
#include "module.h"

class TFrameWindow;

// The module the running application is; null until one is constructed.
extern TModule* Module;

// Defined by the program: builds the application object and runs it.
int OwlMain(int argc, char* argv[]);

class TApplication : public TModule, public TEventHandler {
 public:
  // Records name and makes this the module: gModule and the framework's
  // application module both point here until the destructor.
  TApplication(const char* name, TModule*& gModule);
  ~TApplication() override;

  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // InitMainWindow, then creates the main window, shows it with nCmdShow and
  // dispatches input until the main window closes; the main window object is
  // deleted then. Returns the exit status: 0 after a normal close, 1 when
  // there was no main window or it could not be made (already reported).
  virtual int Run();

  // Makes the custom-control classes available to the dialogs created
  // afterwards; language is the controls' language (0: the system's).
  void EnableBWCC(bool enable = true, UINT language = 0);

  TFrameWindow* GetMainWindow() const { return MainWindow; }

  bool Find(TEventInfo& eventInfo, TEqualOperator equal = nullptr) override;

  // How the main window is shown: SW_SHOWNORMAL, SW_SHOWMINIMIZED, ...; starts
  // as the start-up parameters say.
  int nCmdShow;

 protected:
  // Builds the main window object (no window yet) and sets MainWindow; the
  // base makes a plain frame captioned with the application's name.
  virtual void InitMainWindow();

  // Owned: deleted when the main window has closed.
  TFrameWindow* MainWindow = nullptr;

 private:
  TModule*& ModulePointer;
};

#endif

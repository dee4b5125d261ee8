// The application: the main frame around the analysis dialog, Help/About,
// and OwlMain.
#include "quelborap.h"

#include "framewindow.h"
#include "quelbor_version.h"
#include "quelborad.h"
#include "tmaindlg.h"

const TResponseTableEntry<quelborApp> quelborApp::ResponseTable[] = {
  // Command       Code  Handler
  {CM_HELPABOUT,   0,    &quelborApp::CmHelpAbout},
};

bool quelborApp::Find(TEventInfo& eventInfo, TEqualOperator equal) {
  return SearchResponseTable(ResponseTable, this, eventInfo, equal) ||
         TApplication::Find(eventInfo, equal);
}

quelborApp::quelborApp() : TApplication(QUELBOR_DISPLAY_NAME, ::Module) {}

quelborApp::~quelborApp() {}

// Objects only: no window exists until this returns, so the custom controls
// are on before the first dialog window is made.
void quelborApp::InitMainWindow() {
  TMainDlg* client = new TMainDlg(0, 1, 0);
  TFrameWindow* frame = new TFrameWindow(0, GetName(), client, true, 0);

  if (nCmdShow != SW_SHOWMINIMIZED)
    nCmdShow = SW_SHOWMAXIMIZED;

  frame->SetIcon(this, 1001);
  frame->AssignMenu(100);
  frame->Attr.AccelTable = 100;
  MainWindow = frame;
  EnableBWCC(1, 0);
}

void quelborApp::CmHelpAbout() {
  quelborAboutDlg about(GetMainWindow(), 22000, 0);
  about.Execute();
}

int OwlMain(int /*argc*/, char* /*argv*/[]) {
  quelborApp App;
  return App.Run();
}

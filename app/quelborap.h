// quelborApp: the application object of The Tavrel.
#ifndef QUELBOR_APP_QUELBORAP_H
#define QUELBOR_APP_QUELBORAP_H

#include "application.h"
#include "quelborids.h"

// Builds the framed main window and dispatches command events to handlers through a response
// table.
class quelborApp : public TApplication {
 public:
  quelborApp();
  ~quelborApp() override;

  // Searches this class's table first; TApplication's search runs only when nothing here matches.
  bool Find(TEventInfo& eventInfo, TEqualOperator equal = nullptr) override;

 protected:
  // Any nCmdShow other than SW_SHOWMINIMIZED becomes SW_SHOWMAXIMIZED.
  void InitMainWindow() override;

  void CmHelpAbout();

 private:
  static const TResponseTableEntry<quelborApp> ResponseTable[];
};

#endif

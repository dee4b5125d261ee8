// Response-table dispatch.
#include "eventhandler.h"

bool TEventHandler::Find(TEventInfo&, TEqualOperator) { return false; }

void TEventHandler::Dispatch(const TEventInfo& eventInfo) {
  // Invoke is the lambda SearchResponseTable stored, which casts the row back to its class's type;
  // without a match it stays null.
  if (eventInfo.Invoke != nullptr) eventInfo.Invoke(eventInfo.Object, eventInfo.Entry);
}

bool TEventHandler::HandleCommand(UINT id, UINT notifyCode) {
  TEventInfo eventInfo(id, notifyCode);
  if (!Find(eventInfo)) return false;
  Dispatch(eventInfo);
  return true;
}


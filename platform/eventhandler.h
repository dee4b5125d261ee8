// Response tables: const arrays of rows mapping a command id to a handler,
// searched by each class's Find, which falls back to its base class's Find.
#ifndef QUELBOR_PLATFORM_EVENTHANDLER_H
#define QUELBOR_PLATFORM_EVENTHANDLER_H

#include <cstddef>

#include "windefs.h"

class TEventHandler;

// One command looking for its handler. Find fills in the target and the row.
struct TEventInfo {
  explicit TEventInfo(UINT id, UINT notifyCode = 0) : Id(id), NotifyCode(notifyCode) {}

  const UINT Id;
  const UINT NotifyCode;
  TEventHandler* Object = nullptr;  // the handler's object, set by a match
  const void* Entry = nullptr;      // the matching row
  void (*Invoke)(TEventHandler* object, const void* entry) = nullptr;
};

// A comparison a Find may use instead of "same id and notification code".
typedef bool (*TEqualOperator)(const TEventInfo& eventInfo, UINT id, UINT notifyCode);

// One row of a class's table; T is the class whose member Handler is.
template <class T>
struct TResponseTableEntry {
  UINT Id;
  UINT NotifyCode;
  void (T::*Handler)();
};

class TEventHandler {
 public:
  virtual ~TEventHandler() = default;

  // The lookup: true when this class or a base has a row for the command;
  // the base here has none.
  virtual bool Find(TEventInfo& eventInfo, TEqualOperator equal = nullptr);

  // Calls the handler a successful Find recorded.
  static void Dispatch(const TEventInfo& eventInfo);

  // Find, then Dispatch; true when a handler ran.
  bool HandleCommand(UINT id, UINT notifyCode = 0);
};

// The loop a Find runs over its own rows, recording self as the target:
//   bool TMyDlg::Find(TEventInfo& e, TEqualOperator eq) {
//     return SearchResponseTable(ResponseTable, this, e, eq) || TDialog::Find(e, eq);
//   }
template <class T, std::size_t N>
bool SearchResponseTable(const TResponseTableEntry<T> (&table)[N], T* self,
                         TEventInfo& eventInfo, TEqualOperator equal) {
  for (const TResponseTableEntry<T>& entry : table) {
    const bool match = equal != nullptr
        ? equal(eventInfo, entry.Id, entry.NotifyCode)
        : entry.Id == eventInfo.Id && entry.NotifyCode == eventInfo.NotifyCode;
    if (!match) continue;
    eventInfo.Object = self;
    eventInfo.Entry = &entry;
    eventInfo.Invoke = [](TEventHandler* object, const void* row) {
      const auto* typed = static_cast<const TResponseTableEntry<T>*>(row);
      (static_cast<T*>(object)->*typed->Handler)();
    };
    return true;
  }
  return false;
}

#endif

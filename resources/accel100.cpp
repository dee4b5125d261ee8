// Accelerator table 100: the framework's edit keys and find-next.
#include "commands.h"
#include "resource.h"

// Binds six key chords to edit commands, closed by the row that carries FLASTACC; a row added
// after it must take the flag over.
static const ACCEL AccelTable100Entries[] = {
  // Flags                          Key        Command
  {FVIRTKEY | FSHIFT,               VK_DELETE, CM_EDITCUT},
  {FVIRTKEY | FCONTROL,             VK_INSERT, CM_EDITCOPY},
  {FVIRTKEY | FSHIFT,               VK_INSERT, CM_EDITPASTE},
  {FVIRTKEY | FCONTROL,             VK_DELETE, CM_EDITCLEAR},
  {FVIRTKEY | FALT,                 VK_BACK,   CM_EDITUNDO},
  {FVIRTKEY | FLASTACC,             VK_F3,     CM_EDITFINDNEXT},
};

// A const object is internal by default; this declaration gives the table external linkage.
extern const ACCELTABLE AccelTable100;
const ACCELTABLE AccelTable100 = {
  100, AccelTable100Entries, sizeof AccelTable100Entries / sizeof AccelTable100Entries[0],
};

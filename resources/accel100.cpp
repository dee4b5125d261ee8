// Accelerator table 100: the framework's edit keys and find-next.
#include "resource.h"

static const ACCEL AccelTable100Entries[] = {
  // Flags                          Key        Command
  {FVIRTKEY | FSHIFT,               VK_DELETE, 24322},  // cut
  {FVIRTKEY | FCONTROL,             VK_INSERT, 24323},  // copy
  {FVIRTKEY | FSHIFT,               VK_INSERT, 24324},  // paste
  {FVIRTKEY | FCONTROL,             VK_DELETE, 24326},  // clear
  {FVIRTKEY | FALT,                 VK_BACK,   24321},  // undo
  {FVIRTKEY | FLASTACC,             VK_F3,     24353},  // find next
};

extern const ACCELTABLE AccelTable100;
const ACCELTABLE AccelTable100 = {
  100, AccelTable100Entries, sizeof AccelTable100Entries / sizeof AccelTable100Entries[0],
};

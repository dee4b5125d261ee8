// The framework's standard command ids, which resource scripts name in their
// menus and accelerator tables and the framework's classes answer.
#ifndef QUELBOR_PLATFORM_RESOURCEDATA_COMMANDS_H
#define QUELBOR_PLATFORM_RESOURCEDATA_COMMANDS_H

#include "windefs.h"

// File/Exit.
const UINT CM_EXIT = 24310;

// The edit commands, which the frame carries out on the focused edit
// control. Find-next has no handler here.
const UINT CM_EDITUNDO     = 24321;
const UINT CM_EDITCUT      = 24322;
const UINT CM_EDITCOPY     = 24323;
const UINT CM_EDITPASTE    = 24324;
const UINT CM_EDITCLEAR    = 24326;
const UINT CM_EDITFINDNEXT = 24353;

#endif

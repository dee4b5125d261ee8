// Menu 100: the main frame's menu bar, File and Help with one item each.
#include "commands.h"
#include "quelborids.h"
#include "resource.h"

// A popup is followed by its items; MF_END closes a popup's items and, on a
// popup, the bar.
static const MENUITEM Menu100Items[] = {
  // Flags              Id             Text
  {MF_POPUP,            0,             "&File"},
  {MF_END,              CM_EXIT,       "E&xit\tAlt+F4"},
  {MF_POPUP | MF_END,   0,             "&Help"},
  {MF_END,              CM_HELPABOUT,  "&About..."},
};

extern const MENUTEMPLATE Menu100;
const MENUTEMPLATE Menu100 = {
  100, Menu100Items, sizeof Menu100Items / sizeof Menu100Items[0],
};

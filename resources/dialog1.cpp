// Dialog template 1: the analysis dialog, the main window's client.
#include "quelborids.h"
#include "resource.h"

namespace {

// Describes the dialog as constant data: a style word for each kind of control, a table of items
// that uses these styles, and a template that points at the table and carries its length. Inputs
// and results come first in the table, then the two buttons, then headings, labels and frames,
// with the verdict last. Labels carry 0xFFFF instead of an id of their own and belong to an edit
// by position, so an edit and its label must move together.
const DWORD kInput   = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;            // 0x50810000
// Without WS_TABSTOP the Tab key passes over a computed field, and ES_READONLY keeps the user from
// typing in it.
const DWORD kResult  = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY;           // 0x50800800
const DWORD kVerdict = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | ES_CENTER;  // 0x50800801
// BS_DEFPUSHBUTTON makes Enter press this button; one item of the table uses it.
const DWORD kDefault = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;     // 0x50010001
const DWORD kButton  = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;        // 0x50010000
const DWORD kHeading = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP | SS_CENTER;  // 0x50820001
const DWORD kLabel   = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_RIGHT;               // 0x50020002
// The frames' texts are empty; the accessibility test expects each to be named by the heading that
// lies inside it.
const DWORD kGroup   = WS_CHILD | WS_VISIBLE | BSS_CAPTION | BSS_GROUP;           // 0x50008001

// Row order is the order of the child controls, which the accessibility test relies on: Calculate
// is child 15, counted from 0, after fifteen edits. Edits follow the screen, not their id values,
// so IDC_STUDENT (109) stands before IDC_CHILD (108) and IDC_OTHER (107). A label shares its
// edit's Y and ends short of it: VISA's runs from 19 to 19 + 55 = 74, and its edit starts at 89.
const DLGITEM kItems[] = {
  // Class        Id              X    Y    Cx   Cy   Style     Text  (name where no label precedes)
  { "EDIT",       IDC_VISA,       89,  30,  50,  10,  kInput,   "" },
  { "EDIT",       IDC_MASTERCARD, 89,  45,  50,  10,  kInput,   "" },
  { "EDIT",       IDC_CAR,        89,  60,  50,  10,  kInput,   "" },
  { "EDIT",       IDC_STORECR1,   89,  75,  50,  10,  kInput,   "" },
  { "EDIT",       IDC_STORECR2,   89,  90,  50,  10,  kInput,   "" },
  { "EDIT",       IDC_STORECR3,   89,  105, 50,  10,  kInput,   "" },
  { "EDIT",       IDC_STUDENT,    89,  120, 50,  10,  kInput,   "" },
  { "EDIT",       IDC_CHILD,      89,  135, 50,  10,  kInput,   "" },
  { "EDIT",       IDC_OTHER,      89,  150, 50,  10,  kInput,   "" },
  { "EDIT",       IDC_TOTAL,      89,  165, 50,  10,  kResult,  "" },
  { "EDIT",       IDC_PRINCIPLE,  225, 30,  60,  10,  kInput,   "" },
  { "EDIT",       IDC_INTEREST,   225, 45,  60,  10,  kInput,   "" },
  { "EDIT",       IDC_TERM,       225, 60,  60,  10,  kInput,   "" },
  { "EDIT",       IDC_PAYMENT,    225, 75,  60,  10,  kResult,  "" },
  { "EDIT",       IDC_INCOME,     225, 120, 60,  10,  kInput,   "" },
  { "BUTTON",     CM_CALCULATE,   175, 170, 50,  14,  kDefault, "&Calculate" },
  { "BUTTON",     CM_CLEAR,       240, 170, 50,  14,  kButton,  "C&lear" },
  { "BorStatic",  0xFFFF,         29,  10,  105, 10,  kHeading, "Minimum Payment Due Monthly" },
  { "BorStatic",  0xFFFF,         19,  30,  55,  8,   kLabel,   "VISA:  " },
  { "BorStatic",  0xFFFF,         19,  45,  55,  8,   kLabel,   "MASTERCARD:  " },
  { "BorStatic",  0xFFFF,         19,  60,  55,  8,   kLabel,   "CAR PAYMENT:  " },
  { "BorStatic",  0xFFFF,         19,  75,  55,  8,   kLabel,   "STORE CREDIT:  " },
  { "BorStatic",  0xFFFF,         19,  90,  55,  8,   kLabel,   "STORE CREDIT:  " },
  { "BorStatic",  0xFFFF,         19,  105, 55,  8,   kLabel,   "STORE CREDIT:  " },
  { "BorStatic",  0xFFFF,         19,  120, 55,  8,   kLabel,   "STUDENT LOANS:  " },
  { "BorStatic",  0xFFFF,         19,  135, 55,  8,   kLabel,   "CHILD CARE:    " },
  { "BorStatic",  0xFFFF,         19,  150, 55,  8,   kLabel,   "OTHER:  " },
  { "BorShade",   0xFFFF,         12,  5,   142, 178, kGroup,   "" },
  { "BorStatic",  0xFFFF,         182, 10,  90,  10,  kHeading, "Estimated Monthly Payment" },
  { "BorStatic",  0xFFFF,         170, 30,  50,  10,  kLabel,   "Principle:  " },
  { "BorStatic",  0xFFFF,         170, 45,  50,  10,  kLabel,   "Interest:  " },
  { "BorStatic",  0xFFFF,         170, 60,  50,  10,  kLabel,   "Term:  " },
  { "BorStatic",  0xFFFF,         170, 75,  50,  10,  kLabel,   "Payment:  " },
  { "BorShade",   0xFFFF,         165, 5,   133, 92,  kGroup,   "" },
  { "BorStatic",  0xFFFF,         19,  165, 55,  8,   kLabel,   "Total:  " },
  { "BorStatic",  0xFFFF,         174, 106, 116, 10,  kHeading, "Estimated Pretaxed Monthly Income" },
  { "BorStatic",  0xFFFF,         170, 120, 50,  10,  kLabel,   "Income:  " },
  { "BorShade",   0xFFFF,         165, 102, 133, 35,  kGroup,   "" },
  { "EDIT",       IDC_SOLUTION,   167, 142, 130, 25,  kVerdict, "", "Verdict" },
};

}  // namespace

// extern with an initializer gives this const object external linkage, while the item table stays
// private to the file.
extern const DLGTEMPLATE Dialog1 = {
  // Id  Style                                          X  Y   Cx   Cy
  1,     WS_CHILD | WS_VISIBLE | WS_CAPTION | DS_SETFONT, 5, 36, 303, 192,
  // Class   Caption           Points  Face
  "bordlg",  "The Tavrel 1.0", 8,      "Arial",
  kItems,    sizeof kItems / sizeof kItems[0],
};

// Dialog template 22000: the About box.
#include "resource.h"

#include "quelbor_version.h"

// In the American Standard Version's words, which keep the verse to four
// lines of the box; the reference line opens with 35 spaces so that it sits
// under the verse's end.
#define VERSE                                                               \
  "\"For God so loved the world, that he gave his only begotten Son, that " \
  "whosoever believeth on him should not perish, but have eternal life.\"" \
  "\n                                   John 3:16"

namespace {

const DWORD kTitle   = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP | SS_CENTER;  // 0x50820001
const DWORD kLine    = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;              // 0x50020001
const DWORD kVerse   = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;                // 0x50020000
const DWORD kOk      = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;        // 0x50010000
const DWORD kFrame   = WS_CHILD | WS_VISIBLE | BSS_CAPTION | BSS_GROUP;           // 0x50008001
const DWORD kRaised  = WS_CHILD | WS_VISIBLE | BSS_CAPTION | BSS_RGROUP;          // 0x50008006
const DWORD kSunken  = WS_CHILD | WS_VISIBLE | WS_GROUP | BSS_GROUP;              // 0x50020001

const DLGITEM kItems[] = {
  // Class       Id      X    Y    Cx   Cy   Style    Text
  { "BorStatic", 0xFFFF, 44,  10,  110, 10,  kTitle,  "Tavrel " QUELBOR_VERSION_TEXT },
  { "BorStatic", 0xFFFF, 44,  25,  110, 10,  kLine,   "Written by:" },
  { "BorStatic", 0xFFFF, 44,  40,  110, 10,  kLine,   QUELBOR_COMPANY_NAME },
  { "BorStatic", 0xFFFF, 32,  55,  135, 18,  kLine,   QUELBOR_COMPANY_ADDRESS "\n" QUELBOR_COMPANY_TELEPHONE },
  { "BorShade",  0xFFFF, 16,  7,   167, 72,  kFrame,  "" },
  { "BorBtn",    IDOK,   16,  125, 37,  25,  kOk,     "Button" },
  { "BorStatic", 0xFFFF, 39,  86,  120, 10,  kLine,   "\"" QUELBOR_SLOGAN "\"" },
  { "STATIC",    0xFFFF, 70,  108, 117, 45,  kVerse,  VERSE },
  { "BorShade",  0xFFFF, 38,  83,  123, 16,  kRaised, "" },
  { "BorShade",  0xFFFF, 69,  107, 120, 48,  kSunken, "" },
};

}  // namespace

extern const DLGTEMPLATE Dialog22000 = {
  // Id    Style                                                             X   Y   Cx   Cy
  22000,   WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,  29, 18, 199, 163,  // 0x80C800C0
  // Class   Caption                         Points  Face
  "bordlg",  "About " QUELBOR_DISPLAY_NAME,  8,      "MS Sans Serif",
  kItems,    sizeof kItems / sizeof kItems[0],
};

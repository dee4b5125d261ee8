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

static const DLGITEM Dialog22000Items[] = {
  // Class       Id      X    Y    Cx   Cy   Style         Text
  {"BorStatic",  0xFFFF, 44,  10,  110, 10,  0x50820001UL, "Tavrel " QUELBOR_VERSION_TEXT},
  {"BorStatic",  0xFFFF, 44,  25,  110, 10,  0x50020001UL, "Written by:"},
  {"BorStatic",  0xFFFF, 44,  40,  110, 10,  0x50020001UL, QUELBOR_COMPANY_NAME},
  {"BorStatic",  0xFFFF, 32,  55,  135, 18,  0x50020001UL, QUELBOR_COMPANY_ADDRESS "\n" QUELBOR_COMPANY_TELEPHONE},
  {"BorShade",   0xFFFF, 16,  7,   167, 72,  0x50008001UL, ""},
  {"BorBtn",     IDOK,   16,  125, 37,  25,  0x50010000UL, "Button"},
  {"BorStatic",  0xFFFF, 39,  86,  120, 10,  0x50020001UL, "\"" QUELBOR_SLOGAN "\""},
  {"STATIC",     0xFFFF, 70,  108, 117, 45,  0x50020000UL, VERSE},
  {"BorShade",   0xFFFF, 38,  83,  123, 16,  0x50008006UL, ""},
  {"BorShade",   0xFFFF, 69,  107, 120, 48,  0x50020001UL, ""},
};

extern const DLGTEMPLATE Dialog22000;
const DLGTEMPLATE Dialog22000 = {
  22000,
  0x80C800C0UL,  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  29, 18, 199, 163,
  "bordlg",
  "About " QUELBOR_DISPLAY_NAME,
  8, "MS Sans Serif",
  Dialog22000Items, sizeof Dialog22000Items / sizeof Dialog22000Items[0],
};

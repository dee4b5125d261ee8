// Which control of a dialog template labels an edit control, and the name a
// label's text gives: the desktop's accessibility layer and the page's form
// follow this one rule.
#ifndef QUELBOR_PLATFORM_RESOURCEDATA_LABELRULE_H
#define QUELBOR_PLATFORM_RESOURCEDATA_LABELRULE_H

#include <string>

#include "resource.h"

// The index of the item that labels item `edit` of `dialog`: the nearest item
// wholly to its left whose height spans the edit's middle (Y + Cy / 2), when
// that is a static (STATIC, BorStatic) whose LabelName is not empty. Group
// frames (BorShade) are seen through. -1 if there is none.
int LabelItemOf(const DLGTEMPLATE& dialog, int edit);

// A control text without its mnemonic: a single '&' goes, "&&" is a literal
// ampersand ("R&&D" -> "R&D", "&Amount" -> "Amount").
std::string StripMnemonic(const char* text);

// A label's text as a name: the mnemonic, the blanks around it and one
// trailing colon go ("STORE CREDIT:  " -> "STORE CREDIT").
std::string LabelName(const char* text);

#endif

// The label rule on template items, without a toolkit: which item names an
// edit, and the name a label's text gives.
#include "labelrule.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(LabelName, DropsMnemonicBlanksAndOneColon) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {
    {"STORE CREDIT:  ", "STORE CREDIT"},
    {"&Amount:  ", "Amount"},
    {"R&&D", "R&D"},           // "&&" is an ampersand
    {"Rate::", "Rate:"},       // one colon goes
    {"  Term : ", "Term"},     // blanks on both sides of the colon
    {"\xA0Income:\t", "Income"},  // Latin-1's no-break space and a tab are blanks
    {"Trailing&", "Trailing"},  // a lone '&' at the end marks nothing
    {":", ""},
    {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LabelName(c.text), c.name);
  }
  EXPECT_EQ(StripMnemonic(nullptr), "");
}

const DWORD kInput = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
const DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_RIGHT;
const DWORD kFrame = WS_CHILD | WS_VISIBLE | BSS_GROUP;
const DLGITEM kItems[] = {
  // Class       Id      X    Y   Cx   Cy  Style   Text
  { "EDIT",      201,    60,  10, 40,  10, kInput, "" },        // 0
  { "EDIT",      202,    160, 10, 40,  10, kInput, "" },        // 1
  { "EDIT",      203,    60,  30, 40,  10, kInput, "" },        // 2
  { "EDIT",      204,    60,  50, 40,  10, kInput, "" },        // 3
  { "EDIT",      205,    60,  70, 40,  10, kInput, "" },        // 4
  { "EDIT",      206,    60,  90, 40,  10, kInput, "" },        // 5
  { "STATIC",    0xFFFF, 5,   10, 50,  8,  kLabel, "Amount:" }, // 6
  { "BorStatic", 0xFFFF, 110, 10, 45,  8,  kLabel, "Rate:" },   // 7
  { "BorShade",  0xFFFF, 0,   0,  58,  100, kFrame, "" },       // 8: seen through
  { "STATIC",    0xFFFF, 5,   30, 56,  8,  kLabel, "Overlaps" },// 9: not wholly left of 203
  { "STATIC",    0xFFFF, 5,   50, 50,  8,  kLabel, "  :  " },   // 10: no name
  { "BUTTON",    301,    5,   70, 50,  10, kInput, "Go" },      // 11: not a static
  { "STATIC",    0xFFFF, 5,   86, 50,  8,  kLabel, "Above" },   // 12: ends above 206's middle (95)
};
const DLGTEMPLATE kDialog = {
  50, WS_CHILD | WS_VISIBLE, 0, 0, 220, 110, nullptr, "Rule", 8, "Arial",
  kItems, static_cast<int>(std::size(kItems)),
};

TEST(LabelItemOf, IsTheNearestStaticWhollyLeftOnTheEditsLine) {
  struct Case {
    int edit;
    int label;
  };
  const Case cases[] = {
    {0, 6},   // the only static on its line
    {1, 7},   // the nearest to its left, past another edit and its label
    {2, -1},  // the static reaches into the edit
    {3, -1},  // the nearest is a static without a name
    {4, -1},  // the nearest is a button
    {5, -1},  // a static above its line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    EXPECT_EQ(LabelItemOf(kDialog, c.edit), c.label);
  }
}

}  // namespace

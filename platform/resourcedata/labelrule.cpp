// The label rule on template items, in dialog units.
#include "labelrule.h"

#include <cstring>

namespace {

// Finds an edit's label by position, then turns its text into a name. LabelItemOf picks the
// nearest item on the edit's row and rejects it if LabelName finds no name there. LabelName works
// on what StripMnemonic leaves.
bool IsClass(const DLGITEM& item, const char* className) { return std::strcmp(item.ClassName, className) == 0; }

bool IsStatic(const DLGITEM& item) { return IsClass(item, "STATIC") || IsClass(item, "BorStatic"); }

// White space as the window text's Latin-1 alphabet has it: tab to carriage
// return, the blank, NEL and the no-break space.
bool IsBlank(char c) {
  // Plain char may be signed, which would make 0x85 and 0xA0 negative and miss both tests.
  const auto code = static_cast<unsigned char>(c);
  return (code >= 0x09 && code <= 0x0D) || code == 0x20 || code == 0x85 || code == 0xA0;
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

int LabelItemOf(const DLGTEMPLATE& dialog, int edit) {
  const DLGITEM& place = dialog.Items[edit];
  const int middle = place.Y + place.Cy / 2;
  int before = -1;
  for (int i = 0; i < dialog.ItemCount; ++i) {
    const DLGITEM& item = dialog.Items[i];
    if (i == edit || IsClass(item, "BorShade") || item.X + item.Cx > place.X) continue;
    if (middle < item.Y || middle >= item.Y + item.Cy) continue;
    if (before < 0 || item.X + item.Cx > dialog.Items[before].X + dialog.Items[before].Cx) before = i;
  }
  // Tested after the search, so a nearer button hides a static farther left.
  if (before < 0 || !IsStatic(dialog.Items[before]) || LabelName(dialog.Items[before].Text).empty()) return -1;
  return before;
}

std::string StripMnemonic(const char* text) {
  std::string stripped;
  if (text == nullptr) return stripped;
  for (const char* p = text; *p != '\0'; ++p) {
    // The increment drops the '&' and keeps what follows; a lone final '&' must break before the
    // loop steps past the terminator.
    if (*p == '&' && *++p == '\0') break;
    stripped += *p;
  }
  return stripped;
}

std::string LabelName(const char* text) {
  std::string name = Trimmed(StripMnemonic(text));
  if (!name.empty() && name.back() == ':') name.pop_back();
  // Trimming again turns "Total :" into "Total".
  return Trimmed(name);
}

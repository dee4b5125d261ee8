// Writes the page's index.html: the template with the form of dialog
// template 1 in place of its marker line, every control at its rectangle in
// dialog units, each edit control under the id of the field it holds, as
// the dialog's frames group them and its columns stand side by side; the
// edit limit and the statics' condense go with it as data.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fields.h"
#include "labelrule.h"
#include "quelborids.h"
#include "resource.h"
#include "staticfit.h"

// Main reads the page template into memory, has Form build the markup in a string, swaps that
// string for the marker line and writes the result. Form works from Dialog1 alone: it first
// gathers the group frames into columns, then hands each column's frames and loose controls to the
// writers, which turn positions into offsets from the enclosing box. A control the form can't
// express makes a writer print a message and return false, and that false travels up to main,
// which stops before the output file is opened.
static_assert(std::size(kFieldControlIds) == quelbor::kFieldCount, "one edit control a field");

extern const DLGTEMPLATE Dialog1;

namespace {

// Main looks for this text byte for byte, so the template's marker and this string have to change
// together.
const char kMarker[] = "<!-- the form of dialog template 1 -->";

// A box in dialog units. Contains looks only at an item's top left corner, and the right and
// bottom edges are outside: with x 10 and w 60, an item at 69 is in and one at 70 is out. A frame
// of nonzero size therefore contains itself, which is why callers filter out groups.
struct Rect {
  int x, y, w, h;
  bool Contains(const DLGITEM& item) const {
    return item.X >= x && item.Y >= y && item.X < x + w && item.Y < y + h;
  }
};

bool Is(const DLGITEM& item, const char* className) { return std::string(item.ClassName) == className; }
bool IsGroup(const DLGITEM& item) { return Is(item, "BorShade") && (item.Style & BSS_GROUP) != 0; }
// The border style alone separates a heading, which becomes a legend, from a label, which is
// written with its edit control.
bool IsHeading(const DLGITEM& item) { return Is(item, "BorStatic") && (item.Style & WS_BORDER) != 0; }
bool IsLabel(const DLGITEM& item) { return Is(item, "BorStatic") && (item.Style & WS_BORDER) == 0; }
bool IsEdit(const DLGITEM& item) { return Is(item, "EDIT"); }
bool IsButton(const DLGITEM& item) { return Is(item, "BUTTON"); }
Rect RectOf(const DLGITEM& item) { return {item.X, item.Y, item.Cx, item.Cy}; }

// Makes text fit for both element content and double-quoted attributes. It goes through the input
// once, so an ampersand it has just written isn't escaped again: "A&B" gives "A&amp;B".
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// The rectangle relative to the container's origin, for page.css.
std::string Place(const Rect& r, const Rect& in) {
  return "style=\"--x:" + std::to_string(r.x - in.x) + ";--y:" + std::to_string(r.y - in.y) +
         ";--w:" + std::to_string(r.w) + ";--h:" + std::to_string(r.h) + "\"";
}

// The field of an edit control, by its id.
const quelbor::FieldFacts* FieldOf(const DLGITEM& edit) {
  // The two tables run in parallel, so the index of the matching control id is also the index of
  // the field. The assertion above keeps this loop inside both.
  for (int field = 0; field < quelbor::kFieldCount; ++field) {
    if (kFieldControlIds[field] == edit.Id) return &quelbor::kFields[field];
  }
  return nullptr;
}

// Builds the form for one output stream. Write has to come first, since it sets the stream that
// Line and all the writers use.
class Form {
 public:
  bool Write(std::ostream& out) {
    out_ = &out;
    // Columns: groups side by side, with whatever lies below them.
    std::vector<Rect> columns;
    for (int i = 0; i < Dialog1.ItemCount; ++i) {
      const DLGITEM& item = Dialog1.Items[i];
      if (!IsGroup(item)) continue;
      bool joined = false;
      for (Rect& column : columns) {
        // Two spans overlap only if each starts before the other ends. A frame at x 10, 60 wide,
        // and one at x 70 merely touch, so they make two columns; one at x 20 below the first
        // joins it.
        if (item.X < column.x + column.w && column.x < item.X + item.Cx) {
          Grow(column, RectOf(item));
          joined = true;
        }
      }
      if (!joined) columns.push_back(RectOf(item));
    }
    // Holds one list per column under the same index, so it can be sized only once the pass over
    // the groups has settled the columns.
    std::vector<std::vector<const DLGITEM*>> loose(columns.size());
    for (int i = 0; i < Dialog1.ItemCount; ++i) {
      const DLGITEM& item = Dialog1.Items[i];
      if (IsGroup(item) || InGroup(item)) continue;
      if (IsLabel(item)) continue;  // written before its edit control
      // The left edge decides the column, and the break keeps a control from being written twice.
      // Growing the column makes its box reach down around the control.
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (item.X >= columns[c].x && item.X < columns[c].x + columns[c].w) {
          Grow(columns[c], RectOf(item));
          loose[c].push_back(&item);
          break;
        }
      }
    }
    const Rect dialog = {0, 0, Dialog1.Cx, Dialog1.Cy};
    Line(1, "<form class=\"dialog\" id=\"dialog\" aria-labelledby=\"caption\" autocomplete=\"off\" novalidate "
            "data-condense-percent=\"" + std::to_string(kCondensePercent) + "\" "
            "style=\"--dw:" + std::to_string(dialog.w) + ";--dh:" + std::to_string(dialog.h) + "\">");
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const Rect& column = columns[c];
      Line(2, "<div class=\"column\" " + Place(column, dialog) + ">");
      // Frames go out before the loose controls, each in template order. The browser's Tab key
      // follows this order within the column.
      for (int i = 0; i < Dialog1.ItemCount; ++i) {
        const DLGITEM& group = Dialog1.Items[i];
        if (IsGroup(group) && column.Contains(group) && !WriteGroup(group, column)) return false;
      }
      for (const DLGITEM* item : loose[c]) {
        if (!WriteControl(*item, column, 3)) return false;
      }
      Line(2, "</div>");
    }
    Line(1, "</form>");
    return true;
  }

 private:
  // The far edges are worked out before x and y move, because they depend on the old values.
  // Growing {10, 10, 50, 40} by {20, 60, 60, 20} gives right 80 and bottom 80, so {10, 10, 70,
  // 70}.
  static void Grow(Rect& r, const Rect& by) {
    const int right = std::max(r.x + r.w, by.x + by.w), bottom = std::max(r.y + r.h, by.y + by.h);
    r.x = std::min(r.x, by.x);
    r.y = std::min(r.y, by.y);
    r.w = right - r.x;
    r.h = bottom - r.y;
  }

  static bool InGroup(const DLGITEM& item) {
    for (int i = 0; i < Dialog1.ItemCount; ++i) {
      if (IsGroup(Dialog1.Items[i]) && RectOf(Dialog1.Items[i]).Contains(item)) return true;
    }
    return false;
  }

  void Line(std::size_t indent, const std::string& text) { *out_ << std::string(2 * indent, ' ') << text << '\n'; }

  bool WriteGroup(const DLGITEM& group, const Rect& column) {
    const Rect frame = RectOf(group);
    Line(3, "<fieldset class=\"group\" " + Place(frame, column) + ">");
    // The heading first, where it captions the frame.
    for (int i = 0; i < Dialog1.ItemCount; ++i) {
      const DLGITEM& item = Dialog1.Items[i];
      if (frame.Contains(item) && IsHeading(item)) {
        Line(4, "<legend " + Place(RectOf(item), frame) + "><span>" + Escaped(item.Text) + "</span></legend>");
      }
    }
    for (int i = 0; i < Dialog1.ItemCount; ++i) {
      const DLGITEM& item = Dialog1.Items[i];
      // Labels are left to WriteEdit and headings are already out. The frame itself also passes
      // Contains and would be refused by WriteControl.
      if (!frame.Contains(item) || IsGroup(item) || IsLabel(item) || IsHeading(item)) continue;
      if (!WriteControl(item, frame, 4)) return false;
    }
    Line(3, "</fieldset>");
    return true;
  }

  bool WriteControl(const DLGITEM& item, const Rect& in, std::size_t indent) {
    if (IsEdit(item)) return WriteEdit(item, in, indent);
    if (IsButton(item)) return WriteButton(item, in, indent);
    // Stopping here keeps a control of another class from silently dropping out of the page.
    std::fprintf(stderr, "formexport: no form element for control %d of class %s\n", item.Id, item.ClassName);
    return false;
  }

  bool WriteEdit(const DLGITEM& edit, const Rect& in, std::size_t indent) {
    const quelbor::FieldFacts* field = FieldOf(edit);
    if (field == nullptr) {
      std::fprintf(stderr, "formexport: edit control %d holds no field\n", edit.Id);
      return false;
    }
    const std::string id = field->key;
    std::string line;
    // The pointer difference gives the item's index, so edit must refer to an element of
    // Dialog1.Items and not to a copy.
    const int labelIndex = LabelItemOf(Dialog1, static_cast<int>(&edit - Dialog1.Items));
    const DLGITEM* label = labelIndex >= 0 ? &Dialog1.Items[labelIndex] : nullptr;
    if (label != nullptr) {
      line += "<label for=\"" + id + "\" " + Place(RectOf(*label), in) + ">" + Escaped(label->Text) + "</label>";
    }
    const bool readOnly = (edit.Style & ES_READONLY) != 0;
    // The dialog's style and the field table must agree: an input has to be editable and a result
    // read-only, since this choice also picks between the input and output elements.
    if (readOnly != !field->input) {
      std::fprintf(stderr, "formexport: edit control %d is %s, its field %s\n", edit.Id,
                   readOnly ? "read-only" : "typed into", field->input ? "an input" : "a result");
      return false;
    }
    std::string attributes = "id=\"" + id + "\" " + Place(RectOf(edit), in);
    if ((edit.Style & ES_CENTER) != 0) attributes = "class=\"verdict\" " + attributes;
    if (edit.AccessibleName != nullptr) attributes += " aria-label=\"" + Escaped(edit.AccessibleName) + "\"";
    // The dialog's edits hold one character less than their text length,
    // which keeps room for the terminating zero.
    if (!readOnly) attributes += " maxlength=\"" + std::to_string(quelbor::kFieldTextLength - 1) + "\"";
    // A phone offers its number keypad, with the decimal point, for every field.
    if (!readOnly) attributes += " inputmode=\"decimal\"";
    line += readOnly ? "<output " + attributes + "></output>" : "<input " + attributes + ">";
    Line(indent, line);
    return true;
  }

  bool WriteButton(const DLGITEM& button, const Rect& in, std::size_t indent) {
    // The letter after '&' is the mnemonic; the name without it is the id.
    std::string id, text, key;
    // Builds caption, id and key in one pass. "&Save" gives the caption "<u>S</u>ave", the id
    // "save" and the key "s". An ampersand at the very end marks no letter and is kept as text.
    for (const char* p = button.Text; *p != '\0'; ++p) {
      if (*p == '&' && p[1] != '\0') {
        ++p;
        key = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
        text += "<u>" + Escaped(std::string(1, *p)) + "</u>";
      } else {
        text += Escaped(std::string(1, *p));
      }
      id += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    const bool isDefault = (button.Style & BS_DEFPUSHBUTTON) != 0;
    // As the submit button, the default button is the one a browser presses on Enter in a field.
    std::string line = "<button type=\"" + std::string(isDefault ? "submit" : "button") + "\" id=\"" + id + "\" " +
                       Place(RectOf(button), in);
    if (!key.empty()) {
      std::string upper = key;
      upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
      line += " accesskey=\"" + key + "\" aria-keyshortcuts=\"Alt+" + upper + "\"";
    }
    Line(indent, line + ">" + text + "</button>");
    return true;
  }

  std::ostream* out_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream page;
  page << in.rdbuf();
  // Tests the file stream, which fails if the file can't be opened. An empty template gets past
  // this and is caught by the search for the marker.
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  std::string text = page.str();
  const std::size_t at = text.find(kMarker);
  if (at == std::string::npos) {
    std::fprintf(stderr, "%s: %s has no line \"%s\"\n", argv[0], argv[1], kMarker);
    return 1;
  }
  // With the marker on the first line rfind finds nothing, and npos + 1 wraps to 0, the start of
  // the text. Taking the line from its start removes the marker's indentation too, as the form
  // brings its own.
  const std::size_t lineStart = text.rfind('\n', at) + 1;
  const std::size_t lineEnd = text.find('\n', at) + 1;
  std::ostringstream form;
  if (!Form().Write(form)) return 1;
  text.replace(lineStart, lineEnd - lineStart, form.str());
  // Binary mode keeps each line end a single byte on Windows as well.
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  // Closing flushes the buffer, so a write that fails only then still shows in the check below.
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}

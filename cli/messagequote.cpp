// Quoting and escaping for messages, one UTF-8 character at a time.
#include "messagequote.h"

#include <algorithm>
#include <cstdio>

namespace quelbor {

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0:
// no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t Utf8Length(std::string_view text) noexcept {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  const unsigned second = byte(1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F)) {
    return 0;
  }
  return length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  out += escape;
}

// Appends at most `most` characters of `text` as a message shows them (see
// MessageQuote; '"' and '\\' after a backslash only when `quoted`); returns
// the bytes of `text` shown.
std::size_t AppendShown(std::string& out, std::string_view text, std::size_t most, bool quoted) {
  std::size_t i = 0;
  for (std::size_t shown = 0; i < text.size() && shown < most; ++shown) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t sequence = Utf8Length(text.substr(i));
    if (quoted && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (sequence == 1 && c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
    } else if (sequence > 1 && !(c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      out.append(text, i, sequence);
    } else {
      // A control character, U+0080 to U+009F included, or a byte of no character.
      for (std::size_t b = 0; b < std::max<std::size_t>(sequence, 1); ++b) {
        AppendEscaped(out, static_cast<unsigned char>(text[i + b]));
      }
    }
    i += std::max<std::size_t>(sequence, 1);
  }
  return i;
}

}  // namespace

std::string MessageQuote(std::string_view text, std::size_t length) {
  std::string out = "\"";
  const std::size_t shown = AppendShown(out, text, kQuotedChars, true);
  out += '"';
  if (length > shown) out += "...";
  return out;
}

std::string MessageText(std::string_view text) {
  std::string out;
  AppendShown(out, text, text.size(), false);
  return out;
}

std::size_t CharacterCount(std::string_view text) noexcept {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) i += std::max<std::size_t>(Utf8Length(text.substr(i)), 1);
  return count;
}

}  // namespace quelbor

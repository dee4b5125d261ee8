// What --strict refuses of a field's text, and the note a text read only in
// part gets without it.
#ifndef QUELBOR_CLI_STRICTCHECK_H
#define QUELBOR_CLI_STRICTCHECK_H

#include <cstddef>
#include <string>
#include <string_view>

#include "messagequote.h"

namespace quelbor {

// Why --strict refuses a field's text, as "<name>: "<text>" is ...", or an
// empty string when it passes. A text passes when it is blank, or when it
// has at most kCountedChars characters (a UTF-8 sequence is one, and so is
// each byte of none, as the dialog's 8-bit text has a byte a character) and
// ParseDecimal's scan reads a decimal number that ends exactly where the
// text does: white space before the number is the conversion's own, white space after it is text the conversion would
// ignore. "+INF" and "-NAN" are the conversion's words, not decimal numbers,
// and are refused; an exponent out of range is a decimal number (its value
// is the conversion's). An exponent letter needs digits after it: the
// conversion reads "1e" as 1, and the grammar refuses it. `text` may hold only
// the start of a longer text whose full length is `length`: kQuotedBytes
// are enough for the quote.
std::string StrictRefusal(std::string_view name, std::string_view text, std::size_t length);

// What a field's text says beyond what the calculation reads of it, as
// "<name> "<text>" was read as <number>: <why>", or an empty string when
// the whole text is read. The number is the text's leading number as typed
// (0 when it has none), within its first 9 characters: "10,000" was read as
// 10, "$5" as 0, "1234567890" as 123456789.
// `text` may hold only the start of a longer text whose full length is
// `length`, as for StrictRefusal.
std::string ReadingNote(std::string_view name, std::string_view text, std::size_t length);
inline std::string ReadingNote(std::string_view name, std::string_view text) {
  return ReadingNote(name, text, text.size());
}

}  // namespace quelbor

#endif

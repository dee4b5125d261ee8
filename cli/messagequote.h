// Text from the input or the command line as a message shows it: valid
// UTF-8 that moves no terminal.
#ifndef QUELBOR_CLI_MESSAGEQUOTE_H
#define QUELBOR_CLI_MESSAGEQUOTE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace quelbor {

// `text` in double quotes, as a message shows it: printable UTF-8 as it is,
// '"' and '\\' after a backslash, and every other byte (control characters,
// C1 ones included, and bytes that are no UTF-8) as \xNN, so that the quote
// is valid UTF-8 and nothing in it moves a terminal. At most kQuotedChars
// characters (an escaped byte is one), cut between two of them; "..." after
// the closing quote says that `length`, the full text's, is longer.
constexpr std::size_t kQuotedChars = 40;
constexpr std::size_t kQuotedBytes = 4 * kQuotedChars;  // the most that kQuotedChars characters take
std::string MessageQuote(std::string_view text, std::size_t length);
inline std::string MessageQuote(std::string_view text) { return MessageQuote(text, text.size()); }

// `text` whole and unquoted, as a message shows a name from the command
// line: what MessageQuote escapes as \xNN is escaped so, the rest (a '"'
// or a '\\' too) is as it is. "x\x1B]0;T\x07.csv" moves no terminal.
std::string MessageText(std::string_view text);

// Characters as MessageQuote counts them: a valid UTF-8 sequence is one,
// and so is each byte of none, as the dialog's 8-bit text has one byte a
// character. Never throws.
std::size_t CharacterCount(std::string_view text) noexcept;

}  // namespace quelbor

#endif

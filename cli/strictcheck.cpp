// The strict grammar checked by ParseDecimal's own scan.
#include "strictcheck.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "decimalscan.h"
#include "fields.h"

namespace quelbor {

std::string StrictRefusal(std::string_view name, std::string_view text, std::size_t length) {
  if (length == 0) return {};
  // Characters, as the dialog counts a field's: a kept start that is cut
  // holds kQuotedChars of them, more than count.
  assert(text.size() == length || text.size() >= kQuotedBytes);
  const bool tooLong = text.size() < length || CharacterCount(text) > static_cast<std::size_t>(kCountedChars);
  if (!tooLong && text.size() <= static_cast<std::size_t>(kCountedChars) && IsOneDecimalNumber(text)) return {};
  std::string reason(name);
  reason += ": ";
  reason += MessageQuote(text, length);
  reason += tooLong ? " is longer than the " + std::to_string(kCountedChars) + " characters that count"
                    : " is not one decimal number";
  return reason;
}

std::string ReadingNote(std::string_view name, std::string_view text, std::size_t length) {
  if (length == 0) return {};
  // The field holds at most kCountedChars characters, as Read copies them.
  char buffer[kCountedChars + 1];
  const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(kCountedChars));
  std::memcpy(buffer, text.data(), kept);
  buffer[kept] = '\0';
  const char* end = ScanDecimal(buffer).end;
  const auto readLength = static_cast<std::size_t>(end - buffer);
  if (readLength == length) return {};
  const char* number = buffer;
  while (number < end && (*number == ' ' || (*number >= '\t' && *number <= '\r'))) ++number;
  std::string note(name);
  note += ' ';
  note += MessageQuote(text, length);
  note += " was read as ";
  note += number == end ? std::string_view("0") : std::string_view(number, static_cast<std::size_t>(end - number));
  note += readLength < kept ? ": a text is read as the number it begins with"
                            : ": only the first " + std::to_string(kCountedChars) + " characters count";
  return note;
}

}  // namespace quelbor

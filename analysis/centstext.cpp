// Cents as a whole number of units, the point and two digits.
#include "centstext.h"

#include <cassert>
#include <charconv>

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

std::size_t FormatCents(std::uint64_t cents, char* out) noexcept {
  assert(out != nullptr);
  // The whole part by to_chars, then the point and the two cents digits.
  const std::to_chars_result whole = std::to_chars(out, out + kCentsTextSize - 4, cents / 100);
  std::size_t length = static_cast<std::size_t>(whole.ptr - out);
  out[length++] = '.';
  out[length++] = static_cast<char>('0' + cents % 100 / 10);
  out[length++] = static_cast<char>('0' + cents % 10);
  out[length] = '\0';
  assert(length < kCentsTextSize);
  return length;
}

std::size_t FormatSignedCents(std::int64_t cents, char* out) noexcept {
  assert(out != nullptr);
  if (cents >= 0) return FormatCents(static_cast<std::uint64_t>(cents), out);
  out[0] = '-';
  // The magnitude as unsigned, which also holds that of the lowest int64_t.
  return 1 + FormatCents(0 - static_cast<std::uint64_t>(cents), out + 1);
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

// Cents written digit by digit from the right, the point before the last two.
#include "centstext.h"

#include <cassert>

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

std::size_t FormatCents(std::uint64_t cents, char* out) noexcept {
  assert(out != nullptr);
  char reversed[kCentsTextSize];
  std::size_t count = 0;
  // At least three digits, so that there is a units digit before the point.
  do {
    reversed[count++] = static_cast<char>('0' + cents % 10);
    cents /= 10;
  } while (cents != 0 || count < 3);
  const std::size_t length = WriteReversedCents(reversed, count, out);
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

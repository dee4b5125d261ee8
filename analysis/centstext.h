// Whole cents as the plain decimals every front end shows: two decimals,
// no exponent.
#ifndef QUELBOR_ANALYSIS_CENTSTEXT_H
#define QUELBOR_ANALYSIS_CENTSTEXT_H

#include <cstddef>
#include <cstdint>

#include "extended.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

// Writes the `count` digits of `reversed` (the least significant first, at
// least three) in their order with the point before the last two, and a
// terminating zero; returns the length written.
inline std::size_t WriteReversedCents(const char* reversed, std::size_t count, char* out) noexcept {
  std::size_t length = 0;
  while (count > 0) {
    if (count == 2) out[length++] = '.';
    out[length++] = reversed[--count];
  }
  out[length] = '\0';
  return length;
}

// Writes `cents` as a plain decimal with two decimals and no exponent
// (0 -> "0.00", 123456 -> "1234.56") and a terminating zero; `out` must hold
// kCentsTextSize bytes. Returns the length written. Never throws.
constexpr std::size_t kCentsTextSize = 22;  // 20 digits, the point and the zero
std::size_t FormatCents(std::uint64_t cents, char* out) noexcept;

// The same with a '-' when below 0 (-5 -> "-0.05"), into `out` of
// kSignedCentsTextSize bytes; returns the length written. Never throws.
constexpr std::size_t kSignedCentsTextSize = 23;  // the sign, 20 digits, the point and the zero
std::size_t FormatSignedCents(std::int64_t cents, char* out) noexcept;

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

// Whole cents as plain decimals, signed and unsigned, at both ends of their types.
#include "centstext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "maxprinciple.h"

namespace {

using quelbor::kMaxPrincipleCents;

// Below one unit the whole part still shows a zero and the cents keep two places: 5 gives "0.05",
// not ".5".
TEST(FormatCents, WritesTwoDecimalsAndNoExponent) {
  const struct {
    std::uint64_t cents;
    const char* text;
  } cases[] = {
      {0, "0.00"},
      {5, "0.05"},
      {10, "0.10"},
      {100, "1.00"},
      {123456, "1234.56"},
      {kMaxPrincipleCents, "90071992547409.92"},
      {UINT64_MAX, "184467440737095516.15"},
  };
  for (const auto& c : cases) {
    char text[quelbor::kCentsTextSize];
    // The returned length leaves out the terminating NUL, which EXPECT_STREQ then needs in place.
    EXPECT_EQ(quelbor::FormatCents(c.cents, text), std::string(c.text).size());
    EXPECT_STREQ(text, c.text);
  }
}

// The sign cannot come from the whole part, since -5 / 100 is 0, and the minimum has no positive
// counterpart in int64_t, so negating it there would overflow.
TEST(FormatSignedCents, WritesTwoDecimalsAndSign) {
  const struct {
    std::int64_t cents;
    const char* text;
  } cases[] = {
      {0, "0.00"}, {5, "0.05"}, {-5, "-0.05"}, {-123456, "-1234.56"}, {100, "1.00"},
      {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"},
      {std::numeric_limits<std::int64_t>::max(), "92233720368547758.07"},
  };
  for (const auto& c : cases) {
    // The minimum is the longest row: 21 characters with sign and point, 22 bytes with the NUL.
    char text[quelbor::kSignedCentsTextSize];
    EXPECT_EQ(quelbor::FormatSignedCents(c.cents, text), std::string(c.text).size());
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace

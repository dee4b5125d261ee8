// The forward scan beneath ParseDecimal: decimal text to a significand and a scale.
#ifndef QUELBOR_ANALYSIS_DECIMALSCAN_H
#define QUELBOR_ANALYSIS_DECIMALSCAN_H

#include <cstdint>

#include "powersoften.h"

namespace quelbor {

enum class ScanOutcome {
  kNoNumber,   // no digit, or an incomplete INF/NAN: zero with the sign read
  kDecimal,    // significand * 10^scale, significand 0 when every digit was zero
  kInfinity,   // "+INF" or "-INF"
  kNaN,        // "+NAN" or "-NAN": a quiet NaN with the sign read
  kTooLarge,   // exponent above 4932 with no "-", or a scale beyond 10^4932:
               // the largest finite extended value, a range error
  kTooSmall,   // exponent below -4932, or a scale below 10^-4932: zero, a range error
};

struct DecimalScan {
  std::uint64_t significand;  // N: the first 18 significant digits, later ones cut
  int scale;                  // k, within +-4932 when outcome is kDecimal
  bool negative;
  ScanOutcome outcome;
  const char* end;  // first character not read; `text` itself when there is no number
};

// Characters examined after the leading white space; a longer number ends there.
constexpr int kScanLimit = 32767;
// Significant digits kept in the 64-bit accumulator: 10^18 - 1 < 2^63, so it
// stays exact and converts to Extended through a signed load.
constexpr int kKeptDigits = 18;
// Written exponents above this are out of range.
constexpr int kMaxDecimalExponent = kLastPowerOfTen;

inline bool IsDigit(char c) noexcept { return static_cast<unsigned char>(c - '0') < 10; }

// The scan of ScanDecimal below. Bounded, every read goes through at(), so
// nothing beyond kScanLimit counts. Unbounded, reads go on to the character
// that ends the number, which costs a comparison less a character
// (BM_Parse_ParseDecimal); `reached` then says how far, and ScanDecimal
// scans again bounded when the limit was reached. Either way i only ever
// moves past characters that matched, never past the NUL.
template <bool kBounded>
[[gnu::always_inline]] inline DecimalScan ScanDecimalUpTo(const char* text, std::int64_t& reached) noexcept {
  // White space is exactly HT, LF, VT, FF, CR and space.
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  auto at = [p](std::int64_t index) { return !kBounded || index < kScanLimit ? p[index] : '\0'; };
  std::int64_t i = 0;
  reached = 0;

  // The sign.
  bool negative = false;
  if (at(0) == '+' || at(0) == '-') {
    negative = at(0) == '-';
    i = 1;
  }
  const DecimalScan noNumber{0, 0, negative, ScanOutcome::kNoNumber, text};

  // INF and NAN, upper case, only straight after a sign.
  if (i == 1 && (at(1) == 'I' || at(1) == 'N')) {
    const bool infinity = at(1) == 'I';
    if (infinity ? (at(2) == 'N' && at(3) == 'F') : (at(2) == 'A' && at(3) == 'N')) {
      return {0, 0, negative, infinity ? ScanOutcome::kInfinity : ScanOutcome::kNaN, p + 4};
    }
    return noNumber;
  }

  // The mantissa. Leading zeros carry no significance; from the first
  // nonzero digit on every digit counts in digitCount, the first 18 in N.
  // pointPlace: significant digits before the point, or minus the zeros
  // between the point and the first nonzero digit when the point comes first.
  std::uint64_t significand = 0;
  std::int64_t digitCount = 0;
  std::int64_t pointPlace = 0;
  bool sawPoint = false;
  const std::int64_t mantissaStart = i;
  char c = at(i);
  for (;; c = at(++i)) {
    if (c == '0') {
      pointPlace -= sawPoint ? 1 : 0;
    } else if (c == '.' && !sawPoint) {
      sawPoint = true;
    } else {
      break;
    }
  }
  // Digits and the point in one loop, so that a plain amount such as
  // "1398.43" costs one exit and one point test (BM_Parse_ParseDecimal).
  for (;; c = at(++i)) {
    const unsigned digit = static_cast<unsigned char>(c - '0');
    if (digit < 10) {
      if (digitCount < kKeptDigits) significand = 10 * significand + digit;
      ++digitCount;
    } else if (c == '.' && !sawPoint) {
      sawPoint = true;
      pointPlace = digitCount;
    } else {
      break;  // a second point ends the number as any other character does
    }
  }
  if (!sawPoint) pointPlace = digitCount;

  // A point, a sign, or nothing at all is no number.
  if (i - mantissaStart == (sawPoint ? 1 : 0)) return noNumber;

  // The exponent. Its digits are all read even after it is out of range.
  int exponent = 0;
  bool exponentNegative = false;
  bool exponentOutOfRange = false;
  if (at(i) == 'e' || at(i) == 'E') {
    ++i;
    if (at(i) == '+' || at(i) == '-') {
      exponentNegative = at(i) == '-';
      ++i;
    }
    for (c = at(i); IsDigit(c); c = at(++i)) {
      if (exponentOutOfRange) continue;
      exponent = 10 * exponent + (c - '0');
      exponentOutOfRange = exponent > kMaxDecimalExponent;
    }
  }

  // The scale, which the conversion applies in one operation. Zero digits
  // make zero whatever follows.
  reached = i;
  const char* end = p + i;
  if (significand == 0) return {0, 0, negative, ScanOutcome::kDecimal, end};
  if (exponentOutOfRange) {
    return {0, 0, negative, exponentNegative ? ScanOutcome::kTooSmall : ScanOutcome::kTooLarge, end};
  }
  // |exponent| <= 4932, and |pointPlace| is below the count of characters.
  const std::int64_t scale = (exponentNegative ? -exponent : exponent) + pointPlace -
                             (digitCount < kKeptDigits ? digitCount : kKeptDigits);
  // 1 <= N < 10^18, so beyond 10^4932 the value is too large for the
  // extended range, and below 10^-4932 it is under 10^-4914, far below the
  // smallest double, though the power itself is out of reach.
  if (scale > kLastPowerOfTen) return {0, 0, negative, ScanOutcome::kTooLarge, end};
  if (scale < -kLastPowerOfTen) return {0, 0, negative, ScanOutcome::kTooSmall, end};
  return {significand, static_cast<int>(scale), negative, ScanOutcome::kDecimal, end};
}

// [ws] [+|-] ( INF | NAN (after a sign only) | digits [. digits] [(e|E) [+|-] digits] )
// Scans one leading number of `text` into N, its first 18 significant digits
// (later ones are cut, never rounded), and the scale k of N * 10^k, reading
// at most kScanLimit characters after the white space. Never throws.
[[gnu::always_inline]] inline DecimalScan ScanDecimal(const char* text) noexcept {
  std::int64_t reached;
  const DecimalScan scan = ScanDecimalUpTo<false>(text, reached);
  // Only a number that reached the limit reads differently within it.
  if (reached < kScanLimit) return scan;
  return ScanDecimalUpTo<true>(text, reached);
}

}  // namespace quelbor

#endif

// The forward scan beneath ParseDecimal: decimal text to a significand and a scale.
#ifndef QUELBOR_ANALYSIS_DECIMALSCAN_H
#define QUELBOR_ANALYSIS_DECIMALSCAN_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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
// 10^0 to 10^18 in integers: the kept digits' range, which the formatter's
// digits share.
struct IntegerPowersOfTen {
  std::uint64_t value[kKeptDigits + 1];
  constexpr IntegerPowersOfTen() : value() {
    value[0] = 1;
    for (int k = 1; k <= kKeptDigits; ++k) value[k] = 10 * value[k - 1];
  }
  constexpr std::uint64_t operator[](int k) const { return value[k]; }
};
constexpr IntegerPowersOfTen kIntegerPowersOfTen;
// Written exponents above this are out of range.
constexpr int kMaxDecimalExponent = kLastPowerOfTen;

inline bool IsDigit(char c) noexcept { return static_cast<unsigned char>(c - '0') < 10; }

// White space is exactly HT, LF, VT, FF, CR and space. Any character above
// the space is told by one comparison (BM_Parse_ParseDecimalLength, 131 to
// 125 ns).
inline bool IsWhiteSpace(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return u <= ' ' && ((std::uint64_t{0x100003e00} >> u) & 1) != 0;
}

// The scan of the number that starts at `p`, after the white space, for
// ScanDecimal below. Bounded, every read goes through at(), so nothing from
// `limit` on counts. Unbounded, reads go on to the character that ends the
// number, which costs a comparison less a character
// (BM_Parse_ParseDecimal); `reached` then says how far, and ScanDecimal
// scans again bounded when the limit was reached. Either way i only ever
// moves past characters that matched, never past the NUL.
template <bool kBounded>
[[gnu::always_inline]] inline DecimalScan ScanNumber(const char* text, const char* p, std::int64_t limit,
                                                     std::int64_t& reached) noexcept {
  assert(!kBounded || (limit >= 0 && limit <= kScanLimit));
  auto at = [p, limit](std::int64_t index) { return !kBounded || index < limit ? p[index] : '\0'; };
  std::int64_t i = 0;
  reached = 0;

  // 1. The sign.
  bool negative = false;
  char c = at(0);
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = at(++i);
    // 2. INF and NAN, upper case, only straight after a sign.
    if (c == 'I' || c == 'N') {
      const bool infinity = c == 'I';
      if (infinity ? (at(2) == 'N' && at(3) == 'F') : (at(2) == 'A' && at(3) == 'N')) {
        return {0, 0, negative, infinity ? ScanOutcome::kInfinity : ScanOutcome::kNaN, p + 4};
      }
      return {0, 0, negative, ScanOutcome::kNoNumber, text};
    }
  }

  // 3. The mantissa: digits, then a point and digits. Every digit goes into
  // the accumulator, leading zeros adding nothing, so a plain amount such as
  // "1398.43" costs two short loops and no test of significance
  // (BM_Parse_ParseDecimal); past 19 digits it wraps, and step 5 reads the
  // digits again.
  std::uint64_t significand = 0;
  const std::int64_t mantissaStart = i;
  for (; IsDigit(c); c = at(++i)) significand = 10 * significand + static_cast<unsigned char>(c - '0');
  const std::int64_t integerEnd = i;
  std::int64_t fractionDigits = 0;
  if (c == '.') {
    c = at(++i);
    const std::int64_t fractionStart = i;
    for (; IsDigit(c); c = at(++i)) significand = 10 * significand + static_cast<unsigned char>(c - '0');
    fractionDigits = i - fractionStart;
  }
  const std::int64_t integerDigits = integerEnd - mantissaStart;
  // A point, a sign, or nothing at all is no number.
  if (integerDigits + fractionDigits == 0) return {0, 0, negative, ScanOutcome::kNoNumber, text};

  // A plain amount, no exponent and at most 18 digits, is done here: N is
  // exact and the scale, minus the digits after the point, in range, so none
  // of the tests below applies (BM_Parse_ParseDecimal, 164 to 132 ns).
  if (c != 'e' && c != 'E' && integerDigits + fractionDigits <= kKeptDigits) {
    reached = i;
    return {significand, static_cast<int>(-fractionDigits), negative, ScanOutcome::kDecimal, p + i};
  }

  // 4. The exponent. Its digits are all read even after it is out of range.
  int exponent = 0;
  bool exponentNegative = false;
  bool exponentOutOfRange = false;
  if (c == 'e' || c == 'E') {
    c = at(++i);
    if (c == '+' || c == '-') {
      exponentNegative = c == '-';
      c = at(++i);
    }
    for (; IsDigit(c); c = at(++i)) {
      if (exponentOutOfRange) continue;
      exponent = 10 * exponent + (c - '0');
      exponentOutOfRange = exponent > kMaxDecimalExponent;
    }
  }
  reached = i;
  const char* end = p + i;

  // 5. Significance. With at most 18 digits, leading zeros included, N is
  // exact and the scale is the exponent less the digits after the point.
  // Otherwise N takes the first 18 digits from the first nonzero one, and
  // the scale counts the significant digits Q before the point (or minus the
  // zeros between the point and the first nonzero digit) less those in N.
  std::int64_t pointShift = -fractionDigits;
  if (integerDigits + fractionDigits > kKeptDigits) {
    // The k-th digit of the mantissa, stepping over the point.
    auto digitAt = [&](std::int64_t k) { return p[mantissaStart + k + (k < integerDigits ? 0 : 1)]; };
    std::int64_t first = 0;  // the first nonzero digit
    while (first < integerDigits + fractionDigits && digitAt(first) == '0') ++first;
    significand = 0;
    const std::int64_t significant = integerDigits + fractionDigits - first;
    const std::int64_t kept = significant < kKeptDigits ? significant : kKeptDigits;
    for (std::int64_t k = first; k < first + kept; ++k) {
      significand = 10 * significand + static_cast<unsigned char>(digitAt(k) - '0');
    }
    pointShift = integerDigits - first - kept;
  }

  // 6. The scale, which the conversion applies in one operation. Zero digits
  // make zero whatever follows.
  if (significand == 0) return {0, 0, negative, ScanOutcome::kDecimal, end};
  if (exponentOutOfRange) {
    return {0, 0, negative, exponentNegative ? ScanOutcome::kTooSmall : ScanOutcome::kTooLarge, end};
  }
  // |exponent| <= 4932, and |pointShift| is below the count of characters.
  const std::int64_t scale = (exponentNegative ? -exponent : exponent) + pointShift;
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
  const char* p = text;
  while (IsWhiteSpace(*p)) ++p;
  std::int64_t reached;
  const DecimalScan scan = ScanNumber<false>(text, p, 0, reached);
  // Only a number that reached the limit reads differently within it.
  if (reached < kScanLimit) return scan;
  return ScanNumber<true>(text, p, kScanLimit, reached);
}

// The same scan of the first `length` characters of `text`, which need not
// end with a NUL: it reads nothing from text + length on, and a NUL before
// that ends the text as it does above.
[[gnu::always_inline]] inline DecimalScan ScanDecimal(const char* text, std::size_t length) noexcept {
  std::size_t space = 0;
  while (space < length && IsWhiteSpace(text[space])) ++space;
  const std::size_t rest = length - space;
  std::int64_t reached;
  return ScanNumber<true>(text, text + space, rest < kScanLimit ? static_cast<std::int64_t>(rest) : kScanLimit,
                          reached);
}

// Whether `text` is one decimal number and nothing more, as a strict reader
// takes a field's text: white space before the number is the scan's own,
// after it is text the scan ignores; "+INF" and "-NAN" are words, not decimal
// numbers; an exponent out of range is a number; an exponent letter needs
// digits after it, where the scan reads "1e" as 1. Never throws.
inline bool IsOneDecimalNumber(std::string_view text) noexcept {
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) return false;
  const DecimalScan scan = ScanDecimal(text.data(), text.size());
  if (scan.outcome == ScanOutcome::kNoNumber || scan.outcome == ScanOutcome::kInfinity ||
      scan.outcome == ScanOutcome::kNaN || scan.end != text.data() + text.size()) {
    return false;
  }
  const bool exponent = std::memchr(text.data(), 'e', text.size()) != nullptr ||
                        std::memchr(text.data(), 'E', text.size()) != nullptr;
  return !exponent || IsDigit(text.back());
}

}  // namespace quelbor

#endif

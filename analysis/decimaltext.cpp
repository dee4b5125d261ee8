// Decimal text to and from double, rounded in 64-bit-significand steps.
#include "decimaltext.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "decimalscan.h"
#include "extended.h"
#include "powersoften.h"

namespace {

using quelbor::Extended;
using quelbor::ExtendedBits;

// Exponents at the narrowing's edges.
constexpr int kTopBinade = 1023;               // 2^1023 <= |v| < 2^1024
constexpr int kSmallestDoubleBinade = -1074;   // 2^-1074 <= |v| < 2^-1073

// The largest top-binade magnitude keeps the double in range: values from
// 2^1023 up lose their low significand bits instead of rounding up to infinity.
double TruncateTopBinade(ExtendedBits bits) noexcept {
  // Only 2^1023 <= |value| < 2^1024 arrives here, so the double's biased
  // exponent is 2046 and its fraction the 52 bits after the integer bit.
  const std::uint64_t doubleBits = (static_cast<std::uint64_t>(bits.signExponent & 0x8000u) << 48) |
                                   (std::uint64_t{2046} << 52) |
                                   ((bits.significand >> 11) & ((std::uint64_t{1} << 52) - 1));
  double result;
  std::memcpy(&result, &doubleBits, sizeof result);
  return result;
}

// The narrowing to double; sets errno to ERANGE when the magnitude is lost.
// Every value arrives in canonical form, so its exponent orders it.
double NarrowToDouble(Extended value) noexcept {
  const ExtendedBits bits = quelbor::BitsOf(value);
  const int exponent = quelbor::ExponentOf(value);
  const bool negative = (bits.signExponent & 0x8000) != 0;
  if (exponent < kTopBinade) {
    // One rounding, ties to even, subnormal results included.
    if (exponent >= kSmallestDoubleBinade || bits.significand == 0) return static_cast<double>(value);
    errno = ERANGE;
    return negative ? -0.0 : 0.0;
  }
  if (exponent == kTopBinade) return TruncateTopBinade(bits);
  // Infinity and NaN come only from the special words and pass unchanged.
  if (exponent == quelbor::kSpecialExponent) return static_cast<double>(value);
  errno = ERANGE;
  constexpr double kLargest = std::numeric_limits<double>::max();
  return negative ? -kLargest : kLargest;
}

// Scales whose N * 10^k is ordinary for every N from 1 to 10^18 - 1:
// 10^18 * 10^289 < 2^1023 and 10^-323 > 2^-1074.
constexpr int kOrdinaryScaleMin = -323;
constexpr int kOrdinaryScaleMax = 289;

// Up to this many decimals a double division stands in for the extended one.
constexpr int kShortDecimalPlaces = 3;
constexpr std::uint64_t kExactInDouble = std::uint64_t{1} << 53;

// The scan applied: N * 10^k or N / 10^-k, one extended operation, the
// sign applied last. Outcomes beyond the extended range set errno to ERANGE.
Extended ToExtended(quelbor::DecimalScan scan) noexcept {
  const Extended kLargestExtended = quelbor::ExtendedFromBits({~std::uint64_t{0}, 0x7ffe});
  Extended magnitude = 0;
  switch (scan.outcome) {
    case quelbor::ScanOutcome::kNoNumber:
      break;
    case quelbor::ScanOutcome::kInfinity:
      magnitude = quelbor::ExtendedFromBits({std::uint64_t{1} << 63, 0x7fff});
      break;
    case quelbor::ScanOutcome::kNaN:
      magnitude = quelbor::ExtendedFromBits({std::uint64_t{3} << 62, 0x7fff});
      break;
    case quelbor::ScanOutcome::kTooLarge:
      errno = ERANGE;
      magnitude = kLargestExtended;
      break;
    case quelbor::ScanOutcome::kTooSmall:
      errno = ERANGE;
      break;
    case quelbor::ScanOutcome::kDecimal:
      magnitude = static_cast<Extended>(static_cast<std::int64_t>(scan.significand));
      if (scan.scale >= 0) {
        magnitude *= quelbor::PowerOfTen(scan.scale);
      } else {
        magnitude /= quelbor::PowerOfTen(-scan.scale);
      }
      if (magnitude > kLargestExtended) {
        errno = ERANGE;
        magnitude = kLargestExtended;
      }
      break;
  }
  return scan.negative ? -magnitude : magnitude;
}

// Every other outcome, out of line: the common case above keeps its
// registers to itself (BM_Parse_ParseDecimal).
[[gnu::noinline]] double NarrowScan(quelbor::DecimalScan scan) noexcept { return NarrowToDouble(ToExtended(scan)); }

// The scan as a double. The common case is narrowed by one plain rounding;
// each branch converts on its own so the value never leaves the FPU stack.
// [[gnu::always_inline]], so that each entry has its own copy and makes no call
// (BM_Parse_ParseDecimal).
[[gnu::always_inline]] inline double ToDouble(quelbor::DecimalScan scan) noexcept {
  if (scan.outcome == quelbor::ScanOutcome::kDecimal && scan.significand != 0 &&
      scan.scale >= kOrdinaryScaleMin && scan.scale <= kOrdinaryScaleMax) {
    // The sign goes on N, which is exact and rounds symmetrically.
    const auto significand = static_cast<std::int64_t>(scan.significand);
    const std::int64_t n = scan.negative ? -significand : significand;
    // N alone, up to 18 digits, rounds once whether it goes through extended or not.
    if (scan.scale == 0) return static_cast<double>(n);
    if (scan.scale < 0 && scan.scale >= -kShortDecimalPlaces && scan.significand <= kExactInDouble) {
      // N / 10^m with m <= 3, t the exponent of the double's last place: the
      // quotient either is a midpoint of two doubles (both ways then round to
      // even) or lies at least 2^(t-1) / 10^m > 2^(t-12) from every one, more
      // than half an extended unit. Rounding to 64 bits thus never makes a
      // midpoint, and the two roundings give what one double division gives.
      return static_cast<double>(n) / quelbor::kDoublePowersOfTen[-scan.scale];
    }
    const auto value = static_cast<Extended>(n);
    if (scan.scale > 0) return static_cast<double>(value * quelbor::PowerOfTen(scan.scale));
    return static_cast<double>(value / quelbor::PowerOfTen(-scan.scale));
  }
  return NarrowScan(scan);
}

constexpr char kDigitPairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

// Digits beyond the 18th are always "0"; at most 40 are written.
constexpr int kComputedDigits = quelbor::kKeptDigits;
constexpr int kMaxDigits = 40;

struct PowersOfTenU64 {
  std::uint64_t value[kComputedDigits + 1];
  constexpr PowersOfTenU64() : value() {
    value[0] = 1;
    for (int k = 1; k <= kComputedDigits; ++k) value[k] = 10 * value[k - 1];
  }
};
constexpr PowersOfTenU64 kIntegerPowers;

// The 8 decimal digits of n < 10^8, leading zeros included, as one
// little-endian word: the first digit is the lowest byte. The two halves are
// independent, so their divisions overlap.
std::uint64_t EightDigits(std::uint32_t n) noexcept {
  const std::uint32_t high = n / 10000;
  const std::uint32_t low = n % 10000;
  auto pair = [](std::uint32_t twoDigits) {
    std::uint16_t text;
    std::memcpy(&text, kDigitPairs + 2 * twoDigits, 2);
    return static_cast<std::uint64_t>(text);
  };
  return pair(high / 100) | pair(high % 100) << 16 | pair(low / 100) << 32 |
         pair(low % 100) << 48;
}

// One 8-byte store, which later reads of any part of it can be served from.
void StoreWord(char* out, std::uint64_t word) noexcept { std::memcpy(out, &word, sizeof word); }

void WriteEightDigits(std::uint32_t n, char* out) noexcept { StoreWord(out, EightDigits(n)); }

// Index of the highest nonzero byte of x != 0.
int HighestNonzeroByte(std::uint64_t x) noexcept { return (63 - __builtin_clzll(x)) / 8; }

// "e", the sign and at least two digits of the exponent the text shows.
char* WriteExponent(int written, char* p) noexcept {
  *p++ = 'e';
  *p++ = written < 0 ? '-' : '+';
  if (written < 0) written = -written;
  if (written >= 100) {
    *p++ = static_cast<char>('0' + written / 100);
    written %= 100;
  }
  std::memcpy(p, kDigitPairs + 2 * written, 2);
  p[2] = '\0';
  return p + 2;
}

// Writes the `count` digits of n < 10^count, leading zeros included, so that
// the last lands at end[-1]; up to 24 places before `end` may be written.
// Returns how many of them are left once trailing zeros are dropped; n > 0.
int WriteDigits(std::uint64_t n, int count, char* end) noexcept {
  std::uint64_t last;
  if (count <= 8) {
    last = EightDigits(static_cast<std::uint32_t>(n));
    StoreWord(end - 8, last);
  } else {
    last = EightDigits(static_cast<std::uint32_t>(n % 100000000));
    StoreWord(end - 8, last);
    const std::uint64_t high = n / 100000000;
    WriteEightDigits(static_cast<std::uint32_t>(high % 100000000), end - 16);
    WriteEightDigits(static_cast<std::uint32_t>(high / 100000000), end - 24);
    if (n % 100000000 == 0) {
      // Only from the 9th digit on can a whole group be zeros.
      int shown = count - 8;
      while (end[shown - count - 1] == '0') --shown;
      return shown;
    }
  }
  // The last digit is the word's top byte; a byte minus "0" is zero for "0".
  return count - 7 + HighestNonzeroByte(last - 0x3030303030303030u);
}

// Copies the `length` bytes of `text` to `out` in whole words; `out` has room
// for `room` > 8 bytes, at least `length`, all of which may be written.
void CopyInWords(const char* text, std::size_t length, char* out) noexcept {
  std::size_t i = 0;
  for (; i + 8 < length; i += 8) std::memcpy(out + i, text + i, 8);
  const std::size_t last = length < 8 ? 8 : length;
  std::memcpy(out + last - 8, text + last - 8, 8);
}

char* WriteSpecial(const char* word, char* out) noexcept {
  std::memcpy(out, word, 5);
  return out;
}

}  // namespace

inline namespace QUELBOR_EXTENDED_NAMESPACE {

// The scan is assigned rather than initialised: GCC then keeps its fields
// in registers instead of storing them and reading them back in one wider
// load, which stalls (BM_Parse_ParseDecimal, 3x slower).
double ParseDecimal(const char* text) noexcept {
  quelbor::DecimalScan scan;
  scan = quelbor::ScanDecimal(text);
  return ToDouble(scan);
}

double ParseDecimal(const char* text, std::size_t length) noexcept {
  quelbor::DecimalScan scan;
  scan = quelbor::ScanDecimal(text, length);
  return ToDouble(scan);
}

// Exponent form when the decimal exponent E (10^(E-1) <= |x| < 10^E after
// rounding) is below -3 or above the count of digits; plain form otherwise.
char* FormatSignificant(double value, int digits, char* out) noexcept {
  const int precision = digits < 1 ? 1 : digits > kMaxDigits ? kMaxDigits : digits;
  const int kept = precision < kComputedDigits ? precision : kComputedDigits;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

  // Special values; negative zero is written "0".
  if (biasedExponent == 0x7ff) {
    if (fraction != 0) return WriteSpecial(negative ? "-NAN" : "+NAN", out);
    return WriteSpecial(negative ? "-INF" : "+INF", out);
  }
  if (biasedExponent == 0 && fraction == 0) {
    out[0] = '0';
    out[1] = '\0';
    return out;
  }

  // Estimate E from the binary exponent and the 7 bits after the
  // leading one; it is at most one off.
  int binaryExponent = biasedExponent - 1023;
  if (biasedExponent == 0) {
    binaryExponent = -1022;
    for (; (fraction >> 52) == 0; fraction <<= 1) --binaryExponent;
  }
  const int leadingBits = static_cast<int>((fraction >> 45) & 0x7f);
  const std::int32_t sum = 19728 * binaryExponent + 154 * leadingBits;
  int decimalExponent = sum >= 0 ? (sum + 65535) / 65536 : -(-sum / 65536);

  // Scale to kept digits before the point. |x| is at least 2^-1074
  // and below 2^1024, so both powers stay within 10^342.
  Extended scaled = quelbor::Magnitude(value);
  if (kept >= decimalExponent) {
    scaled *= quelbor::PowerOfTen(kept - decimalExponent);
  } else {
    scaled /= quelbor::PowerOfTen(decimalExponent - kept);
  }

  // One correction of the estimate, judged before rounding.
  if (scaled >= quelbor::kDoublePowersOfTen[kept]) {
    ++decimalExponent;
    scaled /= 10;
  } else if (scaled < quelbor::kDoublePowersOfTen[kept - 1]) {
    --decimalExponent;
    scaled *= 10;
  }

  // The digits. A carry to 10^kept becomes "1000..." one place up.
  std::uint64_t rounded = quelbor::RoundToInteger(scaled);
  if (rounded == kIntegerPowers.value[kept]) {
    rounded = kIntegerPowers.value[kept - 1];
    ++decimalExponent;
  }
  // The digits, then the form, writing only what survives the
  // removal of trailing zeros and of a bare point. Each part is a copy of a
  // fixed size into a local text, which goes to `out` in whole words: no
  // copy depends on a count but the last (BM_Format7_FormatSignificant).
  // The groups of 8 may write up to 24 places before the first digit, and
  // every copy reads kMaxDigits places from where it starts.
  char digitBuffer[24 + 2 * kMaxDigits];
  char* const digitText = digitBuffer + 24;
  if (precision > kComputedDigits) std::memset(digitText + kComputedDigits, '0', kMaxDigits);
  const int shown = WriteDigits(rounded, kept, digitText + kept);
  // Sign, "0.", 3 zeros, 40 digits and a point, a copy's reach beyond them.
  char text[1 + 2 + 3 + 2 * kMaxDigits + 1 + 8];
  char* p = text;
  if (negative) *p++ = '-';
  if (decimalExponent < -3 || decimalExponent > precision) {
    // 0.00001234 -> 1.234e-05, 12345678 -> 1.234568e+07, 1e100 -> 1e+100.
    p[0] = digitText[0];
    p[1] = '.';
    std::memcpy(p + 2, digitText + 1, kMaxDigits);
    p = WriteExponent(decimalExponent - 1, p + (shown > 1 ? shown + 1 : 1));
  } else if (decimalExponent <= 0) {
    // 0.0004882812 -> "0." then -E zeros (at most 3), then the digits.
    std::memcpy(p, "0.000", 5);
    p += 2 - decimalExponent;
    std::memcpy(p, digitText, kMaxDigits);
    p += shown;
  } else {
    // 1234.5 -> 1234.5, 100 -> 100: E digits, then the point and the rest.
    // With more than 18 digits asked for, 1e30 -> 1000000000000000020000000000000.
    const int e = decimalExponent;
    std::memcpy(p, digitText, kMaxDigits);
    p += e;
    if (shown > e) {
      *p++ = '.';
      std::memcpy(p, digitText + e, kMaxDigits);
      p += shown - e;
    }
  }
  *p = '\0';
  CopyInWords(text, static_cast<std::size_t>(p + 1 - text), out);
  return out;
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE

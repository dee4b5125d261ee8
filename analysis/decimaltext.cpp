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
using quelbor::kPowersOfTen;

// The largest top-binade magnitude keeps the double in range: values from
// 2^1023 up lose their low significand bits instead of rounding up to infinity.
double TruncateTopBinade(Extended value) noexcept {
  // x87 layout: 64-bit significand with explicit leading bit, then sign and
  // 15-bit exponent. Only 2^1023 <= |value| < 2^1024 arrives here, so the
  // double's biased exponent is 2046 and its fraction the next 52 bits.
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, &value, sizeof significand);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8,
              sizeof signAndExponent);
  const std::uint64_t bits = (static_cast<std::uint64_t>(signAndExponent & 0x8000u) << 48) |
                             (std::uint64_t{2046} << 52) |
                             ((significand >> 11) & ((std::uint64_t{1} << 52) - 1));
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

// The narrowing to double; sets errno to ERANGE when the magnitude is lost.
double NarrowToDouble(Extended value) noexcept {
  const Extended magnitude = std::fabs(value);
  if (magnitude < 0x1p1023L) {
    // One rounding, ties to even, subnormal results included.
    if (magnitude >= 0x1p-1074L || magnitude == 0) return static_cast<double>(value);
    errno = ERANGE;
    return std::signbit(value) ? -0.0 : 0.0;
  }
  if (magnitude < 0x1p1024L) return TruncateTopBinade(value);
  // Infinity and NaN (which fails every comparison above) come only from the
  // special words and pass unchanged.
  if (std::isinf(value) || std::isnan(value)) return static_cast<double>(value);
  errno = ERANGE;
  constexpr double kLargest = std::numeric_limits<double>::max();
  return std::signbit(value) ? -kLargest : kLargest;
}

// Scales whose N * 10^k is ordinary for every N from 1 to 10^18 - 1:
// 10^18 * 10^289 < 2^1023 and 10^-323 > 2^-1074.
constexpr int kOrdinaryScaleMin = -323;
constexpr int kOrdinaryScaleMax = 289;

// Step 7, second half: N * 10^k or N / 10^-k, one extended operation, the
// sign applied last. Outcomes beyond the extended range set errno to ERANGE.
Extended ToExtended(const quelbor::DecimalScan& scan) noexcept {
  constexpr Extended kLargestExtended = std::numeric_limits<Extended>::max();
  Extended magnitude = 0;
  switch (scan.outcome) {
    case quelbor::ScanOutcome::kNoNumber:
      break;
    case quelbor::ScanOutcome::kInfinity:
      magnitude = std::numeric_limits<Extended>::infinity();
      break;
    case quelbor::ScanOutcome::kNaN:
      magnitude = std::numeric_limits<Extended>::quiet_NaN();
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
        magnitude *= kPowersOfTen[scan.scale];
      } else {
        magnitude /= kPowersOfTen[-scan.scale];
      }
      if (magnitude > kLargestExtended) {
        errno = ERANGE;
        magnitude = kLargestExtended;
      }
      break;
  }
  return scan.negative ? -magnitude : magnitude;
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

// s rounded to an integer, ties to even: 2^63 + s has a unit last place, so
// the addition does the rounding and leaves the integer in the significand.
// Needs 0 <= s < 10^18 < 2^63.
std::uint64_t RoundToInteger(Extended scaled) noexcept {
  const Extended shifted = scaled + 0x1p63L;
  std::uint64_t significand;
  std::memcpy(&significand, &shifted, sizeof significand);
  return significand & ~(std::uint64_t{1} << 63);
}

// Writes the `count` decimal digits of `n` (leading zeros included) to `out`,
// two at a time from the right.
template <typename Unsigned>
void WriteDigits(Unsigned n, int count, char* out) noexcept {
  while (count >= 2) {
    count -= 2;
    std::memcpy(out + count, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (count == 1) out[0] = static_cast<char>('0' + n);
}

char* WriteSpecial(const char* word, char* out) noexcept {
  std::memcpy(out, word, 5);
  return out;
}

}  // namespace

double ParseDecimal(const char* text) noexcept {
  const quelbor::DecimalScan scan = quelbor::ScanDecimal(text);
  if (scan.outcome == quelbor::ScanOutcome::kDecimal && scan.significand != 0 &&
      scan.scale >= kOrdinaryScaleMin && scan.scale <= kOrdinaryScaleMax) {
    // The common case, narrowed by one plain rounding; each branch converts
    // on its own so the value never leaves the FPU stack. The sign goes on N,
    // which is exact and rounds symmetrically.
    const auto significand = static_cast<std::int64_t>(scan.significand);
    const std::int64_t n = scan.negative ? -significand : significand;
    // N alone, up to 18 digits, rounds once whether it goes through extended or not.
    if (scan.scale == 0) return static_cast<double>(n);
    const auto value = static_cast<Extended>(n);
    if (scan.scale > 0) return static_cast<double>(value * kPowersOfTen[scan.scale]);
    return static_cast<double>(value / kPowersOfTen[-scan.scale]);
  }
  return NarrowToDouble(ToExtended(scan));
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

  // Step 1: special values; negative zero is written "0".
  if (biasedExponent == 0x7ff) {
    if (fraction != 0) return WriteSpecial(negative ? "-NAN" : "+NAN", out);
    return WriteSpecial(negative ? "-INF" : "+INF", out);
  }
  if (biasedExponent == 0 && fraction == 0) {
    out[0] = '0';
    out[1] = '\0';
    return out;
  }

  // Step 2: estimate E from the binary exponent and the 7 bits after the
  // leading one; it is at most one off.
  int binaryExponent = biasedExponent - 1023;
  if (biasedExponent == 0) {
    binaryExponent = -1022;
    for (; (fraction >> 52) == 0; fraction <<= 1) --binaryExponent;
  }
  const int leadingBits = static_cast<int>((fraction >> 45) & 0x7f);
  const std::int32_t sum = 19728 * binaryExponent + 154 * leadingBits;
  int decimalExponent = sum >= 0 ? (sum + 65535) / 65536 : -(-sum / 65536);

  // Step 3: scale to kept digits before the point. |x| is at least 2^-1074
  // and below 2^1024, so both powers stay within 10^342.
  Extended scaled = std::fabs(static_cast<Extended>(value));
  if (kept >= decimalExponent) {
    scaled *= kPowersOfTen[kept - decimalExponent];
  } else {
    scaled /= kPowersOfTen[decimalExponent - kept];
  }

  // Step 4: one correction of the estimate, judged before rounding.
  if (scaled >= kPowersOfTen[kept]) {
    ++decimalExponent;
    scaled /= 10;
  } else if (scaled < kPowersOfTen[kept - 1]) {
    --decimalExponent;
    scaled *= 10;
  }

  // Step 5: the digits. A carry to 10^kept becomes "1000..." one place up.
  std::uint64_t rounded = RoundToInteger(scaled);
  if (rounded == kIntegerPowers.value[kept]) {
    rounded = kIntegerPowers.value[kept - 1];
    ++decimalExponent;
  }
  char digitText[kComputedDigits];
  if (kept <= 9) {
    // Up to 9 digits fit 32 bits, whose divisions by 100 are cheaper.
    WriteDigits(static_cast<std::uint32_t>(rounded), kept, digitText);
  } else {
    WriteDigits(rounded, kept, digitText);
  }
  // Trailing zeros are never written, so count only the digits up to the last
  // nonzero one; the first digit is nonzero.
  int shown = kept;
  while (digitText[shown - 1] == '0') --shown;

  // Steps 6 to 8: the form, writing only what survives the removal of
  // trailing zeros and of a bare point.
  char* p = out;
  if (negative) *p++ = '-';
  if (decimalExponent < -3 || decimalExponent > precision) {
    // 0.00001234 -> 1.234e-05, 12345678 -> 1.234568e+07, 1e100 -> 1e+100.
    *p++ = digitText[0];
    if (shown > 1) {
      *p++ = '.';
      std::memcpy(p, digitText + 1, static_cast<std::size_t>(shown - 1));
      p += shown - 1;
    }
    *p++ = 'e';
    int written = decimalExponent - 1;
    *p++ = written < 0 ? '-' : '+';
    if (written < 0) written = -written;
    if (written >= 100) {
      *p++ = static_cast<char>('0' + written / 100);
      written %= 100;
    }
    std::memcpy(p, kDigitPairs + 2 * written, 2);
    p += 2;
  } else if (decimalExponent <= 0) {
    // 0.0004882812 -> "0." then -E zeros, then the digits.
    *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', static_cast<std::size_t>(-decimalExponent));
    p += -decimalExponent;
    std::memcpy(p, digitText, static_cast<std::size_t>(shown));
    p += shown;
  } else {
    // 1234.5 -> 1234.5, 100 -> 100: E digits, then the point and the rest.
    // With more than 18 digits asked for, 1e30 -> 1000000000000000020000000000000.
    const int whole = decimalExponent < kept ? decimalExponent : kept;
    std::memcpy(p, digitText, static_cast<std::size_t>(whole));
    p += whole;
    std::memset(p, '0', static_cast<std::size_t>(decimalExponent - whole));
    p += decimalExponent - whole;
    if (shown > decimalExponent) {
      *p++ = '.';
      std::memcpy(p, digitText + decimalExponent, static_cast<std::size_t>(shown - decimalExponent));
      p += shown - decimalExponent;
    }
  }
  *p = '\0';
  return out;
}

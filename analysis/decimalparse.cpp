// ParseDecimal: the scan's N * 10^k in one extended operation, then narrowed
// to double; the scan itself is in decimalscan.h.
#include "decimaltext.h"

#include <cassert>
#include <cerrno>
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
  assert(quelbor::softextended::Exponent(bits) - quelbor::softextended::kBias == kTopBinade);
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
      assert(scan.scale >= -quelbor::kLastPowerOfTen && scan.scale <= quelbor::kLastPowerOfTen);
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
  if (scan.outcome == quelbor::ScanOutcome::kDecimal) {
    assert(scan.significand < quelbor::kIntegerPowersOfTen[quelbor::kKeptDigits]);
    // The sign goes on N, which is exact and rounds symmetrically.
    const auto significand = static_cast<std::int64_t>(scan.significand);
    const std::int64_t n = scan.negative ? -significand : significand;
    // The plain amount first, 1 <= N <= 2^53 with at most 3 decimals, before
    // the range tests (BM_Parse_ParseDecimal, 140 to 122 ns).
    if (scan.significand - 1 < kExactInDouble) {
      if (scan.scale == 0) return static_cast<double>(n);
      if (scan.scale < 0 && scan.scale >= -kShortDecimalPlaces) {
        // N / 10^m with m <= 3, t the exponent of the double's last place:
        // the quotient either is a midpoint of two doubles (both ways then
        // round to even) or lies at least 2^(t-1) / 10^m > 2^(t-12) from
        // every one, more than half an extended unit. Rounding to 64 bits
        // thus never makes a midpoint, and the two roundings give what one
        // double division gives.
        return static_cast<double>(n) / quelbor::kDoublePowersOfTen[-scan.scale];
      }
    }
    if (scan.significand != 0 && scan.scale >= kOrdinaryScaleMin && scan.scale <= kOrdinaryScaleMax) {
      // N alone, up to 18 digits, rounds once whether it goes through extended or not.
      if (scan.scale == 0) return static_cast<double>(n);
      const auto value = static_cast<Extended>(n);
      if (scan.scale > 0) return static_cast<double>(value * quelbor::PowerOfTen(scan.scale));
      return static_cast<double>(value / quelbor::PowerOfTen(-scan.scale));
    }
  }
  return NarrowScan(scan);
}

}  // namespace

inline namespace QUELBOR_EXTENDED_NAMESPACE {

// The scan is assigned rather than initialised: GCC then keeps its fields
// in registers instead of storing them and reading them back in one wider
// load, which stalls (BM_Parse_ParseDecimal, 3x slower).
double ParseDecimal(const char* text) noexcept {
  assert(text != nullptr);
  quelbor::DecimalScan scan;
  scan = quelbor::ScanDecimal(text);
  return ToDouble(scan);
}

// One copy of the bounded scan for both forms: the page's module carries
// each copy, and the batch calls the form that tells the length read.
[[gnu::noinline]] double ParseDecimal(const char* text, std::size_t length, std::size_t& readLength) noexcept {
  assert(text != nullptr || length == 0);
  quelbor::DecimalScan scan;
  scan = quelbor::ScanDecimal(text, length);
  readLength = static_cast<std::size_t>(scan.end - text);
  return ToDouble(scan);
}

double ParseDecimal(const char* text, std::size_t length) noexcept {
  std::size_t readLength;
  return ParseDecimal(text, length, readLength);
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE

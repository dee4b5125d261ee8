// The double-extended working type (64-bit significand) of every rounded step:
// the x87 long double where the host has it, the software type elsewhere.
#ifndef QUELBOR_ANALYSIS_EXTENDED_H
#define QUELBOR_ANALYSIS_EXTENDED_H

#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>

#include "softextended.h"

// The one test for an x87 host; the build asks this header too.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUELBOR_HOST_HAS_X87 1
#else
#define QUELBOR_HOST_HAS_X87 0
#endif

// The build sets QUELBOR_SOFT_EXTENDED to 1 to use the software type on an
// x87 host too; without the x87 there is no choice.
#if !defined(QUELBOR_SOFT_EXTENDED) || !QUELBOR_HOST_HAS_X87
#undef QUELBOR_SOFT_EXTENDED
#define QUELBOR_SOFT_EXTENDED (!QUELBOR_HOST_HAS_X87)
#endif

// Everything whose meaning depends on the type lives in this namespace, so
// code built for each type can share one binary (the benchmarks do).
#if QUELBOR_SOFT_EXTENDED
#define QUELBOR_EXTENDED_NAMESPACE soft_extended
#else
#define QUELBOR_EXTENDED_NAMESPACE x87_extended
#endif

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

// Both types offer + - * / with their compound forms, unary minus, the six
// comparisons, exact conversion from double (implicit) and from int64_t
// (static_cast), static_cast to double (nearest, ties to even), and these:
// BitsOf and ExtendedFromBits (the x87 layout).
#if QUELBOR_SOFT_EXTENDED

using Extended = SoftExtended;

inline ExtendedBits BitsOf(Extended value) noexcept { return value.Bits(); }
inline Extended ExtendedFromBits(ExtendedBits bits) noexcept { return SoftExtended::FromBits(bits); }

#else

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "Extended must have a 64-bit significand");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384, "Extended must have a 15-bit exponent");

// The x87 keeps the significand in the first 8 bytes, sign and exponent in the next 2.
inline ExtendedBits BitsOf(Extended value) noexcept {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, sizeof bits.significand);
  std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof bits.signExponent);
  return bits;
}
inline Extended ExtendedFromBits(ExtendedBits bits) noexcept {
  Extended value = 0;
  std::memcpy(&value, &bits.significand, sizeof bits.significand);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &bits.signExponent, sizeof bits.signExponent);
  return value;
}

#endif

// floor(log2 |value|) for a finite value in canonical form: from -16382 for
// normal numbers up to 16383; zeros and denormals give kZeroExponent,
// infinities and NaNs kSpecialExponent.
constexpr int kZeroExponent = -softextended::kBias;
constexpr int kSpecialExponent = softextended::kSpecialExponent - softextended::kBias;
inline int ExponentOf(Extended value) noexcept {
  const ExtendedBits bits = BitsOf(value);
  // Canonical: the integer bit is set exactly where the exponent field is not 0.
  assert((softextended::Exponent(bits) != 0) == ((bits.significand & softextended::kIntegerBit) != 0));
  return softextended::Exponent(bits) - softextended::kBias;
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

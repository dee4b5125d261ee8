// The rare paths of the software double-extended type: special operands,
// results beyond the normal range, and comparisons.
#include "softextended.h"

#include <cassert>

namespace quelbor {
namespace softextended {

namespace {

enum class Kind {
  kZero,
  kFinite,       // normal, denormal, or pseudo-denormal (exponent 0 with bit 63 set)
  kInfinity,
  kNaN,
  kUnsupported,  // bit 63 clear with a nonzero exponent: the x87 rejects it as invalid
};

Kind Classify(ExtendedBits x) noexcept {
  const int exponent = Exponent(x);
  if (exponent == kSpecialExponent) {
    if ((x.significand & kIntegerBit) == 0) return Kind::kUnsupported;
    return (x.significand << 1) == 0 ? Kind::kInfinity : Kind::kNaN;
  }
  if (exponent == 0) return x.significand == 0 ? Kind::kZero : Kind::kFinite;
  return (x.significand & kIntegerBit) == 0 ? Kind::kUnsupported : Kind::kFinite;
}

// A finite nonzero value normalised; exponent 0 counts as 1, which is the
// scale of denormals and pseudo-denormals alike.
Unpacked Normalise(ExtendedBits x) noexcept {
  assert(Classify(x) == Kind::kFinite);
  const int exponent = Exponent(x) == 0 ? 1 : Exponent(x);
  const int shift = LeadingZeros(x.significand);
  return {x.significand << shift, exponent - shift, Negative(x)};
}

ExtendedBits Infinity(bool negative) noexcept { return Pack(negative, kSpecialExponent, kIntegerBit); }
ExtendedBits Zero(bool negative) noexcept { return Pack(negative, 0, 0); }
ExtendedBits Quiet(ExtendedBits x) noexcept { return {x.significand | kQuietBit, x.signExponent}; }

// At least one of a and b is a NaN. Of two, the larger significand wins
// (which prefers a quiet NaN to a signalling one); on a tie, the positive.
ExtendedBits PropagateNaN(ExtendedBits a, ExtendedBits b) noexcept {
  if (Classify(b) != Kind::kNaN) return Quiet(a);
  if (Classify(a) != Kind::kNaN) return Quiet(b);
  if (a.significand != b.significand) return Quiet(a.significand > b.significand ? a : b);
  return Quiet(Negative(a) ? b : a);
}

// A finite value passed through unchanged but in canonical form: a
// pseudo-denormal comes out with exponent 1.
ExtendedBits Canonical(ExtendedBits x, bool negative) noexcept {
  const Unpacked u = Normalise(x);
  return RoundPack(negative, u.exponent, u.significand, 0);
}

constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleInfinity = std::uint64_t{0x7ff} << 52;
constexpr std::uint64_t kDoubleQuietBit = std::uint64_t{1} << 51;
// What the x87 stores for an invalid conversion: the negative quiet NaN.
constexpr std::uint64_t kDoubleDefaultNaN = kDoubleSign | kDoubleInfinity | kDoubleQuietBit;

}  // namespace

ExtendedBits RoundPackOutOfRange(bool negative, int exponent, std::uint64_t high, std::uint64_t low) noexcept {
  assert((high & kIntegerBit) != 0 && (exponent < 1 || exponent >= kSpecialExponent));
  // Rounding to nearest takes everything beyond the largest finite value to infinity.
  if (exponent >= kSpecialExponent) return Infinity(negative);
  // Gradual underflow: denormalise to the scale of exponent 1, which the
  // format stores as 0, then round once at the last place.
  const int shift = 1 - exponent;
  if (shift >= 128) {
    low = (high | low) != 0 ? 1 : 0;
    high = 0;
  } else if (shift >= 64) {
    const std::uint64_t lost = (shift > 64 ? high << (128 - shift) : 0) | low;
    low = (high >> (shift - 64)) | (lost != 0 ? 1 : 0);
    high = 0;
  } else if (shift > 0) {
    const std::uint64_t lost = low << (64 - shift);
    low = (low >> shift) | (high << (64 - shift)) | (lost != 0 ? 1 : 0);
    high >>= shift;
  }
  high = RoundHalfEven(high, low);
  // Rounding up into bit 63 makes the smallest normal number.
  return Pack(negative, (high & kIntegerBit) != 0 ? 1 : 0, high);
}

ExtendedBits AddSpecial(ExtendedBits a, ExtendedBits b, bool subtract) noexcept {
  const Kind kindA = Classify(a), kindB = Classify(b);
  if (kindA == Kind::kUnsupported || kindB == Kind::kUnsupported) return kDefaultNaN;
  // A subtraction passes b's NaN on with b's own sign.
  if (kindA == Kind::kNaN || kindB == Kind::kNaN) return PropagateNaN(a, b);
  const bool negativeA = Negative(a), negativeB = Negative(b) != subtract;
  if (kindA == Kind::kInfinity) {
    if (kindB == Kind::kInfinity && negativeA != negativeB) return kDefaultNaN;
    return Infinity(negativeA);
  }
  if (kindB == Kind::kInfinity) return Infinity(negativeB);
  // Zeros: -0 only when both are -0.
  if (kindA == Kind::kZero) return kindB == Kind::kZero ? Zero(negativeA && negativeB) : Canonical(b, negativeB);
  if (kindB == Kind::kZero) return Canonical(a, negativeA);
  Unpacked right = Normalise(b);
  right.negative = negativeB;
  return AddFinite(Normalise(a), right);
}

ExtendedBits MultiplySpecial(ExtendedBits a, ExtendedBits b) noexcept {
  const Kind kindA = Classify(a), kindB = Classify(b);
  if (kindA == Kind::kUnsupported || kindB == Kind::kUnsupported) return kDefaultNaN;
  if (kindA == Kind::kNaN || kindB == Kind::kNaN) return PropagateNaN(a, b);
  const bool negative = Negative(a) != Negative(b);
  if (kindA == Kind::kInfinity || kindB == Kind::kInfinity) {
    if (kindA == Kind::kZero || kindB == Kind::kZero) return kDefaultNaN;
    return Infinity(negative);
  }
  if (kindA == Kind::kZero || kindB == Kind::kZero) return Zero(negative);
  return MultiplyFinite(Normalise(a), Normalise(b));
}

ExtendedBits DivideSpecial(ExtendedBits a, ExtendedBits b) noexcept {
  const Kind kindA = Classify(a), kindB = Classify(b);
  if (kindA == Kind::kUnsupported || kindB == Kind::kUnsupported) return kDefaultNaN;
  if (kindA == Kind::kNaN || kindB == Kind::kNaN) return PropagateNaN(a, b);
  const bool negative = Negative(a) != Negative(b);
  if (kindA == Kind::kInfinity) return kindB == Kind::kInfinity ? kDefaultNaN : Infinity(negative);
  if (kindB == Kind::kInfinity) return Zero(negative);
  // A nonzero value divided by zero is infinite; zero by zero is invalid.
  if (kindB == Kind::kZero) return kindA == Kind::kZero ? kDefaultNaN : Infinity(negative);
  if (kindA == Kind::kZero) return Zero(negative);
  return DivideFinite(Normalise(a), Normalise(b));
}

ExtendedBits FromDoubleSpecial(std::uint64_t bits) noexcept {
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (((bits >> 52) & 0x7ff) == 0x7ff) {
    // A NaN keeps its payload in the top bits and comes out quiet.
    if (fraction == 0) return Infinity(negative);
    return Pack(negative, kSpecialExponent, kIntegerBit | kQuietBit | (fraction << 11));
  }
  if (fraction == 0) return Zero(negative);
  // A subnormal double, fraction * 2^-1074, becomes a normal extended value.
  const int shift = LeadingZeros(fraction);
  return Pack(negative, kBias + 63 - 1074 - shift, fraction << shift);
}

std::uint64_t ToDoubleSpecial(ExtendedBits x) noexcept {
  const std::uint64_t sign = Negative(x) ? kDoubleSign : 0;
  switch (Classify(x)) {
    case Kind::kUnsupported:
      return kDoubleDefaultNaN;
    case Kind::kNaN:
      // The payload's top 51 bits survive; the lower ones are cut.
      return sign | kDoubleInfinity | kDoubleQuietBit | ((x.significand >> 11) & (kDoubleQuietBit - 1));
    case Kind::kInfinity:
      return sign | kDoubleInfinity;
    case Kind::kZero:
      return sign;
    case Kind::kFinite:
      break;
  }
  const Unpacked u = Normalise(x);
  const int exponent = u.exponent - kBias + 1023;
  if (exponent >= 0x7ff) return sign | kDoubleInfinity;
  if (exponent >= 1) {
    // A carry to 2^53 lands in the exponent field, infinity included.
    return sign + (static_cast<std::uint64_t>(exponent - 1) << 52) + ShiftRightRounded(u.significand, 11);
  }
  // Subnormal doubles, rounded once at their last place; a carry into bit
  // 52 gives the smallest normal double.
  return sign | ShiftRightRounded(u.significand, 12 - exponent);
}

int CompareSpecial(ExtendedBits a, ExtendedBits b) noexcept {
  const Kind kindA = Classify(a), kindB = Classify(b);
  if (kindA == Kind::kNaN || kindA == Kind::kUnsupported || kindB == Kind::kNaN ||
      kindB == Kind::kUnsupported) {
    return 2;
  }
  if (kindA == Kind::kZero && kindB == Kind::kZero) return 0;
  return OrderOrdered(a, b);
}

}  // namespace softextended
}  // namespace quelbor

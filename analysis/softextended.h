// The x87 double-extended format in software, bit for bit as the x87 rounds
// with a 64-bit significand to nearest, ties to even, NaN choices included.
#ifndef QUELBOR_ANALYSIS_SOFTEXTENDED_H
#define QUELBOR_ANALYSIS_SOFTEXTENDED_H

#include <cassert>
#include <cstdint>
#include <cstring>

namespace quelbor {

// The x87 layout: value = significand * 2^(exponent - 16383 - 63) for the
// biased exponent 1 to 32766; exponent 0 holds zeros and denormals, whose
// value is significand * 2^(1 - 16383 - 63); exponent 32767 infinities
// (significand 2^63) and NaNs (bit 63 set, more below it; bit 62 quiet).
struct ExtendedBits {
  std::uint64_t significand;   // bit 63 is the explicit integer bit
  std::uint16_t signExponent;  // bit 15 the sign, bits 0 to 14 the biased exponent
};

namespace softextended {

constexpr int kBias = 16383;
constexpr int kSpecialExponent = 0x7fff;  // infinities and NaNs
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// Made by an invalid operation: sign set, quiet, no payload.
constexpr ExtendedBits kDefaultNaN = {kIntegerBit | kQuietBit, 0xffff};

inline int Exponent(ExtendedBits x) noexcept { return x.signExponent & 0x7fff; }
inline bool Negative(ExtendedBits x) noexcept { return (x.signExponent >> 15) != 0; }

// Leading zero bits of x != 0.
inline int LeadingZeros(std::uint64_t x) noexcept {
  assert(x != 0);
  return __builtin_clzll(x);
}

// The one rounding of the type: `kept` plus one where the bits below it,
// `below` with its top bit the half, round it up to nearest, ties to even.
inline std::uint64_t RoundHalfEven(std::uint64_t kept, std::uint64_t below) noexcept {
  if (below > kIntegerBit || (below == kIntegerBit && (kept & 1) != 0)) ++kept;
  return kept;
}

// The significand shifted right by `shift` >= 1 places, rounded to nearest, ties to even.
inline std::uint64_t ShiftRightRounded(std::uint64_t significand, int shift) noexcept {
  assert(shift >= 1);
  if (shift > 64) return 0;
  if (shift == 64) return RoundHalfEven(0, significand);
  return RoundHalfEven(significand >> shift, significand << (64 - shift));
}

// A finite nonzero value with its significand normalised (bit 63 set):
// significand * 2^(exponent - 16383 - 63); the exponent is below 1 for a
// denormal and beyond the format's range for an unrounded result.
struct Unpacked {
  std::uint64_t significand;
  int exponent;
  bool negative;
};

// Biased exponent 1 to 32766 with the integer bit: nearly every operand.
inline bool IsNormal(ExtendedBits x) noexcept {
  return static_cast<unsigned>(Exponent(x) - 1) < 0x7ffeu && (x.significand & kIntegerBit) != 0;
}

inline Unpacked UnpackNormal(ExtendedBits x) noexcept {
  assert(IsNormal(x));
  return {x.significand, Exponent(x), Negative(x)};
}

inline bool IsZero(ExtendedBits x) noexcept { return Exponent(x) == 0 && x.significand == 0; }

inline ExtendedBits Pack(bool negative, int exponent, std::uint64_t significand) noexcept {
  assert(exponent >= 0 && exponent <= kSpecialExponent);
  return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent)};
}

// Rounding of results that leave the normal range, and every operand that is
// not a normal number; the common cases stay inline below.
ExtendedBits RoundPackOutOfRange(bool negative, int exponent, std::uint64_t high, std::uint64_t low) noexcept;
ExtendedBits AddSpecial(ExtendedBits a, ExtendedBits b, bool subtract) noexcept;
ExtendedBits MultiplySpecial(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits DivideSpecial(ExtendedBits a, ExtendedBits b) noexcept;
ExtendedBits FromDoubleSpecial(std::uint64_t bits) noexcept;
std::uint64_t ToDoubleSpecial(ExtendedBits x) noexcept;
// The order of two values that are not NaNs and not both zeros: by sign,
// then by magnitude, exponent first. Exponent 0 counts as 1, so that a
// pseudo-denormal sorts with the normal numbers it equals.
inline int OrderOrdered(ExtendedBits a, ExtendedBits b) noexcept {
  if (Negative(a) != Negative(b)) return Negative(a) ? -1 : 1;
  const int exponentA = Exponent(a) == 0 ? 1 : Exponent(a);
  const int exponentB = Exponent(b) == 0 ? 1 : Exponent(b);
  int order = 0;
  if (exponentA != exponentB) {
    order = exponentA < exponentB ? -1 : 1;
  } else if (a.significand != b.significand) {
    order = a.significand < b.significand ? -1 : 1;
  }
  return Negative(a) ? -order : order;
}
// -1, 0 or 1 for a below, equal to or above b; 2 when they are unordered.
int CompareSpecial(ExtendedBits a, ExtendedBits b) noexcept;
inline int Compare(ExtendedBits a, ExtendedBits b) noexcept {
  if (!IsNormal(a) || !IsNormal(b)) return CompareSpecial(a, b);
  return OrderOrdered(a, b);
}

// high:low is the significand with 64 more bits below it; high has bit 63
// set. Rounds to 64 bits, ties to even, and packs. low's top bit is the
// half; the rest, with anything lost before, only has to be nonzero.
inline ExtendedBits RoundPack(bool negative, int exponent, std::uint64_t high, std::uint64_t low) noexcept {
  assert((high & kIntegerBit) != 0);
  if (exponent < 1 || exponent >= kSpecialExponent) return RoundPackOutOfRange(negative, exponent, high, low);
  high = RoundHalfEven(high, low);
  if (high == 0) {
    // Carried out of the significand: 2^64 is 2^63 one binade up.
    if (++exponent == kSpecialExponent) return Pack(negative, kSpecialExponent, kIntegerBit);
    high = kIntegerBit;
  }
  return Pack(negative, exponent, high);
}

// The full product on the compiler's 128-bit type, which every target has:
// a single instruction on 64-bit hosts.
inline void MultiplyFull(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) noexcept {
  __extension__ const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  high = static_cast<std::uint64_t>(product >> 64);
  low = static_cast<std::uint64_t>(product);
}

// The first 11 bits of the reciprocal, for the top 9 bits of a divisor:
// floor((2^19 - 3 * 2^8) / d9) for d9 from 256 to 511.
struct ReciprocalSeeds {
  std::uint16_t value[256];
  constexpr ReciprocalSeeds() : value() {
    for (unsigned i = 0; i < 256; ++i) value[i] = static_cast<std::uint16_t>(((1u << 19) - 3u * (1u << 8)) / (256u + i));
  }
};
constexpr ReciprocalSeeds kReciprocalSeeds;

// floor((2^128 - 1) / d) - 2^64 for d with bit 63 set, by Moller and
// Granlund's "Improved division by invariant integers": a seed from the
// table and three Newton steps in plain multiplications, exact for every d.
// With a constant d, as the calculation's 100 and 12, it folds away.
inline std::uint64_t Reciprocal(std::uint64_t d) noexcept {
  assert((d & kIntegerBit) != 0);
  const std::uint64_t d0 = d & 1, d40 = (d >> 24) + 1, d63 = (d >> 1) + d0;
  const std::uint64_t v0 = kReciprocalSeeds.value[(d >> 55) - 256];
  const std::uint64_t v1 = (v0 << 11) - ((v0 * v0 * d40) >> 40) - 1;
  const std::uint64_t v2 = (v1 << 13) + ((v1 * ((std::uint64_t{1} << 60) - v1 * d40)) >> 47);
  const std::uint64_t e = ((v2 >> 1) & (0 - d0)) - v2 * d63;
  std::uint64_t high, low;
  MultiplyFull(v2, e, high, low);
  const std::uint64_t v3 = (v2 << 31) + (high >> 1);
  // v3 - floor((v3 + 2^64 + 1) * d / 2^64), the last correction.
  MultiplyFull(v3, d, high, low);
  low += d;
  high += (low < d ? 1 : 0) + d;
  return v3 - high;
}

// (high:low) / divisor for a divisor with bit 63 set and high < divisor, so
// the quotient fits 64 bits: one multiplication by the reciprocal and at most
// two corrections.
inline std::uint64_t DivideFull(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder) noexcept {
  assert((divisor & kIntegerBit) != 0 && high < divisor);
  std::uint64_t quotient, fraction;
  MultiplyFull(Reciprocal(divisor), high, quotient, fraction);
  fraction += low;
  quotient += high + (fraction < low ? 1 : 0) + 1;
  // Wraps modulo 2^64 on purpose: the true remainder is below the divisor.
  std::uint64_t rest = low - quotient * divisor;
  if (rest > fraction) {
    --quotient;
    rest += divisor;
  }
  if (rest >= divisor) {
    ++quotient;
    rest -= divisor;
  }
  remainder = rest;
  return quotient;
}

// Plain branches: in the page's module, which ships this type, they run
// faster than selecting with masks (bench/module_bench.js). The addition is
// forced inline, as its callers are, so that the calculation's chain of sums
// makes no calls.
[[gnu::always_inline]] inline ExtendedBits AddFinite(Unpacked a, Unpacked b) noexcept {
  assert((a.significand & kIntegerBit) != 0 && (b.significand & kIntegerBit) != 0);
  const bool swap = (b.exponent > a.exponent) | ((b.exponent == a.exponent) & (b.significand > a.significand));
  const Unpacked larger = swap ? b : a;
  const Unpacked smaller = swap ? a : b;
  // The smaller significand aligned to the larger, with what falls off below
  // 128 bits jammed into the last bit: it only has to make the rest nonzero.
  const int shift = larger.exponent - smaller.exponent;
  std::uint64_t alignedHigh, alignedLow;
  if (shift < 64) {
    alignedHigh = smaller.significand >> shift;
    // Two steps, so that a shift of 0 moves nothing down instead of being undefined.
    alignedLow = (smaller.significand << 1) << (63 - shift);
  } else if (shift < 128) {
    alignedHigh = 0;
    alignedLow = smaller.significand >> (shift - 64);
    if (shift > 64 && (smaller.significand << (128 - shift)) != 0) alignedLow |= 1;
  } else {
    alignedHigh = 0;
    alignedLow = 1;
  }
  int exponent = larger.exponent;
  std::uint64_t high = larger.significand, low = alignedLow;
  if (larger.negative == smaller.negative) {
    high += alignedHigh;
    // A carry out of the significand moves the sum one place right, the lost bit jammed.
    if (high < alignedHigh) {
      low = (low >> 1) | (high << 63) | (low & 1);
      high = (high >> 1) | kIntegerBit;
      ++exponent;
    }
    return RoundPack(larger.negative, exponent, high, low);
  }
  low = 0 - alignedLow;
  high -= alignedHigh + (alignedLow != 0 ? 1 : 0);
  // Exact cancellation is +0 when rounding to nearest.
  if (high == 0 && low == 0) return {0, 0};
  // Only a shift of 0 or 1, which loses nothing, can cancel more than one
  // bit, so a jammed bit moves up one place at most and stays below the half.
  if (high == 0) {
    high = low;
    low = 0;
    exponent -= 64;
  }
  // (low >> 1) >> (63 - normalise) is low >> (64 - normalise), and 0 for a normalise of 0.
  const int normalise = LeadingZeros(high);
  high = (high << normalise) | ((low >> 1) >> (63 - normalise));
  low <<= normalise;
  exponent -= normalise;
  return RoundPack(larger.negative, exponent, high, low);
}

inline ExtendedBits MultiplyFinite(Unpacked a, Unpacked b) noexcept {
  assert((a.significand & kIntegerBit) != 0 && (b.significand & kIntegerBit) != 0);
  std::uint64_t high, low;
  MultiplyFull(a.significand, b.significand, high, low);
  // The product of two significands in [2^63, 2^64) has bit 127 or bit 126 as its top.
  const std::uint64_t normalise = (high >> 63) ^ 1;
  high = (high << normalise) | ((low >> 63) & normalise);
  low <<= normalise;
  const int exponent = a.exponent + b.exponent - kBias + 1 - static_cast<int>(normalise);
  return RoundPack(a.negative != b.negative, exponent, high, low);
}

inline ExtendedBits DivideFinite(Unpacked a, Unpacked b) noexcept {
  assert((a.significand & kIntegerBit) != 0 && (b.significand & kIntegerBit) != 0);
  // a's significand as a 128-bit dividend placed so that the quotient has
  // bit 63 set: shifted 63 places when it is at least b's, 64 otherwise.
  const std::uint64_t atLeast = a.significand >= b.significand ? 1 : 0;
  const int exponent = a.exponent - b.exponent + kBias - 1 + static_cast<int>(atLeast);
  const std::uint64_t high = a.significand >> atLeast;
  const std::uint64_t low = (a.significand << 63) & (0 - atLeast);
  std::uint64_t remainder;
  const std::uint64_t quotient = DivideFull(high, low, b.significand, remainder);
  // The remainder as the bits below the quotient: above (half and a sticky
  // bit), at (half) or below half (a sticky bit alone, or nothing when exact).
  const std::uint64_t complement = b.significand - remainder;
  const std::uint64_t below = (static_cast<std::uint64_t>(remainder >= complement) << 63) |
                              (static_cast<std::uint64_t>(remainder != 0) & static_cast<std::uint64_t>(remainder != complement));
  return RoundPack(a.negative != b.negative, exponent, quotient, below);
}

}  // namespace softextended

// Double-extended arithmetic in software. Conversions from double and
// int64_t are exact; to double rounds to nearest, ties to even, subnormal
// results included. Each operation rounds once to nearest, ties to even, to
// a 64-bit significand, with the x87's gradual underflow, overflow to
// infinity and signed zeros. An invalid operation gives the negative quiet
// NaN; a NaN operand comes out quiet with its sign and payload, and of two
// the one with the larger significand, on a tie the positive one. Never throws.
class SoftExtended {
 public:
  SoftExtended() noexcept = default;
  // Implicit, as double converts to long double: every double is exact.
  SoftExtended(double value) noexcept {  // NOLINT(google-explicit-constructor)
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    if (static_cast<unsigned>(exponent - 1) < 0x7feu) {
      bits_ = softextended::Pack((bits >> 63) != 0, exponent - 1023 + softextended::kBias,
                                 softextended::kIntegerBit | (bits << 11));
    } else {
      bits_ = softextended::FromDoubleSpecial(bits);
    }
  }
  explicit SoftExtended(std::int64_t value) noexcept {
    if (value == 0) {
      bits_ = {0, 0};
      return;
    }
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int shift = softextended::LeadingZeros(magnitude);
    bits_ = softextended::Pack(negative, softextended::kBias + 63 - shift, magnitude << shift);
  }

  explicit operator double() const noexcept {
    std::uint64_t bits;
    const int exponent = softextended::Exponent(bits_) - softextended::kBias + 1023;
    if (softextended::IsNormal(bits_) && exponent >= 1 && exponent < 0x7ff) {
      const std::uint64_t significand = softextended::ShiftRightRounded(bits_.significand, 11);
      // A carry to 2^53 lands in the exponent field, which is what it means.
      bits = (static_cast<std::uint64_t>(softextended::Negative(bits_)) << 63) +
             (static_cast<std::uint64_t>(exponent - 1) << 52) + significand;
    } else {
      bits = softextended::ToDoubleSpecial(bits_);
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  static SoftExtended FromBits(ExtendedBits bits) noexcept {
    SoftExtended value;
    value.bits_ = bits;
    return value;
  }
  ExtendedBits Bits() const noexcept { return bits_; }

  // Inlined too, or the compiler keeps one copy of each and calls it
  // (BM_Batch_QuelborCalcCsv_soft).
  [[gnu::always_inline]] friend SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept {
    return Add(a, b, false);
  }
  [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept {
    return Add(a, b, true);
  }
  friend SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept {
    using namespace softextended;
    if (IsNormal(a.bits_) && IsNormal(b.bits_)) {
      return FromBits(MultiplyFinite(UnpackNormal(a.bits_), UnpackNormal(b.bits_)));
    }
    return FromBits(MultiplySpecial(a.bits_, b.bits_));
  }
  friend SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept {
    using namespace softextended;
    if (IsNormal(a.bits_) && IsNormal(b.bits_)) {
      return FromBits(DivideFinite(UnpackNormal(a.bits_), UnpackNormal(b.bits_)));
    }
    return FromBits(DivideSpecial(a.bits_, b.bits_));
  }
  // Flips the sign of every value, NaNs included, as the x87's FCHS does.
  friend SoftExtended operator-(SoftExtended a) noexcept {
    a.bits_.signExponent ^= 0x8000;
    return a;
  }
  SoftExtended& operator+=(SoftExtended b) noexcept { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) noexcept { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) noexcept { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) noexcept { return *this = *this / b; }

  // A NaN compares unordered: every comparison but != is false.
  friend bool operator==(SoftExtended a, SoftExtended b) noexcept { return softextended::Compare(a.bits_, b.bits_) == 0; }
  friend bool operator!=(SoftExtended a, SoftExtended b) noexcept { return softextended::Compare(a.bits_, b.bits_) != 0; }
  friend bool operator<(SoftExtended a, SoftExtended b) noexcept { return softextended::Compare(a.bits_, b.bits_) == -1; }
  friend bool operator>(SoftExtended a, SoftExtended b) noexcept { return softextended::Compare(a.bits_, b.bits_) == 1; }
  friend bool operator<=(SoftExtended a, SoftExtended b) noexcept {
    const int order = softextended::Compare(a.bits_, b.bits_);
    return order == -1 || order == 0;
  }
  friend bool operator>=(SoftExtended a, SoftExtended b) noexcept {
    const int order = softextended::Compare(a.bits_, b.bits_);
    return order == 0 || order == 1;
  }

 private:
  // Inlined into every sum, where a call cost about as much as the addition
  // (BM_Batch_QuelborCalcCsv_soft).
  [[gnu::always_inline]] static SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract) noexcept {
    using namespace softextended;
    if (IsNormal(a.bits_)) {
      if (IsNormal(b.bits_)) {
        Unpacked right = UnpackNormal(b.bits_);
        right.negative = right.negative != subtract;
        return FromBits(AddFinite(UnpackNormal(a.bits_), right));
      }
      // Sums of debts meet many zeros: a normal number plus zero is itself.
      if (IsZero(b.bits_)) return a;
    } else if (IsZero(a.bits_) && IsNormal(b.bits_)) {
      return subtract ? -b : b;
    }
    return FromBits(AddSpecial(a.bits_, b.bits_, subtract));
  }

  ExtendedBits bits_;
};

// The magnitude: the sign cleared, NaNs included.
inline SoftExtended Abs(SoftExtended value) noexcept {
  ExtendedBits bits = value.Bits();
  bits.signExponent &= 0x7fff;
  return SoftExtended::FromBits(bits);
}

}  // namespace quelbor

#endif

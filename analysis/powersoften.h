// Powers of ten in the extended format, each rounded once (exact up to 10^27).
#ifndef QUELBOR_ANALYSIS_POWERSOFTEN_H
#define QUELBOR_ANALYSIS_POWERSOFTEN_H

#include <cassert>

#include "extended.h"

namespace quelbor {

// 10^4932 is the last power of ten below the largest extended value (about
// 1.19e4932), so it also bounds every decimal exponent the scan accepts.
constexpr int kLastPowerOfTen = 4932;

// kPowersOfTen[k] is 10^k rounded to nearest, ties to even, as the bits both
// extended types read.
extern const ExtendedBits kPowersOfTen[kLastPowerOfTen + 1];

// 10^0 to 10^22 are exact doubles too (5^22 < 2^53), and an 8-byte load
// costs the FPU far less than a 10-byte one.
constexpr int kLastDoublePowerOfTen = 22;
constexpr double kDoublePowersOfTen[kLastDoublePowerOfTen + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

inline namespace QUELBOR_EXTENDED_NAMESPACE {

// 10^k as an extended value, 0 <= k <= 4932: the same value either way.
inline Extended PowerOfTen(int k) noexcept {
  assert(k >= 0 && k <= kLastPowerOfTen);
  return k <= kLastDoublePowerOfTen ? Extended{kDoublePowersOfTen[k]} : ExtendedFromBits(kPowersOfTen[k]);
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

// Powers of ten in the extended format, each rounded once (exact up to 10^27).
#ifndef QUELBOR_ANALYSIS_POWERSOFTEN_H
#define QUELBOR_ANALYSIS_POWERSOFTEN_H

#include "extended.h"

namespace quelbor {

// 10^4932 is the last power of ten below the largest extended value (about
// 1.19e4932), so it also bounds every decimal exponent the scan accepts.
constexpr int kLastPowerOfTen = 4932;

// kPowersOfTen[k] is 10^k rounded to nearest, ties to even.
extern const Extended kPowersOfTen[kLastPowerOfTen + 1];

}  // namespace quelbor

#endif

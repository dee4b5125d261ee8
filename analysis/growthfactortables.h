// The tables of CorrectlyRoundedPow: logarithms for the first reduction,
// powers of two for the exponential, ln 2 as wide as the slowest path needs.
#ifndef QUELBOR_ANALYSIS_GROWTHFACTORTABLES_H
#define QUELBOR_ANALYSIS_GROWTHFACTORTABLES_H

#include <cstdint>

namespace quelbor {

// hi + lo with |lo| <= half an ulp of hi.
struct DoubleDouble {
  double hi;
  double lo;
};

// Significands from kLogOffset (about sqrt(1/2)) up to twice that fall into
// kLogTableSize intervals by their top bits; each has a factor near the
// reciprocal of its middle and log(1 / factor) as hi + lo. Next to 1 the
// factor is 1 itself.
constexpr std::uint64_t kLogOffset = 0x3FE6A00000000000;
constexpr int kLogTableBits = 8;
struct LogTableEntry {
  double factor;
  double logHi;
  double logLo;
};
extern const LogTableEntry kLogTable[1 << kLogTableBits];
// The interval that starts at 1; it and the one below have the factor 1.
constexpr int kLogTableOne = static_cast<int>((0x3FF0000000000000 - kLogOffset) >> (52 - kLogTableBits));

// 2^(j / 128) as hi + lo, and hi split into its top 26 significant bits
// and the rest, so that products with the head are exact.
constexpr int kExpTableBits = 7;
struct ExpTableEntry {
  double hi;
  double lo;
  double head;
  double tail;
};
extern const ExpTableEntry kExpTable[1 << kExpTableBits];

// ln 2 = kLn2Hi + kLn2Lo to about 2^-96, kLn2Hi with 42 significant bits so
// that any exponent times it is exact.
extern const double kLn2Hi;
extern const double kLn2Lo;
// ln 2 / 128 as three parts, the first two with 36 significant bits each, and
// 128 / ln 2.
extern const double kExpStepHi;
extern const double kExpStepMid;
extern const double kExpStepLo;
extern const double kStepsPerUnit;

// ln 2 truncated to 32 * kLn2Limbs fraction bits, most significant limb first.
constexpr int kLn2LimbCount = 130;
extern const std::uint32_t kLn2Limbs[kLn2LimbCount];

}  // namespace quelbor

#endif

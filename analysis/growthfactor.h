// The growth factor of the annuity: x^y correctly rounded, the same bits on
// every host whatever its own pow does.
#ifndef QUELBOR_ANALYSIS_GROWTHFACTOR_H
#define QUELBOR_ANALYSIS_GROWTHFACTOR_H

namespace quelbor {

// [any double x, any double y] -> the exact x^y rounded to the nearest
// double, ties to even, for finite non-zero x and y whose power is real
// (x < 0 with a whole y included): overflow gives infinity, underflow the
// correctly rounded subnormal or zero. Zeros, infinities, NaNs and x < 0 with
// a fractional y give what C's pow gives; a NaN operand comes back quiet, and
// a NaN the operation makes is the positive quiet NaN. Uses no libm function
// but sqrt, whose result IEEE 754 fixes. Never throws, never allocates.
double CorrectlyRoundedPow(double x, double y) noexcept;

}  // namespace quelbor

#endif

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

// What the first, fast phase of CorrectlyRoundedPow makes of x^y, or with
// tight its second, which retries the first's undecided cases, for the
// tests that hold their error bounds against a reference: (hi + lo) 2^scale
// within error 2^scale of the exact power. For x positive and finite, not
// 1, y finite and not 0; error is infinite where the power is not well
// inside the normal range or too near 1 to need the phase.
struct PowApproximation {
  double hi;
  double lo;
  int scale;
  double error;
};
PowApproximation ApproximatePow(double x, double y, bool tight) noexcept;

}  // namespace quelbor

#endif

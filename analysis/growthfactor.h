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
// a NaN the operation makes is the positive quiet NaN. Of the C library it
// calls sqrt, which IEEE 754 rounds correctly, and fabs, floor and copysign,
// which are exact: no bit depends on the host's libm. Never throws, never
// allocates.
double CorrectlyRoundedPow(double x, double y) noexcept;

// What one double-double phase made of x^y: (hi + lo) 2^scale, within
// error 2^scale of the exact power by the phase's own bound (infinite: the
// phase was not reached), and whether its rounding test decided.
struct PowPhase {
  double hi;
  double lo;
  int scale;
  double error;
  bool decided;
};

// The phases of one power, for the tests that hold the bounds against a
// reference. skipFast (set by the caller) takes the fast phase as
// undecided, so that the tight one, which ships for its rare undecided
// cases, is tried on every pair; accurate tells that the power needed the
// exact or the fixed-point phase.
struct PowTrace {
  bool skipFast;
  PowPhase fast;
  PowPhase tight;
  bool accurate;
};

// CorrectlyRoundedPow(x, y) for x positive and finite, not 1, and y finite
// and not 0, by the same code, telling its phases in trace.
double TracedPow(double x, double y, PowTrace& trace) noexcept;

}  // namespace quelbor

#endif

// x^y correctly rounded by MPFR, the reference of the growth factor's test
// and fuzzer.
#ifndef QUELBOR_TESTS_MPFRPOW_H
#define QUELBOR_TESTS_MPFRPOW_H

#include <mpfr.h>

namespace quelbor_test {

// x^y rounded once to a double: 53 bits with the double's exponent range
// (MPFR's exponents are one above IEEE's), subnormals rounded again.
inline double MpfrPow(double x, double y) {
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_t a, b, r;
  mpfr_inits2(53, a, b, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_set_d(b, y, MPFR_RNDN);
  const int inexact = mpfr_pow(r, a, b, MPFR_RNDN);
  mpfr_subnormalize(r, inexact, MPFR_RNDN);
  const double result = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
  return result;
}

}  // namespace quelbor_test

#endif

// The double-extended working type (64-bit significand) of every rounded step.
#ifndef QUELBOR_ANALYSIS_EXTENDED_H
#define QUELBOR_ANALYSIS_EXTENDED_H

#include <limits>

#if !(defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)))
#error "quelbor needs the x87 double-extended long double (x86 or x86-64 with GCC or Clang); no software stand-in exists yet for this host"
#endif

namespace quelbor {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must have a 64-bit significand");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384,
              "Extended must have a 15-bit exponent");

}  // namespace quelbor

#endif

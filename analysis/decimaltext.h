// Decimal text to and from double, rounded in 64-bit-significand steps:
// ParseDecimal in decimalparse.cpp, FormatSignificant in decimalformat.cpp.
#ifndef QUELBOR_ANALYSIS_DECIMALTEXT_H
#define QUELBOR_ANALYSIS_DECIMALTEXT_H

#include <cstddef>

#include "extended.h"

inline namespace QUELBOR_EXTENDED_NAMESPACE {

// [ws] [+|-] ( INF | NAN (after a sign only) | digits [. digits] [(e|E) [+|-] digits] )
// Returns the value of the leading decimal number of `text`; whatever follows
// is ignored, and a text without a number gives zero with the sign read.
// The mantissa keeps its first 18 significant digits (later ones are cut, not
// rounded) and is scaled once by an extended power of ten, then narrowed to
// double: ties to even, except that magnitudes from 2^1023 up are cut toward
// zero so the result never becomes infinite. On a range error (a magnitude of
// 2^1024 or more, or below 2^-1074, or a written exponent above 4932) errno is
// set to ERANGE; otherwise errno is left alone. Never throws, never allocates.
// Known difference from strtod: a few ordinary decimals land one unit in the
// last place off the nearest double (6.845526 -> 0x1.b61d19157abb8p+2).
double ParseDecimal(const char* text) noexcept;
// The same for the first `length` characters of `text`, which need not end
// with a NUL: nothing from text + length on is read, and a NUL before it ends
// the text. Gives what the form above gives for those characters.
double ParseDecimal(const char* text, std::size_t length) noexcept;
// The same, and `readLength` is set to the characters the number took,
// white space before it included, or to 0 for a text without a number: a
// text is read whole when it is its length.
double ParseDecimal(const char* text, std::size_t length, std::size_t& readLength) noexcept;

// Writes `value` with `digits` significant digits (0 or less acts as 1, above
// 40 as 40; digits after the 18th are "0") in the form of printf's %g, except for
// "+INF", "-INF", "+NAN", "-NAN" and "0" for negative zero. Digits are chosen
// by rounding the extended scaled value ties to even, so a value within about
// one extended unit of a decimal midpoint may round the other way
// (1.1374155e-09 -> 1.137416e-09). `out` must hold P + 8 bytes for the count
// P in effect (15 for 7 digits, 9 at least), all of which may be written;
// returns `out`. Never throws, never allocates.
char* FormatSignificant(double value, int digits, char* out) noexcept;

}  // namespace QUELBOR_EXTENDED_NAMESPACE

#endif

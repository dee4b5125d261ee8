// Placeholder until the extended-precision conversions land.
#include "decimaltext.h"

#include <cstdio>
#include <cstdlib>

double ParseDecimal(const char* text) noexcept { return std::strtod(text, nullptr); }

char* FormatSignificant(double value, int digits, char* out) noexcept {
  std::snprintf(out, static_cast<std::size_t>(digits) + 8, "%.*g", digits, value);
  return out;
}

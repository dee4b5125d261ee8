// ParseDecimal on any text, held against strtod within the documented
// differences, and read back through FormatSignificant.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decimalreference.h"

using namespace quelbor::reference;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string difference = ParseDifference(text);
  if (!difference.empty()) {
    std::fprintf(stderr, "ParseDecimal differs from strtod: %s\n", difference.c_str());
    std::abort();
  }
  // The bytes with their length, in libFuzzer's buffer of exactly that
  // size, read as they read with a NUL after them.
  const std::string cut = LengthDifference(text, size);
  if (!cut.empty()) {
    std::fprintf(stderr, "ParseDecimal with a length: %s\n", cut.c_str());
    std::abort();
  }
  // Whatever was read comes back from 17 digits.
  const double value = ParseDecimal(text.c_str());
  if (std::isfinite(value)) {
    const std::string back = RoundTripDifference(value, 17);
    if (!back.empty()) {
      std::fprintf(stderr, "round trip: %s\n", back.c_str());
      std::abort();
    }
  }
  return 0;
}

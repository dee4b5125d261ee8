// FormatSignificant on any double and count of digits, held against printf
// within the documented differences, then read back through ParseDecimal.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "decimalreference.h"

using namespace quelbor::reference;

namespace {

void Check(const std::string& difference, const char* what) {
  if (difference.empty()) return;
  std::fprintf(stderr, "%s: %s\n", what, difference.c_str());
  std::abort();
}

}  // namespace

// Input: eight bytes of a double's bits, then one byte for the count of
// digits (as a signed byte, so counts below 1 and above 40 come too).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double) + 1) return -1;
  double value;
  std::memcpy(&value, data, sizeof value);
  const int digits = static_cast<signed char>(data[sizeof value]);

  Check(FormatDifference(value, digits), "FormatSignificant differs from printf");
  if (!std::isfinite(value)) return 0;
  for (const int exact : {17, 18}) Check(RoundTripDifference(value, exact), "round trip");
  // Seven digits, as the dialog shows them, read back to the same text.
  const std::string shown = Format(value, 7);
  const std::string again = Format(ParseDecimal(shown.c_str()), 7);
  if (again != shown && std::fabs(value) != kSmallestSubnormal) {
    Check(Hex(value) + " shows as " + shown + ", which reads back as " + again, "seven-digit round trip");
  }
  return 0;
}

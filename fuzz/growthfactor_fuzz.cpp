// CorrectlyRoundedPow on any two doubles, held bit for bit against MPFR.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "growthfactor.h"
#include "mpfrpow.h"

// Input: sixteen bytes, the bits of the base and then of the exponent.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size != 2 * sizeof(double)) return -1;
  double x, y;
  std::memcpy(&x, data, sizeof x);
  std::memcpy(&y, data + sizeof x, sizeof y);
  const double got = quelbor::CorrectlyRoundedPow(x, y);
  const double want = quelbor_test::MpfrPow(x, y);
  std::uint64_t gotBits, wantBits;
  std::memcpy(&gotBits, &got, sizeof got);
  std::memcpy(&wantBits, &want, sizeof want);
  if (gotBits == wantBits || (got != got && want != want)) return 0;
  std::fprintf(stderr, "pow(%a, %a) gave %a, MPFR %a\n", x, y, got, want);
  std::abort();
}

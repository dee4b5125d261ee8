// Prints the host pow's bits for the calculation's pairs, one line each, so
// that two runs under different glibc code paths can be compared:
// pow_probe COUNT [SEED] -> "interest term base exponent pow" lines.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "growthoperands.h"

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  quelbor_test::LoanTexts texts(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 15);
  for (long i = 0; i < count; ++i) {
    const std::string interest = texts.Interest();
    const std::string term = texts.Term();
    const quelbor_test::GrowthOperands pair = quelbor_test::OperandsOf(interest.c_str(), term.c_str());
    const double power = std::pow(pair.base, pair.exponent);
    std::uint64_t bits;
    std::memcpy(&bits, &power, sizeof bits);
    std::printf("%s %s %a %a %016" PRIx64 "\n", interest.c_str(), term.c_str(), pair.base, pair.exponent, bits);
  }
  return 0;
}

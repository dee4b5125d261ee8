// The (base, exponent) pairs the calculation hands to its growth factor,
// drawn from Interest and Term texts as users type them (9 characters).
#ifndef QUELBOR_TESTS_GROWTHOPERANDS_H
#define QUELBOR_TESTS_GROWTHOPERANDS_H

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "decimaltext.h"
#include "extended.h"

namespace quelbor_test {

struct GrowthOperands {
  double base;
  double exponent;
};

// As ComputeFigures forms them: 1 + Interest/100/12 in the extended type,
// rounded once, and Term times 12.
inline GrowthOperands OperandsOf(const char* interest, const char* term) {
  using quelbor::Extended;
  const Extended monthlyRate = Extended{::ParseDecimal(interest)} / 100 / 12;
  return {static_cast<double>(1 + monthlyRate), ::ParseDecimal(term) * 12};
}

// Texts of at most 9 characters: rates with up to 6 decimals, from tiny to
// huge, and terms in whole years, in fractions, tiny and huge.
class LoanTexts {
 public:
  explicit LoanTexts(std::uint64_t seed) : random_(seed) {}

  std::string Interest() {
    char text[32];
    switch (Pick(8)) {
      case 0: std::snprintf(text, sizeof text, "%u", Pick(40)); break;
      case 1: std::snprintf(text, sizeof text, "%u.%u", Pick(30), Pick(10)); break;
      case 2: std::snprintf(text, sizeof text, "%u.%02u", Pick(30), Pick(100)); break;
      case 3: std::snprintf(text, sizeof text, "%u.%03u", Pick(100), Pick(1000)); break;
      case 4: std::snprintf(text, sizeof text, "0.%06u", Pick(1000000)); break;
      case 5: std::snprintf(text, sizeof text, "%u.%04u", Pick(1000), Pick(10000)); break;
      case 6: std::snprintf(text, sizeof text, "%u", Pick(1000000000)); break;
      default: std::snprintf(text, sizeof text, "%ue-%u", 1 + Pick(999), Pick(30)); break;
    }
    return Cut(text);
  }

  std::string Term() {
    char text[32];
    switch (Pick(6)) {
      case 0: case 1: std::snprintf(text, sizeof text, "%u", 1 + Pick(50)); break;
      case 2: std::snprintf(text, sizeof text, "%u.%u", Pick(40), Pick(10)); break;
      case 3: std::snprintf(text, sizeof text, "%u.%03u", Pick(40), Pick(1000)); break;
      case 4: std::snprintf(text, sizeof text, "0.%07u", Pick(10000000)); break;
      default: std::snprintf(text, sizeof text, "%u", Pick(1000000000)); break;
    }
    return Cut(text);
  }

 private:
  unsigned Pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(random_); }
  static std::string Cut(const char* text) { return std::string(text).substr(0, 9); }

  std::mt19937_64 random_;
};

}  // namespace quelbor_test

#endif

// A double's bit pattern and back, for the tests' and fuzzers' exact comparisons.
#ifndef QUELBOR_TESTS_DOUBLEBITS_H
#define QUELBOR_TESTS_DOUBLEBITS_H

#include <cstdint>
#include <cstring>

namespace quelbor_test {

inline std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline double FromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace quelbor_test

#endif

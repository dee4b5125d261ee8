// SoftExtended: tables of rounding, underflow and NaN rules, then the x87
// itself as the reference, bit for bit, on seeded random operands.
#include "extended.h"
#include "softextended.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "doublebits.h"

namespace {

using quelbor::ExtendedBits;
using quelbor::SoftExtended;

constexpr std::uint64_t kOne = std::uint64_t{1} << 63;  // the integer bit
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr int kBias = 16383;

constexpr ExtendedBits X(int signExponent, std::uint64_t significand) {
  return {significand, static_cast<std::uint16_t>(signExponent)};
}

// Values the tables use; exponents are biased.
constexpr ExtendedBits kPlusOne = X(kBias, kOne);
constexpr ExtendedBits kPlusZero = X(0, 0);
constexpr ExtendedBits kMinusZero = X(0x8000, 0);
constexpr ExtendedBits kPlusInfinity = X(0x7fff, kOne);
constexpr ExtendedBits kMinusInfinity = X(0xffff, kOne);
constexpr ExtendedBits kLargest = X(0x7ffe, ~std::uint64_t{0});
constexpr ExtendedBits kSmallestNormal = X(1, kOne);
constexpr ExtendedBits kSmallestDenormal = X(0, 1);
constexpr ExtendedBits kDefaultNaN = X(0xffff, 0xc000000000000000);
constexpr ExtendedBits kQuietNaN123 = X(0x7fff, 0xc000000000000123);
constexpr ExtendedBits kMinusQuietNaN123 = X(0xffff, 0xc000000000000123);
constexpr ExtendedBits kMinusQuietNaN456 = X(0xffff, 0xc000000000000456);
constexpr ExtendedBits kSignallingNaN123 = X(0x7fff, 0x8000000000000123);
constexpr ExtendedBits kSignallingNaN999 = X(0x7fff, 0x8000000000000999);
constexpr ExtendedBits kUnnormal = X(kBias, 0x4000000000000000);      // integer bit clear
constexpr ExtendedBits kPseudoInfinity = X(0x7fff, 0);
constexpr ExtendedBits kPseudoDenormal = X(0, 0x8000000000000001);  // the value of X(1, ...)

std::string Hex(ExtendedBits x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.signExponent, x.significand);
  return text;
}

bool Same(ExtendedBits a, ExtendedBits b) { return a.significand == b.significand && a.signExponent == b.signExponent; }

SoftExtended Soft(ExtendedBits x) { return SoftExtended::FromBits(x); }

using quelbor_test::Bits;
using quelbor_test::FromBits;

// The x87 itself, where the host has one: the reference for every table
// below as well as for the random operands.
constexpr bool kHasX87 = QUELBOR_HOST_HAS_X87 && std::numeric_limits<long double>::digits == 64;

long double X87(ExtendedBits x) {
  long double value = 0;
  std::memcpy(&value, &x.significand, sizeof x.significand);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &x.signExponent, sizeof x.signExponent);
  return value;
}

ExtendedBits BitsOfX87(long double value) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, sizeof bits.significand);
  std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof bits.signExponent);
  return bits;
}

// Kept out of line so that every operation runs on the FPU at run time.
[[gnu::noinline]] ExtendedBits X87Apply(char op, ExtendedBits a, ExtendedBits b) {
  const long double x = X87(a), y = X87(b);
  switch (op) {
    case '+': return BitsOfX87(x + y);
    case '-': return BitsOfX87(x - y);
    case '*': return BitsOfX87(x * y);
    default: return BitsOfX87(x / y);
  }
}

[[gnu::noinline]] int X87Order(ExtendedBits a, ExtendedBits b) {
  const long double x = X87(a), y = X87(b);
  if (x < y) return -1;
  if (x == y) return 0;
  if (x > y) return 1;
  return 2;
}

[[gnu::noinline]] std::uint64_t X87ToDouble(ExtendedBits a) { return Bits(static_cast<double>(X87(a))); }
[[gnu::noinline]] ExtendedBits X87FromDouble(std::uint64_t bits) {
  return BitsOfX87(static_cast<long double>(FromBits(bits)));
}
[[gnu::noinline]] ExtendedBits X87FromInteger(std::int64_t value) {
  return BitsOfX87(static_cast<long double>(value));
}

ExtendedBits Apply(char op, ExtendedBits a, ExtendedBits b) {
  switch (op) {
    case '+': return (Soft(a) + Soft(b)).Bits();
    case '-': return (Soft(a) - Soft(b)).Bits();
    case '*': return (Soft(a) * Soft(b)).Bits();
    default: return (Soft(a) / Soft(b)).Bits();
  }
}

struct OperationCase {
  ExtendedBits a;
  char op;
  ExtendedBits b;
  ExtendedBits expected;
};

void ExpectOperations(const OperationCase* begin, const OperationCase* end) {
  for (const OperationCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(Hex(c->a) + " " + c->op + " " + Hex(c->b));
    const ExtendedBits result = Apply(c->op, c->a, c->b);
    EXPECT_TRUE(Same(result, c->expected)) << Hex(result) << " instead of " << Hex(c->expected);
    if (kHasX87) {
      EXPECT_TRUE(Same(X87Apply(c->op, c->a, c->b), c->expected)) << "the x87 disagrees";
    }
  }
}

template <std::size_t N>
void ExpectOperations(const OperationCase (&cases)[N]) {
  ExpectOperations(cases, cases + N);
}

TEST(SoftExtended, RoundsToNearestTiesToEven) {
  const OperationCase cases[] = {
      {kPlusOne, '+', X(kBias - 64, kOne), kPlusOne},                       // 1 + half an ulp: tie, even stays
      {X(kBias, kOne | 1), '+', X(kBias - 64, kOne), X(kBias, kOne | 2)},   // odd goes up
      {kPlusOne, '+', X(kBias - 64, kOne | 1), X(kBias, kOne | 1)},         // just above the half
      {kPlusOne, '+', X(kBias - 200, kOne), kPlusOne},                       // far below: only sticky
      {kPlusOne, '-', X(kBias - 200, kOne), kPlusOne},                       // 1 - tiny is nearest 1
      {kPlusOne, '-', X(kBias - 65, kOne | 1), X(kBias - 1, ~std::uint64_t{0})},  // past the tie below 1
      {kPlusOne, '-', X(kBias - 65, kOne), kPlusOne},                        // the tie below 1 keeps 1
      // (1 + 2^-63) * 1.5 = 1.5 + 2^-63 + 2^-64: a tie, to even.
      {X(kBias, kOne | 1), '*', X(kBias, 0xc000000000000000), X(kBias, 0xc000000000000002)},
      {kPlusOne, '/', X(kBias + 1, 0xc000000000000000), X(kBias - 2, 0xaaaaaaaaaaaaaaab)},  // 1/3
      {X(kBias + 1, kOne), '/', X(kBias + 1, 0xc000000000000000), X(kBias - 1, 0xaaaaaaaaaaaaaaab)},
      {X(kBias + 3, 0xa000000000000000), '/', X(kBias + 1, 0xc000000000000000),  // 10/3
       X(kBias + 1, 0xd555555555555555)},
  };
  ExpectOperations(cases);
}

TEST(SoftExtended, CarriesAndCancels) {
  const OperationCase cases[] = {
      {X(kBias, ~std::uint64_t{0}), '+', X(kBias - 63, kOne), X(kBias + 1, kOne)},  // carry out
      {X(kBias, ~std::uint64_t{0}), '+', X(kBias, ~std::uint64_t{0}), X(kBias + 1, ~std::uint64_t{0})},
      {X(kBias, ~std::uint64_t{0}), '+', X(kBias - 64, kOne), X(kBias + 1, kOne)},  // rounding carries
      {X(kBias, kOne | 1), '-', kPlusOne, X(kBias - 63, kOne)},                     // all but one bit cancel
      {kPlusOne, '-', X(kBias - 1, ~std::uint64_t{0}), X(kBias - 64, kOne)},
      {kPlusOne, '-', kPlusOne, kPlusZero},       // exact cancellation is +0
      {X(0x8000 | kBias, kOne), '+', kPlusOne, kPlusZero},
      {kMinusZero, '+', kMinusZero, kMinusZero},  // -0 only from two -0
      {kMinusZero, '-', kPlusZero, kMinusZero},
      {kPlusZero, '+', kMinusZero, kPlusZero},
      {kMinusZero, '*', kPlusOne, kMinusZero},
      {kPlusZero, '/', X(0x8000 | kBias, kOne), kMinusZero},
  };
  ExpectOperations(cases);
}

TEST(SoftExtended, OverflowsToInfinityAndUnderflowsGradually) {
  const OperationCase cases[] = {
      {kLargest, '+', kLargest, kPlusInfinity},
      {kLargest, '*', X(kBias + 1, kOne), kPlusInfinity},
      {X(0x8000 | 0x7ffe, ~std::uint64_t{0}), '-', kLargest, kMinusInfinity},
      {kLargest, '+', X(0x7ffe - 65, kOne), kLargest},  // below half an ulp: no overflow
      {kLargest, '+', X(0x7ffe - 64, kOne), kPlusInfinity},  // the tie rounds to even, past the top
      {kSmallestNormal, '/', X(kBias + 1, kOne), X(0, 0x4000000000000000)},  // a denormal
      {kSmallestDenormal, '/', X(kBias + 1, kOne), kPlusZero},               // a tie, to even zero
      {X(0, 3), '/', X(kBias + 1, kOne), X(0, 2)},                           // 1.5 units: tie to 2
      {X(0x8000, 3), '*', X(kBias - 1, 0xc000000000000000), X(0x8000, 2)},  // 2.25 units
      {kSmallestDenormal, '*', X(kBias - 1, kOne), kPlusZero},
      // Just above half the smallest denormal, by a remainder alone.
      {X(37, kOne | 3), '/', X(kBias + 100, kOne | 2), kSmallestDenormal},
      {X(0x8000, 1), '*', X(kBias - 1, kOne | 1), X(0x8000, 1)},            // above the half
      {X(0, 0x7fffffffffffffff), '+', kSmallestDenormal, kSmallestNormal},  // into the normal range
      {X(1, kOne | 1), '-', kSmallestNormal, kSmallestDenormal},
      {X(0, 0x4000000000000000), '+', X(0, 0x4000000000000000), kSmallestNormal},
      {X(1, kOne), '*', X(kBias - 7, 0xffffffffffffffff), X(0, 0x0200000000000000)},  // rounds up
      {kPseudoDenormal, '*', kPlusOne, X(1, 0x8000000000000001)},  // comes out canonical
      {kPseudoDenormal, '+', kPlusZero, X(1, 0x8000000000000001)},
  };
  ExpectOperations(cases);
}

TEST(SoftExtended, MakesAndPassesNaNsAsTheX87Does) {
  const OperationCase cases[] = {
      // Invalid operations make the negative quiet NaN.
      {kPlusInfinity, '-', kPlusInfinity, kDefaultNaN},
      {kPlusInfinity, '+', kMinusInfinity, kDefaultNaN},
      {kPlusZero, '*', kMinusInfinity, kDefaultNaN},
      {kPlusZero, '/', kMinusZero, kDefaultNaN},
      {kMinusInfinity, '/', kPlusInfinity, kDefaultNaN},
      {kUnnormal, '+', kPlusOne, kDefaultNaN},  // the x87 rejects these encodings
      {kPseudoInfinity, '*', kPlusOne, kDefaultNaN},
      {kUnnormal, '+', kQuietNaN123, kDefaultNaN},  // even beside a NaN
      // Division of a nonzero number by zero is infinite, not invalid.
      {X(0x8000 | kBias, kOne), '/', kPlusZero, kMinusInfinity},
      {kPlusInfinity, '*', X(0x8000, 1), kMinusInfinity},
      // One NaN passes with its sign and payload, quieted.
      {kQuietNaN123, '+', kPlusOne, kQuietNaN123},
      {kPlusOne, '-', kMinusQuietNaN456, kMinusQuietNaN456},  // a subtraction keeps b's sign
      {kSignallingNaN123, '*', kPlusInfinity, kQuietNaN123},
      {kPlusZero, '/', kSignallingNaN123, kQuietNaN123},
      // Of two, the larger significand, whichever side it is on.
      {kQuietNaN123, '+', kMinusQuietNaN456, kMinusQuietNaN456},
      {kMinusQuietNaN456, '/', kQuietNaN123, kMinusQuietNaN456},
      {kSignallingNaN999, '+', kQuietNaN123, kQuietNaN123},  // a quiet NaN outranks any signalling one
      {kSignallingNaN999, '*', kSignallingNaN123, X(0x7fff, 0xc000000000000999)},
      // On a tie, the positive one.
      {kMinusQuietNaN123, '+', kQuietNaN123, kQuietNaN123},
      {kQuietNaN123, '-', kMinusQuietNaN123, kQuietNaN123},
      {kMinusQuietNaN123, '-', kMinusQuietNaN123, kMinusQuietNaN123},
      {X(0xffff, 0x8000000000000123), '*', kSignallingNaN123, kQuietNaN123},
  };
  ExpectOperations(cases);
  EXPECT_TRUE(Same((-Soft(kQuietNaN123)).Bits(), kMinusQuietNaN123));
  EXPECT_TRUE(Same(quelbor::Abs(Soft(kMinusQuietNaN456)).Bits(), X(0x7fff, 0xc000000000000456)));
}

TEST(SoftExtended, NarrowsToDoubleOnceToNearest) {
  const struct {
    ExtendedBits value;
    std::uint64_t expected;
  } cases[] = {
      {kPlusOne, 0x3ff0000000000000},
      {X(kBias, kOne | 0x400), 0x3ff0000000000000},          // 1 + 2^-53: tie, even
      {X(kBias, kOne | 0xc00), 0x3ff0000000000002},          // odd goes up
      {X(kBias, kOne | 0x401), 0x3ff0000000000001},
      {X(kBias + 1023, ~std::uint64_t{0}), 0x7ff0000000000000},  // rounds past the largest double
      {X(kBias + 1024, kOne), 0x7ff0000000000000},
      {X(0x8000 | (kBias - 1074), kOne), 0x8000000000000001},    // the smallest subnormal
      {X(kBias - 1075, kOne), 0x0000000000000000},               // half of it: tie, even zero
      {X(kBias - 1075, kOne | 1), 0x0000000000000001},
      {X(kBias - 1074, 0xc000000000000000), 0x0000000000000002},  // 1.5 units: tie, up
      {X(kBias - 1023, ~std::uint64_t{0}), 0x0010000000000000},  // rounds up into the normal range
      {kSmallestDenormal, 0x0000000000000000},
      {kMinusZero, 0x8000000000000000},
      {kMinusInfinity, 0xfff0000000000000},
      {X(0x7fff, 0xc000000000001fff), 0x7ff8000000000003},  // the payload's low bits are cut
      {kSignallingNaN123, 0x7ff8000000000000},
      {X(0xffff, 0x8000000000000800), 0xfff8000000000001},  // a signalling NaN comes out quiet
      {kUnnormal, 0xfff8000000000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.value));
    EXPECT_EQ(Bits(static_cast<double>(Soft(c.value))), c.expected);
    if (kHasX87) {
      EXPECT_EQ(X87ToDouble(c.value), c.expected) << "the x87 disagrees";
    }
  }
}

TEST(SoftExtended, WidensDoublesAndIntegersExactly) {
  const struct {
    std::uint64_t doubleBits;
    ExtendedBits expected;
  } doubles[] = {
      {0x3ff0000000000000, kPlusOne},
      {0x8000000000000000, kMinusZero},
      {0x0000000000000001, X(kBias - 1074, kOne)},  // subnormal doubles are normal here
      {0x000fffffffffffff, X(kBias - 1023, 0xfffffffffffff000)},
      {0x7fefffffffffffff, X(kBias + 1023, 0xfffffffffffff800)},
      {0xfff0000000000000, kMinusInfinity},
      {0x7ff0000000000001, X(0x7fff, 0xc000000000000800)},  // quieted on the way in
      {0xfff8000000000abc, X(0xffff, 0xc00000000055e000)},
  };
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.doubleBits);
    EXPECT_TRUE(Same(SoftExtended(FromBits(c.doubleBits)).Bits(), c.expected));
    if (kHasX87) {
      EXPECT_TRUE(Same(X87FromDouble(c.doubleBits), c.expected)) << "the x87 disagrees";
    }
  }
  const struct {
    std::int64_t value;
    ExtendedBits expected;
  } integers[] = {
      {0, kPlusZero},
      {1, kPlusOne},
      {-3, X(0x8000 | (kBias + 1), 0xc000000000000000)},
      {std::numeric_limits<std::int64_t>::max(), X(kBias + 62, 0xfffffffffffffffe)},
      {std::numeric_limits<std::int64_t>::min(), X(0x8000 | (kBias + 63), kOne)},
  };
  for (const auto& c : integers) {
    SCOPED_TRACE(c.value);
    EXPECT_TRUE(Same(SoftExtended(c.value).Bits(), c.expected));
    if (kHasX87) {
      EXPECT_TRUE(Same(X87FromInteger(c.value), c.expected)) << "the x87 disagrees";
    }
  }
}

TEST(SoftExtended, ComparesWithNaNsUnordered) {
  const struct {
    ExtendedBits a, b;
    int order;  // -1, 0, 1, or 2 for unordered
  } cases[] = {
      {kPlusZero, kMinusZero, 0},
      {kMinusZero, kSmallestDenormal, -1},
      {kSmallestDenormal, kSmallestNormal, -1},
      {X(0, 0x7fffffffffffffff), kSmallestNormal, -1},
      {kPseudoDenormal, X(1, 0x8000000000000001), 0},  // the same value, spelt differently
      {kMinusInfinity, X(0xfffe, ~std::uint64_t{0}), -1},
      {X(0x8000 | kBias, kOne), X(0x8000 | kBias, kOne | 1), 1},
      {kPlusInfinity, kLargest, 1},
      {kQuietNaN123, kQuietNaN123, 2},
      {kPlusOne, kSignallingNaN123, 2},
      {kUnnormal, kUnnormal, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.a) + " against " + Hex(c.b));
    const SoftExtended a = Soft(c.a), b = Soft(c.b);
    EXPECT_EQ(a < b, c.order == -1);
    EXPECT_EQ(a <= b, c.order == -1 || c.order == 0);
    EXPECT_EQ(a == b, c.order == 0);
    EXPECT_EQ(a != b, c.order != 0);
    EXPECT_EQ(a >= b, c.order == 0 || c.order == 1);
    EXPECT_EQ(a > b, c.order == 1);
    if (kHasX87) {
      EXPECT_EQ(X87Order(c.a, c.b), c.order) << "the x87 disagrees";
    }
  }
}

// The reciprocal and the division on it against the compiler's 128-bit
// division, on divisors at the ends of the range and of each seed's span,
// and dividends just below the divisor.
TEST(SoftExtended, DividesByTheReciprocalAsOn128Bits) {
  using quelbor::softextended::DivideFull;
  using quelbor::softextended::Reciprocal;
  __extension__ using U128 = unsigned __int128;
  std::mt19937_64 random(128);
  for (int run = 0; run < 400000; ++run) {
    std::uint64_t divisor = random() | kOne;
    switch (run % 4) {
      case 0: divisor = kOne | (random() >> (1 + run % 63)); break;           // just above 2^63
      case 1: divisor = ~(random() >> (1 + run % 63)); break;                  // just below 2^64
      case 2: {
        // The first or the last few divisors that share a seed: the top 9 bits.
        const std::uint64_t top = divisor & ~(~std::uint64_t{0} >> 9), span = (std::uint64_t{1} << 55) - 1;
        divisor = top | (run % 8 < 4 ? random() >> 60 : span - (random() >> 60));
        break;
      }
      default: break;
    }
    if (run == 0) divisor = kOne;
    if (run == 1) divisor = ~std::uint64_t{0};
    divisor |= kOne;
    const U128 exact = ~U128{0} / divisor - (U128{1} << 64);
    ASSERT_EQ(Reciprocal(divisor), static_cast<std::uint64_t>(exact)) << divisor;
    std::uint64_t high = random() % divisor;
    if (run % 3 == 0) high = divisor - 1 - (random() >> (1 + run % 63)) % divisor;
    const std::uint64_t low = run % 5 == 0 ? ~std::uint64_t{0} : random() >> (run % 64);
    const U128 dividend = (U128{high} << 64) | low;
    std::uint64_t remainder;
    const std::uint64_t quotient = DivideFull(high, low, divisor, remainder);
    ASSERT_EQ(quotient, static_cast<std::uint64_t>(dividend / divisor)) << high << ":" << low << " / " << divisor;
    ASSERT_EQ(remainder, static_cast<std::uint64_t>(dividend % divisor)) << high << ":" << low << " / " << divisor;
  }
}

// --- Against the x87 ------------------------------------------------------------

int SoftOrder(ExtendedBits a, ExtendedBits b) {
  const SoftExtended x = Soft(a), y = Soft(b);
  const int order = x < y ? -1 : x == y ? 0 : x > y ? 1 : 2;
  // The other three must agree with the first three.
  const bool consistent = (x <= y) == (order <= 0) && (x >= y) == (order == 0 || order == 1) &&
                          (x != y) == (order != 0);
  return consistent ? order : 3;
}

// Operands drawn to land on the cases that are easy to get wrong: ties and
// sticky bits (sparse significands, runs of ones), carries and cancellation
// (a second operand near the first), results at the edges of the range
// (exponents chosen against the first operand's), denormals, both zeros,
// infinities, NaNs of every kind with shared payloads, and the encodings
// the x87 rejects.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Next() { return random_(); }
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

  std::uint64_t Significand() {
    switch (Below(6)) {
      case 0: return kOne | (random_() & random_() & random_());      // few bits
      case 1: return kOne | (std::uint64_t{1} << Below(63)) | (std::uint64_t{1} << Below(63));
      case 2: return ~std::uint64_t{0} << Below(64) | kOne;           // ones, then zeros
      case 3: return ~std::uint64_t{0} >> Below(2) | kOne;            // nearly all ones
      case 4: return kOne | (random_() << Below(64));                 // trailing zeros
      default: return kOne | random_();
    }
  }

  int Exponent() {
    switch (Below(5)) {
      case 0: return 1 + Below(140);           // near the bottom
      case 1: return 0x7ffe - Below(140);      // near the top
      case 2: return kBias - 70 + Below(140);  // around 1
      default: return 1 + Below(0x7ffe);
    }
  }

  ExtendedBits Special(const ExtendedBits& other) {
    const std::uint16_t sign = Below(2) == 0 ? 0 : 0x8000;
    switch (Below(10)) {
      case 0: return X(sign, 0);
      case 1: return X(sign | 0x7fff, kOne);
      case 2: return X(sign | 0x7fff, kOne | kQuietBit | (random_() >> Below(64)));  // quiet NaN
      case 3: return X(sign | 0x7fff, kOne | ((random_() >> 2 >> Below(62)) | 1));   // signalling NaN
      case 4: return X(sign | (other.signExponent & 0x7fff), other.significand);     // the other's payload
      case 5: return X(sign, (random_() >> 1) >> Below(64));                         // denormal
      case 6: return X(sign, kOne | random_());                                      // pseudo-denormal
      case 7: return X(sign | (1 + Below(0x7fff)), random_() >> 1);                  // unnormal, pseudo-NaN
      case 8: return X(sign, std::uint64_t{1} << Below(63));
      default: return X(sign | 0x7fff, (random_() >> 1) | (Below(2) == 0 ? 0 : 1));   // pseudo-infinity
    }
  }

  ExtendedBits First() {
    if (Below(16) == 0) return Special(X(0x7fff, kOne | kQuietBit | random_()));
    return X((Below(2) == 0 ? 0 : 0x8000) | Exponent(), Significand());
  }

  // A second operand set against the first one.
  ExtendedBits Second(const ExtendedBits& first) {
    const int exponent = first.signExponent & 0x7fff;
    const std::uint16_t sign = Below(2) == 0 ? 0 : 0x8000;
    if (Below(16) == 0) return Special(first);
    int chosen;
    switch (Below(8)) {
      case 0: chosen = exponent - Below(130); break;                      // alignment and cancellation
      case 1: chosen = exponent + Below(3) - 1; break;
      case 2: chosen = 2 * kBias - exponent + Below(5) - 2; break;        // products near 1
      case 3: chosen = kBias - exponent + Below(70) - 64; break;          // products near the bottom
      case 4: chosen = 0x7ffe + kBias - exponent + Below(5) - 2; break;   // products near the top
      case 5: chosen = exponent + kBias + 2 - Below(70); break;           // quotients near the bottom
      case 6: chosen = exponent - 0x7ffe + kBias + Below(5) - 2; break;   // quotients near the top
      default: chosen = Exponent(); break;
    }
    if (chosen < 1 || chosen > 0x7ffe) chosen = Exponent();
    std::uint64_t significand = Significand();
    if (Below(4) == 0) {
      // Nearly equal, often in the last bits: quotients just above 1 with a remainder.
      significand = first.significand ^ (std::uint64_t{1} << (Below(2) == 0 ? Below(4) : Below(63)));
    }
    return X(sign | chosen, significand);
  }

  // Values for the narrowing: mostly within and around the double range.
  ExtendedBits ForDouble() {
    if (Below(16) == 0) return Special(X(0x7fff, kOne | kQuietBit | random_()));
    const int exponent = Below(4) == 0 ? Exponent() : kBias - 1080 + Below(2120);
    std::uint64_t significand = Significand();
    if (Below(3) == 0) significand = (significand & ~std::uint64_t{0x7ff}) | (Below(2) == 0 ? 0x400 : 0x3ff);
    return X((Below(2) == 0 ? 0 : 0x8000) | exponent, significand);
  }

 private:
  std::mt19937_64 random_;
};

// Operations per run of the differential test: about a million in every
// test run; QUELBOR_EXHAUSTIVE_TESTS or QUELBOR_SOFTEXTENDED_OPERATIONS=n
// (for instance 1000000000) ask for a long one.
std::uint64_t OperationCount() {
  if (const char* count = std::getenv("QUELBOR_SOFTEXTENDED_OPERATIONS")) return std::strtoull(count, nullptr, 10);
#ifdef QUELBOR_EXHAUSTIVE_TESTS
  return 1000000000;
#else
  return 1200000;
#endif
}

TEST(SoftExtended, MatchesTheX87BitForBit) {
  if (!kHasX87) GTEST_SKIP() << "needs x87 long double";
  OperandSource source(20240612);
  const std::uint64_t operations = OperationCount();
  std::uint64_t done = 0;
  while (done < operations) {
    const ExtendedBits a = source.First();
    const ExtendedBits b = source.Second(a);
    for (char op : {'+', '-', '*', '/'}) {
      const ExtendedBits ours = Apply(op, a, b);
      const ExtendedBits x87 = X87Apply(op, a, b);
      ASSERT_TRUE(Same(ours, x87)) << Hex(a) << " " << op << " " << Hex(b) << " gave " << Hex(ours)
                                   << ", the x87 " << Hex(x87);
    }
    // The other way round too: NaN choices and subtraction depend on the order.
    const ExtendedBits swapped = Apply('-', b, a);
    ASSERT_TRUE(Same(swapped, X87Apply('-', b, a))) << Hex(b) << " - " << Hex(a);
    ASSERT_EQ(SoftOrder(a, b), X87Order(a, b)) << Hex(a) << " against " << Hex(b);
    done += 6;
  }
}

TEST(SoftExtended, ConvertsLikeTheX87) {
  if (!kHasX87) GTEST_SKIP() << "needs x87 long double";
  OperandSource source(777);
  const std::uint64_t operations = OperationCount() / 4;
  for (std::uint64_t done = 0; done < operations; done += 3) {
    const ExtendedBits value = source.ForDouble();
    ASSERT_EQ(Bits(static_cast<double>(Soft(value))), X87ToDouble(value)) << Hex(value);
    const std::uint64_t doubleBits = source.Next();
    ASSERT_TRUE(Same(SoftExtended(FromBits(doubleBits)).Bits(), X87FromDouble(doubleBits))) << doubleBits;
    const std::int64_t integer = static_cast<std::int64_t>(source.Next() >> source.Below(64));
    const std::int64_t signedInteger = source.Below(2) == 0 ? integer : -integer;
    ASSERT_TRUE(Same(SoftExtended(signedInteger).Bits(), X87FromInteger(signedInteger))) << signedInteger;
  }
}

}  // namespace

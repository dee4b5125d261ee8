// CorrectlyRoundedPow: tables of C's special operands and of hard powers,
// then MPFR as the reference, bit for bit, on the calculation's pairs and on
// random doubles over the whole range.
#include "growthfactor.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "doublebits.h"
#include "growthoperands.h"
#include "mpfrpow.h"

namespace {

using quelbor::CorrectlyRoundedPow;
using quelbor_test::MpfrPow;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using quelbor_test::Bits;
using quelbor_test::FromBits;

bool Same(double a, double b) { return Bits(a) == Bits(b) || (a != a && b != b); }

std::string Describe(double x, double y, double got, double want) {
  char text[160];
  std::snprintf(text, sizeof text, "pow(%a, %a) gave %a, MPFR %a", x, y, got, want);
  return text;
}

struct Case {
  double x;
  double y;
  double expected;
};

void CheckTable(const Case* cases, size_t count, bool againstMpfr) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    const double got = CorrectlyRoundedPow(c.x, c.y);
    SCOPED_TRACE(Describe(c.x, c.y, got, c.expected));
    EXPECT_TRUE(Same(got, c.expected));
    if (againstMpfr) {
      EXPECT_TRUE(Same(c.expected, MpfrPow(c.x, c.y)));
    }
  }
}

// C's pow on zeros, infinities, NaNs and negative bases.
TEST(CorrectlyRoundedPow, SpecialOperands) {
  const Case cases[] = {
      {kNaN, 0.0, 1.0},  {kNaN, -0.0, 1.0}, {1.0, kNaN, 1.0},  {1.0, -kInf, 1.0}, {-1.0, kInf, 1.0},
      {-1.0, -kInf, 1.0}, {2.0, kNaN, kNaN}, {kNaN, 2.0, kNaN}, {-1.0, kNaN, kNaN},
      // zero bases: the sign survives an odd whole exponent only
      {0.0, -3.0, kInf}, {-0.0, -3.0, -kInf}, {-0.0, -2.0, kInf}, {-0.0, -0.5, kInf}, {-0.0, -kInf, kInf},
      {0.0, 3.0, 0.0},   {-0.0, 3.0, -0.0},  {-0.0, 4.0, 0.0},  {-0.0, 0.5, 0.0},  {-0.0, kInf, 0.0},
      {-0.0, 0x1p53, 0.0},  // every double from 2^53 up is even
      // infinite exponents
      {0.5, kInf, 0.0}, {-0.5, kInf, 0.0}, {0.5, -kInf, kInf}, {2.0, kInf, kInf}, {-2.0, -kInf, 0.0},
      // infinite bases
      {kInf, -1.0, 0.0}, {kInf, 0.5, kInf}, {-kInf, -3.0, -0.0}, {-kInf, -2.0, 0.0}, {-kInf, 3.0, -kInf},
      {-kInf, 2.5, kInf},
      // a negative base: a whole exponent's parity gives the sign, a fractional one no real power
      {-2.0, 3.0, -8.0}, {-2.0, 4.0, 16.0}, {-1.0, 0x1.fffffffffffffp+52, -1.0}, {-1.0, 0x1p53, 1.0},
      {-2.0, 0.5, kNaN}, {-8.0, 1.0 / 3, kNaN},
  };
  CheckTable(cases, sizeof cases / sizeof cases[0], false);
  // The NaN the operation makes is the positive quiet one; a NaN operand comes back quieted.
  EXPECT_EQ(Bits(CorrectlyRoundedPow(-2.0, 0.5)), 0x7ff8000000000000u);
  EXPECT_EQ(Bits(CorrectlyRoundedPow(FromBits(0xfff0000000000123u), 2.0)), 0xfff8000000000123u);
  EXPECT_EQ(Bits(CorrectlyRoundedPow(3.0, FromBits(0x7ff4000000000001u))), 0x7ffc000000000001u);
}

// Powers that are doubles, midpoints between two, subnormal, at the edge of
// overflow, or whose logarithm must keep its relative accuracy.
TEST(CorrectlyRoundedPow, HardPowers) {
  const Case cases[] = {
      // exact: whole, half, quarter and eighth powers, powers of two
      {0x1.8p+1, 0x1.4p+4, 0x1.9fa83722p+31},
      {0x1.4p+3, 0x1.6p+4, 0x1.0f0cf064dd592p+73},
      {0x1.8p+0, 0x1p+1, 0x1.2p+1},
      {0x1.2p+3, 0x1p-1, 0x1.8p+1},
      {0x1.9a1p+12, 0x1p-2, 0x1.2p+3},
      {0x1.486ba08p+25, 0x1p-3, 0x1.2p+3},
      {0x0.0000000000001p-1022, 0x1p-1, 0x1p-537},
      {0x0.0000000000001p-1022, -0x1p-1, 0x1p+537},
      {0x1p+2, -0x1.8p+0, 0x1p-3},
      {0x1p+1, 0x1.ff8p+9, 0x1p+1023},
      {0x1p-1, 0x1.0c8p+10, 0x0.0000000000001p-1022},
      {0x0.0000000000001p-1022, 0x1p+0, 0x0.0000000000001p-1022},
      {0x0.0000000000018p-1022, 0x1p+0, 0x0.0000000000018p-1022},
      {-0x1p+1, 0x1.8p+1, -0x1p+3},
      // exact but longer than a double, so rounded once: 3^40 has 64 bits
      {0x1.8p+1, 0x1.4p+5, 0x1.517168a4523fdp+63},
      {0x1.8p+1, 0x1.18p+5, 0x1.637ed9b2612f3p+55},
      {0x1p-537, 0x1p+1, 0x0.0000000000001p-1022},
      // midpoints, ties to even: 5^23, (2^27 - 1)^2, (1 + 2^-27)^2, 262143^3, 3^34
      {0x1.4p+3, 0x1.7p+4, 0x1.52d02c7e14af6p+76},
      {-0x1.4p+3, 0x1.7p+4, -0x1.52d02c7e14af6p+76},
      {0x1.ffffffcp+26, 0x1p+1, 0x1.ffffff8p+53},
      {0x1.0000002p+0, 0x1p+1, 0x1.0000004p+0},
      {0x1.0000004p+26, 0x1p+1, 0x1.0000008000001p+52},
      {0x1.ffff00002p+35, 0x1.8p+0, 0x1.fffe80006p+53},
      {0x1.8p+1, 0x1.1p+5, 0x1.d9fe779881944p+53},
      {-0x1.8p+1, 0x1.1p+5, 0x1.d9fe779881944p+53},
      {-0x1.8p+1, 0x1.08p+5, -0x1.3bfefa65abb83p+52},
      // no dyadic rational: never a midpoint
      {0x1.8p+1, -0x1.8p+1, 0x1.2f684bda12f68p-5},
      {0x1.4p+3, -0x1p+0, 0x1.999999999999ap-4},
      {-0x1.8p+0, -0x1.8p+1, -0x1.2f684bda12f68p-2},
      {0x1p-1022, 0x1p-10, 0x1.0058c86da1c0ap-1},
      // subnormal results and underflow: 2^-1075 is the tie between 0 and the least subnormal
      {0x1p+1, -0x1.0ccp+10, 0x0p+0},
      {0x1p-1, 0x1.0ccp+10, 0x0p+0},
      {-0x1p+1, -0x1.0ccp+10, -0x0p+0},
      {-0x1p-1, 0x1.0ccp+10, -0x0p+0},
      {0x1p+1, -0x1.0cap+10, 0x0.0000000000001p-1022},
      {0x1p+1, -0x1.0cep+10, 0x0p+0},
      {0x1.4p+3, -0x1.36p+8, 0x0.012688b70e62bp-1022},
      {0x1.8p+1, -0x1.538p+9, 0x0p+0},
      {0x1.999999999999ap-4, 0x1.438p+8, 0x0.0000000000001p-1022},
      {0x1.8p+0, -0x1.bf8p+10, 0x0.00000078daac6p-1022},
      {0x1p+1, -0x1.ff4p+9, 0x0.b504f333f9de6p-1022},
      {0x1.fffffffffffffp-1, 0x1.6666666666666p+62, 0x0.000eaf29042e2p-1022},
      // overflow edges
      {0x1p+1, 0x1p+10, kInf},
      {0x1p+1, 0x1.fffffffffffffp+9, 0x1.ffffffffffd3ap+1023},
      {0x1.4p+3, 0x1.344p+8, 0x1.fa788589d81d3p+1023},
      {0x1.4p+3, 0x1.34428f5c28f5cp+8, kInf},
      {0x1.fffffffffffffp+1023, 0x1p+0, 0x1.fffffffffffffp+1023},
      {0x1.fffffffffffffp+1023, 0x1.0000000000001p+0, kInf},
      {0x1.fffffffffffffp-1, -0x1.6666666666666p+62, kInf},
      {0x1.5bf0a8b145769p+1, 0x1.62e3d70a3d70ap+9, 0x1.fe9ce5c4c5161p+1023},
      // bases next to 1 with huge exponents, and tiny exponents
      {0x1.0000000000001p+0, 0x1p+60, 0x1.41c7a8814be19p+369},
      {0x1.fffffffffffffp-1, 0x1p+62, 0x1.44109edb2088fp-739},
      {0x1p+1, 0x1p-60, 0x1p+0},
      {0x1p+1, 0x1.56e1fc2f8f359p-997, 0x1p+0},
      {0x1p-1, -0x1p-70, 0x1p+0},
      {0x1.0000000000001p+0, 0x1p-3, 0x1p+0},
  };
  CheckTable(cases, sizeof cases / sizeof cases[0], true);
}

// Interest and Term texts whose powers glibc rounds one way with FMA and
// the other way without, and a pair whose payment differed by a cent.
TEST(CorrectlyRoundedPow, PairsGlibcPathsRoundApart) {
  std::ifstream file(QUELBOR_GROWTH_HARD_CASES);
  ASSERT_TRUE(file) << QUELBOR_GROWTH_HARD_CASES;
  std::vector<std::pair<std::string, std::string>> texts = {{"0.009882", "32"}};
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string interest, term;
    fields >> interest >> term;
    texts.emplace_back(interest, term);
  }
  EXPECT_GE(texts.size(), 300u);
  for (const auto& pair : texts) {
    const quelbor_test::GrowthOperands operands = quelbor_test::OperandsOf(pair.first.c_str(), pair.second.c_str());
    const double got = CorrectlyRoundedPow(operands.base, operands.exponent);
    const double want = MpfrPow(operands.base, operands.exponent);
    EXPECT_TRUE(Same(got, want)) << pair.first << " " << pair.second << ": "
                                 << Describe(operands.base, operands.exponent, got, want);
  }
}

// Runs `count` pairs from `draw(random, x, y)` in chunks of a fixed seed
// each, on several threads, against MPFR; reports the first mismatches.
template <typename Draw>
void Differential(std::uint64_t count, std::uint64_t seed, Draw draw) {
  constexpr std::uint64_t kChunk = 1 << 15;
  const std::uint64_t chunks = (count + kChunk - 1) / kChunk;
  unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  if (const char* wanted = std::getenv("QUELBOR_TEST_THREADS")) threads = std::max(1, std::atoi(wanted));
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex lock;
  std::vector<std::string> firsts;
  const auto work = [&] {
    for (std::uint64_t chunk = next++; chunk < chunks; chunk = next++) {
      std::mt19937_64 random(seed * 0x9E3779B97F4A7C15u + chunk);
      const std::uint64_t end = std::min(count, (chunk + 1) * kChunk);
      for (std::uint64_t i = chunk * kChunk; i < end; ++i) {
        double x, y;
        draw(random, x, y);
        const double got = CorrectlyRoundedPow(x, y);
        const double want = MpfrPow(x, y);
        if (Same(got, want)) continue;
        if (mismatches++ < 10) {
          std::lock_guard<std::mutex> hold(lock);
          firsts.push_back(Describe(x, y, got, want));
        }
      }
    }
    mpfr_free_cache();
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  for (const std::string& text : firsts) ADD_FAILURE() << text;
  EXPECT_EQ(mismatches.load(), 0u) << "of " << count << " pairs";
}

#ifdef QUELBOR_EXHAUSTIVE_TESTS
constexpr std::uint64_t kPairs = 500000000;  // each of the two differentials
#else
constexpr std::uint64_t kPairs = 1000000;
#endif

// As the calculation forms its operands from typed Interest and Term texts.
void DrawCalculationPair(std::mt19937_64& random, double& x, double& y) {
  quelbor_test::LoanTexts texts(random());
  const quelbor_test::GrowthOperands operands =
      quelbor_test::OperandsOf(texts.Interest().c_str(), texts.Term().c_str());
  x = operands.base;
  y = operands.exponent;
}

// Any double as base and exponent; half of the exponents chosen so that the
// power is neither huge nor tiny, a quarter of the negative bases with whole
// exponents, so that the real work is tested too.
void DrawRandomPair(std::mt19937_64& random, double& x, double& y) {
  const std::uint64_t shape = random() % 4;
  do {
    x = FromBits(random());
    y = FromBits(random());
  } while (x != x || y != y);
  if (shape == 0) return;
  const double logx = std::log(std::fabs(x));
  if (shape == 3 && x < 0) {
    y = std::round(std::ldexp(static_cast<double>(static_cast<std::int64_t>(random() % 2001) - 1000), -10) *
                   746 / (logx == 0 ? 1 : logx));
    return;
  }
  x = std::fabs(x);
  if (logx == 0 || !std::isfinite(logx)) return;
  const double target = std::ldexp(static_cast<double>(static_cast<std::int64_t>(random() % 2001) - 1000),
                                   -static_cast<int>(random() % 64)) * 0.746;
  y = target / logx;
}

TEST(CorrectlyRoundedPow, CalculationPairsMatchMpfr) { Differential(kPairs, 1, DrawCalculationPair); }

TEST(CorrectlyRoundedPow, RandomDoublesMatchMpfr) { Differential(kPairs, 2, DrawRandomPair); }

// The rounding tests are only as sound as the double-double phases' error
// bounds, and a bound too small shows in a wrong rounding only rarely: each
// bound itself, as the shipping code computes it, against x^y to 256 bits.
// The tight phase, which ships for the fast one's rare undecided cases, is
// made to run on every pair; the power that comes out must still be MPFR's.
TEST(CorrectlyRoundedPow, FastPhasesStayWithinTheirBounds) {
  mpfr_t base, exponent, exact, approximation;
  mpfr_inits2(256, base, exponent, exact, approximation, static_cast<mpfr_ptr>(nullptr));
  struct Phase {
    const char* name;
    quelbor::PowPhase quelbor::PowTrace::*traced;
    int checked;
    double worst;
  };
  Phase phases[] = {{"fast", &quelbor::PowTrace::fast, 0, 0.0}, {"tight", &quelbor::PowTrace::tight, 0, 0.0}};
  std::mt19937_64 random(3);
  for (int i = 0; i < 200000; ++i) {
    double x, y;
    (i % 2 == 0 ? DrawCalculationPair : DrawRandomPair)(random, x, y);
    x = std::fabs(x);
    if (x == 1 || y == 0 || !std::isfinite(x) || !std::isfinite(y)) continue;
    quelbor::PowTrace trace{};
    trace.skipFast = true;
    const double got = quelbor::TracedPow(x, y, trace);
    const double want = MpfrPow(x, y);
    ASSERT_TRUE(Same(got, want)) << Describe(x, y, got, want);
    // MpfrPow leaves the exponent range at the double's; x^y to 256 bits needs it wide.
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_d(base, x, MPFR_RNDN);
    mpfr_set_d(exponent, y, MPFR_RNDN);
    mpfr_pow(exact, base, exponent, MPFR_RNDN);
    for (Phase& phase : phases) {
      const quelbor::PowPhase& fast = trace.*phase.traced;
      if (!std::isfinite(fast.error)) continue;
      mpfr_mul_2si(approximation, exact, -fast.scale, MPFR_RNDN);
      mpfr_sub_d(approximation, approximation, fast.hi, MPFR_RNDN);
      mpfr_sub_d(approximation, approximation, fast.lo, MPFR_RNDN);  // exact at 256 bits
      const double error = std::fabs(mpfr_get_d(approximation, MPFR_RNDN));
      // The rounding test sums its ends in double, which takes a sixteenth
      // of the bound at most (RoundIfCertain).
      ASSERT_LT(error * (1 + 0x1p-4), fast.error) << phase.name << " pow(" << std::hexfloat << x << ", " << y << ")";
      phase.worst = std::max(phase.worst, error / fast.error);
      ++phase.checked;
    }
  }
  for (const Phase& phase : phases) {
    EXPECT_GT(phase.checked, 100000) << phase.name;
    std::printf("%s phase within %.3g of its bound at worst, on %d pairs\n", phase.name, phase.worst, phase.checked);
  }
  mpfr_clears(base, exponent, exact, approximation, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace

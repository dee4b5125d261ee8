// The growth factor beside glibc's pow, on the calculation's pairs (typed
// Interest and Term texts), on typical loans alone, on random pairs whose
// powers are doubles, and on the rare pairs its fixed-point phase decides.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "growthfactor.h"
#include "growthoperands.h"

namespace {

// The operands of one timed call, worked out beforehand so that the loop in Run only loads them.
struct Pair {
  double base;
  double exponent;
};

const std::vector<Pair>& CalculationPairs() {
  // Drawn once, at the first call, then shared unchanged, so both functions are timed on the same
  // pairs.
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> drawn;
    quelbor_test::LoanTexts texts(20261224);
    // Run's index mask needs a power of two here.
    while (drawn.size() < 4096) {
      const quelbor_test::GrowthOperands o = quelbor_test::OperandsOf(texts.Interest().c_str(), texts.Term().c_str());
      drawn.push_back({o.base, o.exponent});
    }
    return drawn;
  }();
  return pairs;
}

// Typical loans alone: yearly rates below 30 per cent with two decimals,
// terms of 1 to 40 whole years.
const std::vector<Pair>& LoanPairs() {
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> drawn;
    std::mt19937_64 random(12);
    while (drawn.size() < 4096) {
      char interest[16], term[16];
      // The rate runs from 0.00 to 29.99; %02u keeps 5 hundredths as "7.05" rather than "7.5".
      std::snprintf(interest, sizeof interest, "%u.%02u", static_cast<unsigned>(random() % 30),
                    static_cast<unsigned>(random() % 100));
      std::snprintf(term, sizeof term, "%u", static_cast<unsigned>(1 + random() % 40));
      const quelbor_test::GrowthOperands o = quelbor_test::OperandsOf(interest, term);
      drawn.push_back({o.base, o.exponent});
    }
    return drawn;
  }();
  return pairs;
}

// Bases over many binades, exponents that keep the power within range.
const std::vector<Pair>& RandomPairs() {
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> drawn;
    std::mt19937_64 random(15);
    while (drawn.size() < 4096) {
      // The 52 random bits give a fraction in [1, 2), which ldexp scales by 2^-100 to 2^99.
      const double base = std::ldexp(1 + static_cast<double>(random() >> 12) * 0x1p-52, static_cast<int>(random() % 200) - 100);
      // The natural logarithm of the power, from -700 to just under 700; e^700 is about 1e304,
      // still below the largest double.
      const double target = (static_cast<double>(random() >> 11) * 0x1p-53 - 0.5) * 1400;
      // Dividing by log(base) makes the power e^target: base 2 with target 693.147 gives an
      // exponent near 1000.
      drawn.push_back({base, target / std::log(base)});
    }
    return drawn;
  }();
  return pairs;
}

// The calculation's pairs that neither double-double phase decides (about 1
// in 73000), found by tracing the shipping code: what the accurate phase costs.
const std::vector<Pair>& AccuratePairs() {
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> found;
    quelbor_test::LoanTexts texts(20261224);
    while (found.size() < 64) {
      const quelbor_test::GrowthOperands o = quelbor_test::OperandsOf(texts.Interest().c_str(), texts.Term().c_str());
      if (!(o.base > 0) || o.base == 1 || !std::isfinite(o.base) || !(o.exponent > 0) || !std::isfinite(o.exponent))
        continue;
      quelbor::PowTrace trace{};
      quelbor::TracedPow(o.base, o.exponent, trace);
      if (trace.accurate && std::isfinite(trace.tight.error)) found.push_back({o.base, o.exponent});
    }
    return found;
  }();
  return pairs;
}

template <typename Pow>
void Run(benchmark::State& state, const std::vector<Pair>& pairs, Pow pow) {
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index without a division: with 4096 pairs, i = 4096 reads pair 0 again. A
    // size that is no power of two would skip pairs.
    const Pair& p = pairs[i++ & (pairs.size() - 1)];
    // Without this the compiler could drop a call whose result goes unused.
    benchmark::DoNotOptimize(pow(p.base, p.exponent));
  }
  state.SetItemsProcessed(state.iterations());
}

// std::pow is overloaded, so its bare name could not be deduced as Run's Pow; this picks the
// double version.
double Glibc(double x, double y) { return std::pow(x, y); }

void BM_Growth_CorrectlyRoundedPow_Calculation(benchmark::State& state) {
  Run(state, CalculationPairs(), quelbor::CorrectlyRoundedPow);
}
void BM_Growth_GlibcPow_Calculation(benchmark::State& state) { Run(state, CalculationPairs(), Glibc); }
void BM_Growth_CorrectlyRoundedPow_Loan(benchmark::State& state) { Run(state, LoanPairs(), quelbor::CorrectlyRoundedPow); }
void BM_Growth_GlibcPow_Loan(benchmark::State& state) { Run(state, LoanPairs(), Glibc); }
void BM_Growth_CorrectlyRoundedPow_Random(benchmark::State& state) {
  Run(state, RandomPairs(), quelbor::CorrectlyRoundedPow);
}
void BM_Growth_GlibcPow_Random(benchmark::State& state) { Run(state, RandomPairs(), Glibc); }
void BM_Growth_CorrectlyRoundedPow_Accurate(benchmark::State& state) {
  Run(state, AccuratePairs(), quelbor::CorrectlyRoundedPow);
}
void BM_Growth_GlibcPow_Accurate(benchmark::State& state) { Run(state, AccuratePairs(), Glibc); }

BENCHMARK(BM_Growth_CorrectlyRoundedPow_Calculation);
BENCHMARK(BM_Growth_GlibcPow_Calculation);
BENCHMARK(BM_Growth_CorrectlyRoundedPow_Loan);
BENCHMARK(BM_Growth_GlibcPow_Loan);
BENCHMARK(BM_Growth_CorrectlyRoundedPow_Random);
BENCHMARK(BM_Growth_GlibcPow_Random);
BENCHMARK(BM_Growth_CorrectlyRoundedPow_Accurate);
BENCHMARK(BM_Growth_GlibcPow_Accurate);

}  // namespace

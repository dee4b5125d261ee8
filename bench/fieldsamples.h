// What the conversion benchmarks feed both extended types: field texts as
// users type them and amounts as the calculation writes them, and beside
// them texts and values of every other shape, so that no path goes unmeasured.
#ifndef QUELBOR_BENCH_FIELDSAMPLES_H
#define QUELBOR_BENCH_FIELDSAMPLES_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quelbor {
namespace bench {

struct FieldText {
  const char* text;
  std::size_t length;
};

// What users type into the fields: debts, principals, rates, terms, incomes.
inline constexpr const char* kTexts[] = {
    "50",     "202.76", "7.5",   "10000",  "1398.43", "0.125",    "3000",  "8",
    "5",      "250",    "166.67", "12.5",  "99999.99", "0.36",    "450.00", "30",
    "6.25",   "1200",   "85.5",  "250000", "4.875",   "15",       "720.1", "2500.5",
};

// Texts of every other shape the grammar reads, each at most the 9
// characters a field keeps: exponents, signs, white space, the words, a
// point at either end, junk, numbers with text after them, and 9-character
// cuts of longer numbers.
inline constexpr const char* kShapedTexts[] = {
    "1e5",       "2.5E-3",    "-3.25",     "+42",       " 12.5",     "\t7",       "+INF",      "-NAN",
    ".5",        "5.",        "00012",     "0.0001",    "$5",        "abc",       "",          "-",
    "1,000",     "12abc",     "1.5.3",     "1e",        "123456789", "0.0000001", "-1234.567", "3.1415926",
    "1.2e+300",  "4e-320",    "999999999", "1 2",       "0x1A",      "-0",        "1e309",     "6.845526",
};

// Totals and payments as the calculation writes them.
inline constexpr double kAmounts[] = {
    250,     202.76,  1398.43, 166.67,  12345.67, 0.36,   3000,     536.82,
    99999.99, 1234567, 450,    85.5,    2500.5,   720.1,  15.25,    1e-05,
    7.5,     10000,   4.875,   200.2,   300.3,    19.99,  123456.8, 0.125,
};

// Hands every item to `work` per iteration.
template <typename Item, std::size_t kCount, typename Work>
void RunEach(benchmark::State& state, const Item (&items)[kCount], Work work) {
  for (auto _ : state) {
    for (const Item& item : items) work(item);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

// Parses every text of `source` per iteration.
template <std::size_t kCount, typename Parse>
void RunParse(benchmark::State& state, const char* const (&source)[kCount], Parse parse) {
  FieldText texts[kCount];
  for (std::size_t i = 0; i < kCount; ++i) texts[i] = {source[i], std::strlen(source[i])};
  RunEach(state, texts, [&parse](const FieldText& text) { benchmark::DoNotOptimize(parse(text)); });
}

// Values that take the other forms and paths: the exponent form both ways,
// "0." and zeros, negatives, carries to the next power, ties, estimates
// that are off, subnormals and the special values.
inline constexpr double kShapedAmounts[] = {
    1e-05,   0.00001234, 12345678, 1e100,     -3.25,    0.0004882812, 9999999.5, 1234567.5,
    -1.234567e-308, 4.9406564584124654e-324, 1.7976931348623157e308, 0.1 + 0.2, 1.0 / 3, 99999.995,
    -0.0,    0.0,         1e22,     1e-300,   -7.5e-05, 1000000,      0.001,     123456.78,
    __builtin_inf(), -__builtin_inf(), __builtin_nan(""), 1.1374155e-09,
};

// Formats every value of `source` per iteration.
template <std::size_t kCount, typename Format>
void RunFormat(benchmark::State& state, const double (&source)[kCount], Format format) {
  char text[32];
  RunEach(state, source, [&format, &text](double value) {
    format(value, text);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
  });
}

}  // namespace bench
}  // namespace quelbor

#endif

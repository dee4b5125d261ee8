// What the conversion benchmarks feed both extended types: field texts as
// users type them and amounts as the calculation writes them.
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
constexpr std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

inline const FieldText* FieldTexts() {
  static FieldText texts[kTextCount];
  for (std::size_t i = 0; i < kTextCount; ++i) texts[i] = {kTexts[i], std::strlen(kTexts[i])};
  return texts;
}

// Totals and payments as the calculation writes them.
inline constexpr double kAmounts[] = {
    250,     202.76,  1398.43, 166.67,  12345.67, 0.36,   3000,     536.82,
    99999.99, 1234567, 450,    85.5,    2500.5,   720.1,  15.25,    1e-05,
    7.5,     10000,   4.875,   200.2,   300.3,    19.99,  123456.8, 0.125,
};
constexpr std::size_t kAmountCount = sizeof kAmounts / sizeof kAmounts[0];

template <typename Parse>
void RunParse(benchmark::State& state, Parse parse) {
  const FieldText* texts = FieldTexts();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kTextCount; ++i) benchmark::DoNotOptimize(parse(texts[i]));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTextCount));
}

template <typename Format>
void RunFormat(benchmark::State& state, Format format) {
  char text[32];
  for (auto _ : state) {
    for (std::size_t i = 0; i < kAmountCount; ++i) {
      format(kAmounts[i], text);
      benchmark::DoNotOptimize(text);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kAmountCount));
}

}  // namespace bench
}  // namespace quelbor

#endif

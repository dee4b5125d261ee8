// Conversions beside strtod, from_chars, fast_float, snprintf and to_chars.
#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "decimaltext.h"

namespace {

struct FieldText {
  const char* text;
  std::size_t length;
};

// What users type into the fields: debts, principals, rates, terms, incomes.
constexpr const char* kTexts[] = {
    "50",     "202.76", "7.5",   "10000",  "1398.43", "0.125",    "3000",  "8",
    "5",      "250",    "166.67", "12.5",  "99999.99", "0.36",    "450.00", "30",
    "6.25",   "1200",   "85.5",  "250000", "4.875",   "15",       "720.1", "2500.5",
};
constexpr std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

const FieldText* FieldTexts() {
  static FieldText texts[kTextCount];
  for (std::size_t i = 0; i < kTextCount; ++i) texts[i] = {kTexts[i], std::strlen(kTexts[i])};
  return texts;
}

// Totals and payments as the calculation writes them.
constexpr double kAmounts[] = {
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

void BM_Parse_ParseDecimal(benchmark::State& state) {
  RunParse(state, [](const FieldText& f) { return ParseDecimal(f.text); });
}
void BM_Parse_strtod(benchmark::State& state) {
  RunParse(state, [](const FieldText& f) { return std::strtod(f.text, nullptr); });
}
void BM_Parse_from_chars(benchmark::State& state) {
  RunParse(state, [](const FieldText& f) {
    double value = 0;
    std::from_chars(f.text, f.text + f.length, value);
    return value;
  });
}
void BM_Parse_fast_float(benchmark::State& state) {
  RunParse(state, [](const FieldText& f) {
    double value = 0;
    fast_float::from_chars(f.text, f.text + f.length, value);
    return value;
  });
}
// fast_float as a call, the way the calculation reaches ParseDecimal in
// another file; the inlined form above lets the compiler fold it into the loop.
[[gnu::noinline]] double FastFloatCall(const char* text, std::size_t length) {
  double value = 0;
  fast_float::from_chars(text, text + length, value);
  return value;
}
void BM_Parse_fast_float_call(benchmark::State& state) {
  RunParse(state, [](const FieldText& f) { return FastFloatCall(f.text, f.length); });
}
BENCHMARK(BM_Parse_ParseDecimal);
BENCHMARK(BM_Parse_strtod);
BENCHMARK(BM_Parse_from_chars);
BENCHMARK(BM_Parse_fast_float);
BENCHMARK(BM_Parse_fast_float_call);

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

void BM_Format7_FormatSignificant(benchmark::State& state) {
  RunFormat(state, [](double value, char* text) { FormatSignificant(value, 7, text); });
}
void BM_Format7_snprintf(benchmark::State& state) {
  RunFormat(state, [](double value, char* text) { std::snprintf(text, 15, "%.7g", value); });
}
void BM_Format7_to_chars(benchmark::State& state) {
  RunFormat(state, [](double value, char* text) {
    *std::to_chars(text, text + 14, value, std::chars_format::general, 7).ptr = '\0';
  });
}
BENCHMARK(BM_Format7_FormatSignificant);
BENCHMARK(BM_Format7_snprintf);
BENCHMARK(BM_Format7_to_chars);

}  // namespace

// Conversions beside strtod, from_chars, fast_float, snprintf and to_chars.
#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "decimaltext.h"
#include "fieldsamples.h"

namespace {

using quelbor::bench::FieldText;
using quelbor::bench::RunFormat;
using quelbor::bench::RunParse;
using quelbor::bench::kAmounts;
using quelbor::bench::kShapedAmounts;
using quelbor::bench::kShapedTexts;
using quelbor::bench::kTexts;

// RunParse takes each text's strlen before the timed loop, so this form finds the terminator on
// the clock while the length-taking forms get the length free.
void BM_Parse_ParseDecimal(benchmark::State& state) {
  RunParse(state, kTexts, [](const FieldText& f) { return ParseDecimal(f.text); });
}
// The form the batch calls, its cells carrying their length.
void BM_Parse_ParseDecimalLength(benchmark::State& state) {
  RunParse(state, kTexts, [](const FieldText& f) { return ParseDecimal(f.text, f.length); });
}
void BM_Parse_strtod(benchmark::State& state) {
  RunParse(state, kTexts, [](const FieldText& f) { return std::strtod(f.text, nullptr); });
}
void BM_Parse_from_chars(benchmark::State& state) {
  RunParse(state, kTexts, [](const FieldText& f) {
    // from_chars stores a result only when it succeeds, so a rejected text would return this 0;
    // the texts in kTexts all parse.
    double value = 0;
    std::from_chars(f.text, f.text + f.length, value);
    return value;
  });
}
void BM_Parse_fast_float(benchmark::State& state) {
  RunParse(state, kTexts, [](const FieldText& f) {
    double value = 0;
    fast_float::from_chars(f.text, f.text + f.length, value);
    return value;
  });
}
// fast_float as a call, the way the calculation reaches ParseDecimal in
// another file; the inlined form above lets the compiler fold it into the loop.
[[gnu::noinline]] double FastFloatCall(const char* text, std::size_t length) {
  // A text with no number, such as "abc", leaves value untouched and 0 comes back; without the
  // initialiser the return would read an indeterminate value.
  double value = 0;
  fast_float::from_chars(text, text + length, value);
  return value;
}
void BM_Parse_fast_float_call(benchmark::State& state) {
  RunParse(state, kTexts, [](const FieldText& f) { return FastFloatCall(f.text, f.length); });
}
BENCHMARK(BM_Parse_ParseDecimal);
BENCHMARK(BM_Parse_ParseDecimalLength);
BENCHMARK(BM_Parse_strtod);
BENCHMARK(BM_Parse_from_chars);
BENCHMARK(BM_Parse_fast_float);
BENCHMARK(BM_Parse_fast_float_call);

// An iteration here covers 32 texts against 24 in kTexts, so compare the two sets by items per
// second, not by time per iteration.
void BM_ParseShaped_ParseDecimal(benchmark::State& state) {
  RunParse(state, kShapedTexts, [](const FieldText& f) { return ParseDecimal(f.text); });
}
void BM_ParseShaped_ParseDecimalLength(benchmark::State& state) {
  RunParse(state, kShapedTexts, [](const FieldText& f) { return ParseDecimal(f.text, f.length); });
}
void BM_ParseShaped_strtod(benchmark::State& state) {
  RunParse(state, kShapedTexts, [](const FieldText& f) { return std::strtod(f.text, nullptr); });
}
// fast_float's default format takes neither leading white space nor a plus sign: " 12.5" and "+42"
// come back as 0 here, where strtod reads 12.5 and 42, so the work differs on such texts.
void BM_ParseShaped_fast_float_call(benchmark::State& state) {
  RunParse(state, kShapedTexts, [](const FieldText& f) { return FastFloatCall(f.text, f.length); });
}
BENCHMARK(BM_ParseShaped_ParseDecimal);
BENCHMARK(BM_ParseShaped_ParseDecimalLength);
BENCHMARK(BM_ParseShaped_strtod);
BENCHMARK(BM_ParseShaped_fast_float_call);

void BM_Format7_FormatSignificant(benchmark::State& state) {
  RunFormat(state, kAmounts, [](double value, char* text) { FormatSignificant(value, 7, text); });
}
void BM_Format7_snprintf(benchmark::State& state) {
  RunFormat(state, kAmounts, [](double value, char* text) { std::snprintf(text, 15, "%.7g", value); });
}
// to_chars writes no terminator, so one is stored at the returned end; stopping the range at text
// + 14 keeps index 14 free for it, matching the 15 bytes given to snprintf.
void BM_Format7_to_chars(benchmark::State& state) {
  RunFormat(state, kAmounts, [](double value, char* text) {
    *std::to_chars(text, text + 14, value, std::chars_format::general, 7).ptr = '\0';
  });
}
BENCHMARK(BM_Format7_FormatSignificant);
BENCHMARK(BM_Format7_snprintf);
BENCHMARK(BM_Format7_to_chars);

void BM_Format7Shaped_FormatSignificant(benchmark::State& state) {
  RunFormat(state, kShapedAmounts, [](double value, char* text) { FormatSignificant(value, 7, text); });
}
// The tightest fit is -1.234567e-308: its 14 characters fill the range exactly and the terminator
// lands at text[14]. The tie 9999999.5 carries to the next power and gives 1e+07.
void BM_Format7Shaped_to_chars(benchmark::State& state) {
  RunFormat(state, kShapedAmounts, [](double value, char* text) {
    *std::to_chars(text, text + 14, value, std::chars_format::general, 7).ptr = '\0';
  });
}
BENCHMARK(BM_Format7Shaped_FormatSignificant);
BENCHMARK(BM_Format7Shaped_to_chars);

}  // namespace

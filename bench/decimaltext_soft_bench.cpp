// The conversions on the software extended type, measured beside the x87
// ones and their peers in decimaltext_bench.cpp.
#include <benchmark/benchmark.h>

#include "decimaltext.h"
#include "fieldsamples.h"

// Stops the build when the extended type is not the software one; otherwise the results would
// carry the _soft names while timing another type.
static_assert(QUELBOR_SOFT_EXTENDED, "this file measures the software type");

namespace {

using quelbor::bench::FieldText;
using quelbor::bench::RunFormat;
using quelbor::bench::RunParse;

// Uses the same texts and the same call as BM_Parse_ParseDecimal, so the extended type is what
// differs; the suffix keeps the two apart in a report.
void BM_Parse_ParseDecimal_soft(benchmark::State& state) {
  RunParse(state, quelbor::bench::kTexts, [](const FieldText& f) { return ParseDecimal(f.text); });
}
BENCHMARK(BM_Parse_ParseDecimal_soft);

void BM_ParseShaped_ParseDecimal_soft(benchmark::State& state) {
  RunParse(state, quelbor::bench::kShapedTexts, [](const FieldText& f) { return ParseDecimal(f.text); });
}
BENCHMARK(BM_ParseShaped_ParseDecimal_soft);

void BM_Format7_FormatSignificant_soft(benchmark::State& state) {
  RunFormat(state, quelbor::bench::kAmounts, [](double value, char* text) { FormatSignificant(value, 7, text); });
}
BENCHMARK(BM_Format7_FormatSignificant_soft);

// Covers 26 values, among them subnormals, infinities and a NaN, against 24 in kAmounts.
void BM_Format7Shaped_FormatSignificant_soft(benchmark::State& state) {
  RunFormat(state, quelbor::bench::kShapedAmounts, [](double value, char* text) { FormatSignificant(value, 7, text); });
}
BENCHMARK(BM_Format7Shaped_FormatSignificant_soft);

}  // namespace

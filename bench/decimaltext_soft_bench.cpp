// The conversions on the software extended type, measured beside the x87
// ones and their peers in decimaltext_bench.cpp.
#include <benchmark/benchmark.h>

#include "decimaltext.h"
#include "fieldsamples.h"

static_assert(QUELBOR_SOFT_EXTENDED, "this file measures the software type");

namespace {

using quelbor::bench::FieldText;

void BM_Parse_ParseDecimal_soft(benchmark::State& state) {
  quelbor::bench::RunParse(state, [](const FieldText& f) { return ParseDecimal(f.text); });
}
BENCHMARK(BM_Parse_ParseDecimal_soft);

void BM_Format7_FormatSignificant_soft(benchmark::State& state) {
  quelbor::bench::RunFormat(state, [](double value, char* text) { FormatSignificant(value, 7, text); });
}
BENCHMARK(BM_Format7_FormatSignificant_soft);

}  // namespace

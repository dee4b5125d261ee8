// FindMaxPrinciple over any loan: the figure it gives is affordable and one
// cent more is not, and no principal above it is.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "calculation.h"
#include "fieldtexts.h"
#include "centstext.h"
#include "maxprinciple.h"

using quelbor::kMaxPrincipleCents;
using quelbor::LoanInputs;

namespace {

// Marks an input of raw doubles rather than field texts; no text starts so.
constexpr std::uint8_t kRawDoubles = 0x01;

std::string Describe(const LoanInputs& in) {
  const double values[] = {in.childnum,    in.carnum,      in.incomenum,   in.interestnum, in.mcnum,
                           in.othernum,    in.principlenum, in.storecr1num, in.storecr2num, in.storecr3num,
                           in.studentnum,  in.termnum,     in.visanum};
  std::string text;
  for (const double value : values) {
    char hex[40];
    std::snprintf(hex, sizeof hex, " %a", value);
    text += hex;
  }
  return text;
}

[[noreturn]] void Fail(const LoanInputs& in, const std::string& why) {
  std::fprintf(stderr, "FindMaxPrinciple: %s; inputs in reading order:%s\n", why.c_str(), Describe(in).c_str());
  std::abort();
}

quelbor::LoanFigures FiguresAt(LoanInputs in, double principal) {
  in.principlenum = principal;
  return quelbor::ComputeFigures(in);
}

bool Affordable(const quelbor::LoanFigures& figures) { return figures.verdict == quelbor::Verdict::kWithinShare; }

bool Affordable(const LoanInputs& in, std::uint64_t cents) {
  return Affordable(FiguresAt(in, quelbor::PrincipleOfCents(cents)));
}

// The thirteen doubles in reading order, 8 bytes each, zero where missing.
const std::uint8_t* ReadDoubles(const std::uint8_t* data, const std::uint8_t* end, LoanInputs& in) {
  double* const fields[] = {&in.childnum,    &in.carnum,      &in.incomenum,   &in.interestnum, &in.mcnum,
                            &in.othernum,    &in.principlenum, &in.storecr1num, &in.storecr2num, &in.storecr3num,
                            &in.studentnum,  &in.termnum,     &in.visanum};
  for (double* field : fields) {
    std::uint8_t bytes[sizeof(double)] = {};
    const std::size_t count = static_cast<std::size_t>(end - data) < sizeof bytes ? static_cast<std::size_t>(end - data) : sizeof bytes;
    std::memcpy(bytes, data, count);
    std::memcpy(field, bytes, sizeof bytes);
    data += count;
  }
  return data;
}

// A mixer for probe principals drawn from the input's own bytes.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

void CheckText(std::uint64_t cents) {
  char text[quelbor::kCentsTextSize];
  char reference[32];
  const std::size_t length = quelbor::FormatCents(cents, text);
  std::snprintf(reference, sizeof reference, "%" PRIu64 ".%02" PRIu64, cents / 100, cents % 100);
  if (std::strcmp(text, reference) != 0 || length != std::strlen(reference)) {
    std::fprintf(stderr, "FormatCents: %s for %s\n", text, reference);
    std::abort();
  }
}

}  // namespace

// Input: either the byte 0x01 and thirteen raw doubles in reading order, or
// the thirteen field texts as calculation_fuzz takes them; any bytes after
// the loan choose more principals to probe.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* const end = data + size;
  LoanInputs in;
  const std::uint8_t* rest;
  if (size > 0 && data[0] == kRawDoubles) {
    rest = ReadDoubles(data + 1, end, in);
  } else {
    std::string text[quelbor::kFieldCount];
    rest = reinterpret_cast<const std::uint8_t*>(
        quelbor::fuzz::SplitFieldTexts(reinterpret_cast<const char*>(data), size, text));
    in = quelbor::fuzz::InputsOfTexts(text);
  }

  // The boundary.
  const std::optional<std::uint64_t> found = quelbor::FindMaxPrinciple(in);
  if (!found) {
    if (Affordable(in, 0)) Fail(in, "none, yet a principal of 0 is affordable");
  } else if (*found > kMaxPrincipleCents) {
    Fail(in, "a figure above the last exact cent");
  } else if (!Affordable(in, *found)) {
    Fail(in, std::to_string(*found) + " cents, which are not affordable");
  } else if (*found < kMaxPrincipleCents && Affordable(in, *found + 1)) {
    Fail(in, std::to_string(*found) + " cents, yet one cent more is affordable");
  }
  const std::uint64_t limit = found ? *found : 0;  // the top of the affordable cents, if any
  if (found) CheckText(*found);

  // Every count of cents is affordable up to the figure, but for any first
  // ones whose share is too far below zero to be a number, and the share
  // never falls. Probes near the figure, at random below and above it, and
  // where the input's remaining bytes say.
  std::vector<std::uint64_t> probes = {0, limit / 2, limit + 2, limit * 2 + 1, kMaxPrincipleCents};
  if (limit > 0) probes.push_back(limit - 1);
  std::uint64_t state = size;
  for (const std::uint8_t* p = data; p < end; ++p) state = state * 131 + *p;
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t random = SplitMix(state);
    probes.push_back(i % 2 == 0 ? random % (limit * 2 + 2) : random % (kMaxPrincipleCents + 1));
  }
  for (; end - rest >= 8; rest += 8) {
    std::uint64_t cents;
    std::memcpy(&cents, rest, sizeof cents);
    probes.push_back(cents % (kMaxPrincipleCents + 1));
  }
  // The principal the input gives may fall between whole cents: the cents
  // on either side of it too.
  const double principal = in.principlenum;
  const bool principalInRange = principal >= 0 && principal <= quelbor::PrincipleOfCents(kMaxPrincipleCents);
  if (principalInRange) {
    const auto below = static_cast<std::uint64_t>(principal * 100);
    probes.push_back(below);
    probes.push_back(below + 1);
  }
  std::sort(probes.begin(), probes.end());
  const auto checkAt = [&](double at, bool wholeCents, const std::string& where) {
    const quelbor::LoanFigures figures = FiguresAt(in, at);
    if (Affordable(figures)) {
      // Between two whole cents that are not, a principal may be.
      if (!found && wholeCents) Fail(in, "affordable at " + where + ", yet none");
      if (found && *found < kMaxPrincipleCents && !(at < quelbor::PrincipleOfCents(*found + 1))) {
        Fail(in, "affordable at " + where + ", a cent or more above " + std::to_string(*found) + " cents");
      }
    } else if (found && at <= quelbor::PrincipleOfCents(*found) && figures.percentnum != -HUGE_VAL) {
      Fail(in, "not affordable at " + where + ", below " + std::to_string(*found) + " cents");
    }
    return figures.percentnum;
  };
  double lastShare = -HUGE_VAL;
  for (const std::uint64_t cents : probes) {
    if (cents > kMaxPrincipleCents) continue;
    const double share = checkAt(quelbor::PrincipleOfCents(cents), true, std::to_string(cents) + " cents");
    // Over an income below zero the share falls, but then there is no verdict.
    if (share < lastShare && in.incomenum > 0) Fail(in, "the share falls at " + std::to_string(cents) + " cents");
    if (!std::isnan(share)) lastShare = share;
  }

  // Between whole cents too: the principal the input gives.
  if (principalInRange) checkAt(principal, false, "the principal given");
  return 0;
}

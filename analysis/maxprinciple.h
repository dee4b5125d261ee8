// The largest principal, in whole cents, that the calculation still calls
// affordable with every other figure of a loan kept.
#ifndef QUELBOR_ANALYSIS_MAXPRINCIPLE_H
#define QUELBOR_ANALYSIS_MAXPRINCIPLE_H

#include <cstdint>
#include <optional>

#include "calculation.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

// The search stops at 2^53 cents (90071992547409.92): up to there a double
// holds every whole number of cents, so each count of cents has one exact
// principal. A loan that is still affordable there gets this figure.
constexpr std::uint64_t kMaxPrincipleCents = std::uint64_t{1} << 53;

// The principal of `cents`: the double nearest cents / 100, for cents up to
// kMaxPrincipleCents. Never throws.
double PrincipleOfCents(std::uint64_t cents) noexcept;

// The largest count of cents c in [0, kMaxPrincipleCents] for which
// ComputeFigures of `in` with principlenum = PrincipleOfCents(c) gives
// Verdict::kWithinShare; in.principlenum is not read. Empty when no count
// of cents is affordable, which includes every loan that cannot be judged.
// Exact: the share never falls as the principal grows, so a few evaluations
// near an estimate decide it. Debts far below zero over a tiny income can
// put the share at the smallest principals below the range of a double,
// where there is no verdict: visa -1e9 and income 1e-300 are affordable
// only from a principal of some 40 billion. Never throws, never allocates.
std::optional<std::uint64_t> FindMaxPrinciple(const LoanInputs& in) noexcept;

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

// The largest principal, in whole cents, that the calculation still calls
// affordable with every other figure of a loan kept, and the most the
// monthly debts could grow by.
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

// The most whole cents H, from -2^53 to 2^53, that the monthly debts could
// grow by with the verdict still Verdict::kWithinShare: ComputeFigures of
// the loan `in` with its nine debts replaced by one of Total plus H (the
// double nearest H / 100 added to totalnum in the extended type, as the
// debts' sum is), its other fields and `terms` = TermsOf(in.interestnum,
// in.termnum) kept; `figures` are ComputeFigures(in, terms). Below 0 for a loan above the share: the cut that makes
// it affordable. 2^53 where even that much more is affordable; empty for a
// loan without a verdict, or one that no cut within 2^53 cents makes
// affordable. Exact, as the share never falls as the debts grow: H is
// affordable and H + 0.01 is not. Never throws, never allocates.
std::optional<std::int64_t> FindHeadroom(const LoanInputs& in, const LoanFigures& figures,
                                         const LoanTerms& terms) noexcept;

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

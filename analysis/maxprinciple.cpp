// The largest affordable principal: an estimate from two evaluations of the
// calculation, made exact by a galloping search on whole cents around it.
#include "maxprinciple.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {
namespace {

// Affordable, or a share so far below zero that it overflowed: the share
// never falls as the principal grows, so these counts of cents are all
// those up to one, and the affordable ones are the last of them.
bool WithinShare(const LoanFigures& figures) noexcept {
  return figures.verdict == Verdict::kWithinShare || figures.percentnum == -HUGE_VAL;
}

// One exact evaluation; `loan` carries the other figures.
bool WithinAt(LoanInputs& loan, std::uint64_t cents) noexcept {
  loan.principlenum = PrincipleOfCents(cents);
  return WithinShare(ComputeFigures(loan));
}

// The largest whole number in [lo, hi) that is `within`, given that lo is
// and hi is not (neither is asked), searched outward from `guess`: a gallop
// away from it, then a bisection, so an answer n off costs about 2 log2 n
// evaluations. `within` holds up to some number and not above it.
template <typename Integer, typename Within>
Integer Search(Integer lo, Integer hi, Integer guess, Within&& within) noexcept {
  assert(lo < hi);
  bool upward = true;
  if (guess > lo && guess < hi) {
    upward = within(guess);
    (upward ? lo : hi) = guess;
  }
  for (Integer step = 1; hi - lo > step; step *= 2) {
    if (upward) {
      if (!within(lo + step)) {
        hi = lo + step;
        break;
      }
      lo += step;
    } else {
      if (within(hi - step)) {
        lo = hi - step;
        break;
      }
      hi -= step;
    }
  }
  while (hi - lo > 1) {
    const Integer middle = lo + (hi - lo) / 2;
    (within(middle) ? lo : hi) = middle;
  }
  return lo;
}

// The largest count of cents in [lo, hi) within the share, as Search finds it.
std::uint64_t Search(LoanInputs& loan, std::uint64_t lo, std::uint64_t hi, std::uint64_t guess) noexcept {
  assert(hi <= kMaxPrincipleCents);
  return Search(lo, hi, guess, [&loan](std::uint64_t cents) { return WithinAt(loan, cents); });
}

// A count of cents from an estimate that may be out of range or not a number.
std::uint64_t ClampCents(double cents, std::uint64_t lo, std::uint64_t hi) noexcept {
  assert(lo <= hi);
  if (!(cents > static_cast<double>(lo))) return lo;
  if (!(cents < static_cast<double>(hi))) return hi;
  return static_cast<std::uint64_t>(cents);
}

// The largest count of cents that is WithinShare, given that 0 is and the
// cap is not; `loan` carries the other figures.
std::uint64_t LastWithinShare(LoanInputs& loan, const LoanFigures& atZero, const LoanFigures& atTop) noexcept {
  assert(WithinShare(atZero) && !WithinShare(atTop));
  std::uint64_t lo = 0;  // within
  std::uint64_t hi = kMaxPrincipleCents;  // not
  // Cents of payment per cent of principal; the payment at the top carries
  // about 16 significant digits of it.
  const double slope = atTop.paymentrnd / PrincipleOfCents(kMaxPrincipleCents);
  if (std::isfinite(slope) && slope > 0) {
    // The largest payment in cents that the share allows. Round figures put
    // it on a whole cent, which the share reaches from just below
    // (kIncomeShare as a double is a little less than 0.36, and the share
    // rounds to it), so a hair below a whole cent counts as that cent. The
    // hair, 10^-6 cents, is above the three roundings of this line (a few
    // units of 2^-53 of budgets up to some 10^9 cents) and far below a cent.
    // Like every figure of the estimate it only chooses where the exact
    // evaluations start: a wrong one costs evaluations, never the answer.
    double budgetCents = std::floor((kIncomeShare * loan.incomenum - atZero.totalnum) * 100 + 1e-6);
    // The payment rounds up to the next cent from half a cent above it, so
    // the last principal of that budget lies just below `edge`.
    double edge = (budgetCents + 0.5) / slope;
    const std::uint64_t guess = ClampCents(std::ceil(edge) - 1, lo, hi - 1);
    bool higher = true;  // the answer is the guess or above it
    if (guess > lo) {
      higher = WithinAt(loan, guess);
      (higher ? lo : hi) = guess;
    }
    if (higher && lo + 1 < hi) (WithinAt(loan, lo + 1) ? lo : hi) = lo + 1;
    if (hi - lo == 1) return lo;
    // Both tries fell on one side. An edge on a whole cent (as at 0 %) is a
    // tie that the roundings may break either way: one cent further may
    // settle it. Otherwise the budget was a cent of payment out. The slope's
    // relative error is the half cent to which the payment at the top is
    // rounded, over that payment, plus its division's rounding (2^-53, taken
    // twice). The edge, divided by the slope, carries the same relative
    // error; twice that, and the budget's 10^-6 cents, is the margin within
    // which an edge may lie on a whole cent.
    const double slopeError = 0.005 / atTop.paymentrnd + 0x1p-52;
    if (std::fabs(edge - std::round(edge)) <= 2 * edge * slopeError + 1e-6) {
      const std::uint64_t next = higher ? lo + 1 : hi - 1;
      if (next > lo && next < hi) (WithinAt(loan, next) ? lo : hi) = next;
      if (hi - lo == 1) return lo;
    }
    edge += (higher ? 1 : -1) / slope;
    return Search(loan, lo, hi, ClampCents(std::ceil(edge) - 1, lo, hi - 1));
  }
  return Search(loan, lo, hi, lo);
}

}  // namespace

double PrincipleOfCents(std::uint64_t cents) noexcept {
  assert(cents <= kMaxPrincipleCents);
  // Both operands are exact up to 2^53, so the one rounded division gives the
  // nearest double.
  return static_cast<double>(cents) / 100.0;
}

std::optional<std::uint64_t> FindMaxPrinciple(const LoanInputs& in) noexcept {
  // Why a search on cents is sound: of the figures only the payment depends
  // on the principal. It is the principal times a fixed rate, divided by a
  // fixed denominator of the same sign (or divided by the number of payments
  // at 0 %), each step rounded, and rounding never reverses an order; its
  // magnitude then goes through the half-up rounding to cents and the share,
  // which keep the order too. So the share never falls as the principal
  // grows, and the affordable counts of cents are all those up to one, but
  // for any first ones whose share is too far below zero to be a number.
  LoanInputs loan = in;
  loan.principlenum = 0.0;
  const LoanFigures atZero = ComputeFigures(loan);
  if (!WithinShare(atZero)) return std::nullopt;
  loan.principlenum = PrincipleOfCents(kMaxPrincipleCents);
  const LoanFigures atTop = ComputeFigures(loan);
  std::uint64_t cents = kMaxPrincipleCents;
  if (!WithinShare(atTop)) cents = LastWithinShare(loan, atZero, atTop);
  assert(cents <= kMaxPrincipleCents);
  // Only an overflowed share at 0 leaves the last count unjudged.
  if (atZero.verdict != Verdict::kWithinShare) {
    loan.principlenum = PrincipleOfCents(cents);
    if (ComputeFigures(loan).verdict != Verdict::kWithinShare) return std::nullopt;
  }
  return cents;
}

std::optional<std::int64_t> FindHeadroom(const LoanInputs& in, const LoanFigures& figures,
                                         const LoanTerms& terms) noexcept {
  if (figures.verdict == Verdict::kNone) return std::nullopt;
  constexpr auto kMost = static_cast<std::int64_t>(kMaxPrincipleCents);
  // One debt of Total plus H: the nine debts' sum is that debt alone, as
  // adding zeros to it in the extended type leaves it.
  LoanInputs loan = in;
  for (const FieldRead& read : kReadOrder) {
    if (read.field != Field::Principle && read.field != Field::Interest && read.field != Field::Term &&
        read.field != Field::Income) {
      loan.*read.value = 0.0;
    }
  }
  const auto within = [&loan, &terms, &figures](std::int64_t cents) {
    // Exact up to 2^53 over 100, rounded once.
    loan.visanum = static_cast<double>(Extended{figures.totalnum} + static_cast<double>(cents) / 100.0);
    return WithinShare(ComputeFigures(loan, terms));
  };
  // Where the share's budget leaves off; like every estimate here it only
  // chooses where the exact evaluations start.
  const double estimate =
      std::floor((kIncomeShare * in.incomenum - figures.totalnum - figures.paymentrnd) * 100);
  std::int64_t guess = 0;
  if (estimate >= static_cast<double>(kMost)) {
    guess = kMost;
  } else if (estimate <= static_cast<double>(-kMost)) {
    guess = -kMost;
  } else if (estimate == estimate) {
    guess = static_cast<std::int64_t>(estimate);
  }
  // Past either end stand a cent within and one not, never asked: below
  // -kMost no headroom was found.
  const std::int64_t headroom = Search(-kMost - 1, kMost + 1, guess, within);
  if (headroom < -kMost) return std::nullopt;
  return headroom;
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

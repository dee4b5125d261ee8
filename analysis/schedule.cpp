// The schedule walks the balance down one payment at a time in whole cents,
// with each month's interest rounded as the payment is.
#include "schedule.h"

#include <cassert>
#include <cmath>

#include "maxprinciple.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {
namespace {

// Up to 2^53 every count of cents is exact as a double and as the amount
// cents / 100 that the arithmetic takes; the sums below stay far from the
// ends of int64_t as long as each term does.
constexpr std::int64_t kLargestCents = static_cast<std::int64_t>(kMaxPrincipleCents);

bool Exact(std::int64_t cents) { return cents >= -kLargestCents && cents <= kLargestCents; }

double AmountOfCents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// The whole cents of the payment ComputeFigures wrote as paymentrnd, the
// double nearest them over 100; beyond kLargestCents when they are.
std::int64_t PaymentCents(double paymentrnd) {
  const double estimate = HalfUpCents(paymentrnd);
  if (!(estimate < static_cast<double>(kLargestCents))) return kLargestCents + 1;
  auto cents = static_cast<std::int64_t>(estimate);
  while (AmountOfCents(cents) > paymentrnd) --cents;
  while (AmountOfCents(cents) < paymentrnd) ++cents;
  return cents;
}

// A month's interest on `balanceCents`, rounded half up on its magnitude.
std::int64_t InterestCents(std::int64_t balanceCents, Extended monthlyRate) {
  const double interest = static_cast<double>(Extended{AmountOfCents(balanceCents)} * monthlyRate);
  const double cents = HalfUpCents(interest);
  if (!(cents <= static_cast<double>(kLargestCents))) return kLargestCents + 1;  // NaN too
  const auto magnitude = static_cast<std::int64_t>(cents);
  return interest < 0 ? -magnitude : magnitude;
}

ScheduleTotals Refused(ScheduleOutcome outcome, std::vector<ScheduleRow>* rows) {
  if (rows != nullptr) rows->clear();
  return {outcome, 0, 0, 0};
}

}  // namespace

ScheduleTotals BuildSchedule(const LoanInputs& in, std::vector<ScheduleRow>* rows) {
  if (rows != nullptr) rows->clear();
  const LoanFigures figures = ComputeFigures(in);
  if (figures.verdict == Verdict::kNone) return Refused(ScheduleOutcome::kNoVerdict, rows);
  if (in.principlenum < 0) return Refused(ScheduleOutcome::kNegativePrincipal, rows);
  // The count ComputeFigures raises the base to; a verdict makes it positive.
  const double exponent = in.termnum * 12;
  assert(exponent > 0);
  if (exponent != std::floor(exponent)) return Refused(ScheduleOutcome::kFractionalPayments, rows);
  if (exponent > kMaxSchedulePayments) return Refused(ScheduleOutcome::kTooManyPayments, rows);
  const double principalCents = HalfUpCents(in.principlenum);
  if (!(principalCents <= static_cast<double>(kLargestCents))) return Refused(ScheduleOutcome::kTooLarge, rows);

  const int count = static_cast<int>(exponent);
  assert(count >= 1 && count <= kMaxSchedulePayments);
  const Extended monthlyRate = MonthlyRate(in.interestnum);
  const std::int64_t paymentCents = PaymentCents(figures.paymentrnd);
  assert(paymentCents >= 0);
  if (!Exact(paymentCents)) return Refused(ScheduleOutcome::kTooLarge, rows);
  if (rows != nullptr) rows->reserve(static_cast<std::size_t>(count));

  ScheduleTotals totals{ScheduleOutcome::kListed, count, 0, 0};
  std::int64_t balance = static_cast<std::int64_t>(principalCents);
  for (int number = 1; number <= count; ++number) {
    const std::int64_t interest = InterestCents(balance, monthlyRate);
    if (!Exact(interest)) return Refused(ScheduleOutcome::kTooLarge, rows);
    const std::int64_t payment = number == count ? balance + interest : paymentCents;
    const std::int64_t principal = payment - interest;
    balance -= principal;
    totals.totalPaidCents += payment;
    totals.totalInterestCents += interest;
    if (!Exact(payment) || !Exact(balance) || !Exact(totals.totalPaidCents) ||
        !Exact(totals.totalInterestCents)) {
      return Refused(ScheduleOutcome::kTooLarge, rows);
    }
    if (rows != nullptr) rows->push_back({number, payment, interest, principal, balance});
  }
  return totals;
}

const char* ScheduleRefusal(ScheduleOutcome outcome) noexcept {
  switch (outcome) {
    case ScheduleOutcome::kListed:
      return "";
    case ScheduleOutcome::kNoVerdict:
      return "these figures can not be judged, so they describe no loan to schedule";
    case ScheduleOutcome::kNegativePrincipal:
      return "a principal below 0 borrows nothing to repay";
    case ScheduleOutcome::kFractionalPayments:
      return "the term does not make a whole number of monthly payments";
    case ScheduleOutcome::kTooManyPayments:
      return "the term makes more than 1200 monthly payments (100 years)";
    case ScheduleOutcome::kTooLarge:
      return "an amount of the schedule is beyond 90071992547409.92, where whole cents stop being exact";
  }
  return "";
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

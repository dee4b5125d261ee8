// The payment schedule of a loan in whole cents, and its totals.
#ifndef QUELBOR_ANALYSIS_SCHEDULE_H
#define QUELBOR_ANALYSIS_SCHEDULE_H

#include <cstdint>
#include <vector>

#include "calculation.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

// A schedule lists at most 100 years of monthly payments.
constexpr int kMaxSchedulePayments = 1200;

// Why a loan has a schedule or not, value by value.
enum class ScheduleOutcome {
  kListed,             // the schedule and its totals are there
  kNoVerdict,          // the figures allow no verdict: they describe no loan
  kNegativePrincipal,  // a principal below 0 borrows nothing to repay
  kFractionalPayments, // the term times 12 is not a whole number of payments
  kTooManyPayments,    // more than kMaxSchedulePayments payments
  kTooLarge,           // an amount beyond 2^53 cents, where cents stop being exact
};

// One payment; every amount in cents. A negative rate makes the interest
// negative and the principal repaid larger than the payment.
struct ScheduleRow {
  int number;                    // 1 for the first payment
  std::int64_t paymentCents;
  std::int64_t interestCents;
  std::int64_t principalCents;   // payment less interest
  std::int64_t balanceCents;     // left after this payment
};

struct ScheduleTotals {
  ScheduleOutcome outcome;
  int paymentCount;              // rows of the schedule; 0 unless kListed
  std::int64_t totalPaidCents;   // the payments' sum
  std::int64_t totalInterestCents;
};

// The schedule of the loan `in` describes, as ComputeFigures judges it. The
// balance starts at the principal rounded half up to cents; each month's
// interest is the balance times MonthlyRate, stored as a double and rounded
// to cents as the payment is (half up on the magnitude, the sign kept); the
// principal repaid is the payment less that interest, except that the last
// payment is the remaining balance plus its interest, so the balance ends at
// 0. `rows`, when not null, receives the rows (it is cleared first, and
// left empty unless kListed); without it nothing is allocated. Never throws
// but for a failed allocation of the rows.
ScheduleTotals BuildSchedule(const LoanInputs& in, std::vector<ScheduleRow>* rows);

// The sentence that says why `outcome` lists no schedule, e.g. "the term
// does not make a whole number of monthly payments"; "" for kListed.
const char* ScheduleRefusal(ScheduleOutcome outcome) noexcept;

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

// The payment schedule of a loan in whole cents, its totals, and the share
// of income as the percentage a person reads.
#ifndef QUELBOR_ANALYSIS_SCHEDULE_H
#define QUELBOR_ANALYSIS_SCHEDULE_H

#include <cstddef>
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

// Writes `cents` with two decimals and a '-' when below 0 (-5 -> "-0.05")
// and a terminating zero into `out` of kSignedCentsTextSize bytes; returns
// the length written. Never throws.
constexpr std::size_t kSignedCentsTextSize = 23;  // the sign, 20 digits, the point and the zero
std::size_t FormatSignedCents(std::int64_t cents, char* out) noexcept;

// The share of income `percentnum` (ComputeFigures' figure) as a percentage
// with two decimals and no exponent, rounded to nearest from its exact value
// (0.15092 -> "15.09", 0.36000000000000004 -> "36.00"), and "0.00" for a
// share that rounds to zero from below. Only a verdict has a share: the
// verdict compares the unrounded figure, so a share a little above 0.36 reads
// "36.00" beside "You can NOT afford this loan". `out` must hold
// kShareTextSize bytes. Returns the length written; 0 (and "") for a
// figure that is not finite. Never throws, never allocates.
constexpr std::size_t kShareTextSize = 320;  // the largest double has 309 digits
std::size_t FormatSharePercent(double percentnum, char* out) noexcept;

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

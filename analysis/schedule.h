// The payment schedule of a loan in whole cents, its totals, its years and
// its months.
#ifndef QUELBOR_ANALYSIS_SCHEDULE_H
#define QUELBOR_ANALYSIS_SCHEDULE_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "calculation.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

// A schedule lists at most 100 years of monthly payments.
constexpr int kMaxSchedulePayments = 1200;

// The decimal value a text reads as, exactly: (-1)^negative * significand *
// 10^exponent, never rounded to binary. A field's text has at most 9 digits,
// so the significand holds them all.
struct ExactDecimal {
  std::uint64_t significand;
  int exponent;
  bool negative;
  bool finite;  // false for +INF, -NAN and exponents beyond 10^4932
};

// [ws] [+|-] ( INF | NAN | digits [. digits] [(e|E) [+|-] digits] ): the
// leading number of the first kCountedChars characters of `text`, as
// ParseCounted reads it (0 for a text without one, 0 below 10^-4932), but
// as its decimal value. Never throws, never allocates.
ExactDecimal ExactDecimalOf(std::string_view text) noexcept;

// The principal and the yearly rate in per cent as the schedule takes them:
// their texts' decimal values, 1 for a blank text as the calculation has it.
struct ExactLoan {
  ExactDecimal principal;
  ExactDecimal rate;
};
ExactLoan ExactLoanOf(std::string_view principleText, std::string_view interestText) noexcept;

// `value` in whole cents, rounded half up on its magnitude (1003.005 ->
// 100301, -0.005 -> -1): false beyond 2^53 cents or for a value that is not
// finite. Never throws.
bool CentsOfDecimal(const ExactDecimal& value, std::int64_t& cents) noexcept;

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
  std::int64_t regularCents;     // each payment but the last: the dialog's, plus any extra
  std::int64_t lastCents;        // the last payment
};

// The schedule of the loan `in` describes, whose figures are `figures` =
// ComputeFigures(in), with the principal and the rate of `exact` (their
// texts' values). The balance starts at the principal rounded half up to
// whole cents. Each month's interest is balance * rate / 1200 worked out
// exactly and rounded half up on its magnitude (a tie goes away from zero),
// its sign the product's; the principal repaid is the payment less that
// interest. Every payment but the last is the dialog's (paymentrnd) plus
// `extraCents`; the last is what is left plus its interest, so the balance
// ends at 0. Without an extra the schedule has one row per payment of the
// term, whatever the balance does on the way (a rounded-up payment may take
// it below 0, and the last payment is then a refund); with one it ends at
// the first payment that pays what is left. `rows`, when not null, receives
// the rows (cleared first, left empty unless kListed); without it nothing
// is allocated. Never throws but for a failed allocation of the rows.
ScheduleTotals BuildSchedule(const LoanInputs& in, const LoanFigures& figures, const ExactLoan& exact,
                             std::int64_t extraCents, std::vector<ScheduleRow>* rows);

// The sentence that says why `outcome` lists no schedule, e.g. "the term
// does not make a whole number of monthly payments"; "" for kListed.
const char* ScheduleRefusal(ScheduleOutcome outcome) noexcept;

// What is odd about a listed schedule, value by value.
enum class ScheduleOddity {
  kNone,
  kBalloon,  // the last payment is more than twice the regular one
  kRefund,   // the last payment is below 0: the borrower gets money back
};
ScheduleOddity OddityOf(const ScheduleTotals& totals) noexcept;

// Months as one count, year * 12 + (month - 1), from 0001-01 on.
constexpr int kNoMonth = -1;
constexpr int kFirstMonth = 12;  // 0001-01
// [YYYY-MM], four digits, a '-' and two, from 0001-01 to 9999-12: the
// month's count, or kNoMonth for any other text. Never throws.
int MonthOfText(std::string_view text) noexcept;
// "YYYY-MM" (a fifth digit of the year past 9999, where a long loan from
// 9999 ends) and a zero into `out` of kMonthTextSize bytes; returns the
// length written. Never throws.
constexpr std::size_t kMonthTextSize = 9;
constexpr int kLastMonth = 99999 * 12 + 11;
std::size_t FormatMonth(int month, char* out) noexcept;

// One year of a schedule: the sums of its months, and the balance after
// its last payment.
struct YearRow {
  int year;  // the calendar year with a first month, else 1 for the loan's first 12 payments
  std::int64_t paidCents;
  std::int64_t interestCents;
  std::int64_t principalCents;
  std::int64_t balanceCents;
};
// The `rows` by year: calendar years when `firstMonth` is a month (the first
// payment's), else years of the loan. Never throws but for a failed allocation.
std::vector<YearRow> YearsOf(const std::vector<ScheduleRow>& rows, int firstMonth);

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

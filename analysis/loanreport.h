// What every front end shows of a loan beside its verdict, as texts: the
// share of income, the headroom, the largest principal, the totals, the
// schedule's rows and years, and the notes on them.
#ifndef QUELBOR_ANALYSIS_LOANREPORT_H
#define QUELBOR_ANALYSIS_LOANREPORT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calculation.h"
#include "centstext.h"
#include "schedule.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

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

// The parts of a report beside the share, each asked for alone, as each
// costs: the largest principal some fifty runs of the calculation, the
// headroom a few, the totals a walk of the schedule, its rows their memory.
enum ReportPart : unsigned {
  kReportShare = 1u << 0,
  kReportMaxPrinciple = 1u << 1,
  kReportTotals = 1u << 2,
  kReportScheduleRows = 1u << 3,  // the totals too
  kReportHeadroom = 1u << 4,
  kReportYearRows = 1u << 5,      // the totals and the rows too
};

// What a report is asked for, beside the loan's inputs.
struct ReportRequest {
  unsigned parts = kReportShare;
  // The principal's and the rate's texts' values, as the schedule takes them.
  ExactLoan exact{{1, 0, false, true}, {1, 0, false, true}};
  // Paid on top of every monthly payment, in cents, 0 or more.
  std::int64_t extraCents = 0;
  // The month of the first payment, or kNoMonth.
  int firstMonth = kNoMonth;
};

// Each text is "" where the loan has none, or where its part was not asked for.
struct LoanReport {
  char share[kShareTextSize];            // "" where the figures allow no verdict
  char headroom[kSignedCentsTextSize];   // "" where the figures allow no verdict
  char maxPrinciple[kCentsTextSize];     // "" where no principal of 0 or more is affordable
  // Whether the schedule lists, with kReportTotals or the rows; kNoVerdict
  // for a loan that cannot be judged, whatever was asked.
  ScheduleOutcome schedule;
  char totalPaid[kSignedCentsTextSize];  // "" unless the schedule lists
  char totalInterest[kSignedCentsTextSize];
  // With an extra payment, against the schedule without it: "" and 0 without.
  char interestSaved[kSignedCentsTextSize];
  int monthsSooner;
  char paidOff[kMonthTextSize];          // the last payment's month, with a first month
  ScheduleOddity oddity;                 // of the schedule as listed
  // The notes on the schedule as sentences: OddityNote's, when there is one.
  std::vector<std::string> notes;
  int firstMonth;                        // the request's
  std::vector<ScheduleRow> rows;         // with kReportScheduleRows, when the schedule lists
  std::vector<YearRow> years;            // with kReportYearRows, when the schedule lists
};

// The parts of `request` of the report on the loan `in`, whose figures are
// `figures` = ComputeFigures(in) and terms `terms` = TermsOf(in.interestnum,
// in.termnum), into `out`; rows keep their capacity from report to report.
// Never throws but for a failed allocation of the rows or a note.
void ReportLoan(const LoanInputs& in, const LoanFigures& figures, const LoanTerms& terms,
                const ReportRequest& request, LoanReport& out);
void ReportLoan(const LoanInputs& in, const ReportRequest& request, LoanReport& out);

// "No totals paid: " and why, where the loan has a verdict but its schedule
// does not list; "" otherwise (a loan with no verdict is warned of by the run).
std::string TotalsRefusal(ScheduleOutcome outcome);

// The sentence on an odd schedule, e.g. "The last payment, 1010.00, is more
// than twice the regular one, 10.00: a balloon"; "" for kNone.
std::string OddityNote(ScheduleOddity oddity, const ScheduleTotals& totals);

// A schedule row's texts in column order: number, payment, interest,
// principal repaid and balance after, amounts as FormatSignedCents writes
// them; a year's: year, paid, interest, principal repaid and balance at
// its end. `month` is the row's month ("" without a first month), which
// goes after the number.
constexpr std::size_t kScheduleColumns = 5;
// The columns' names, as a CSV header and JSON keys give them.
extern const char* const kScheduleColumnKeys[kScheduleColumns];
extern const char* const kYearColumnKeys[kScheduleColumns];
extern const char kMonthColumnKey[];
struct ScheduleRowTexts {
  char text[kScheduleColumns][kSignedCentsTextSize];
  std::size_t length[kScheduleColumns];
  char month[kMonthTextSize];
  std::string_view operator[](std::size_t column) const { return {text[column], length[column]}; }
};
ScheduleRowTexts TextsOfRow(const ScheduleRow& row, int firstMonth = kNoMonth) noexcept;
ScheduleRowTexts TextsOfYear(const YearRow& year) noexcept;

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

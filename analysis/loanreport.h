// What every front end shows of a loan beside its verdict, as texts: the
// share of income, the largest principal, the totals and the schedule's rows.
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
// totals a walk of the schedule, its rows their memory.
enum ReportPart : unsigned {
  kReportShare = 1u << 0,
  kReportMaxPrinciple = 1u << 1,
  kReportTotals = 1u << 2,
  kReportScheduleRows = 1u << 3,  // the totals too
};

// Each text is "" where the loan has none, or where its part was not asked for.
struct LoanReport {
  char share[kShareTextSize];            // "" where the figures allow no verdict
  char maxPrinciple[kCentsTextSize];     // "" where no principal of 0 or more is affordable
  // Whether the schedule lists, with kReportTotals or kReportScheduleRows;
  // kNoVerdict for a loan that cannot be judged, whatever was asked.
  ScheduleOutcome schedule;
  char totalPaid[kSignedCentsTextSize];  // "" unless the schedule lists
  char totalInterest[kSignedCentsTextSize];
  std::vector<ScheduleRow> rows;         // with kReportScheduleRows, when the schedule lists
};

// The `parts` (ReportPart bits) of the report on the loan `in`, whose
// figures are `figures` = ComputeFigures(in), into `out`; rows keep their
// capacity from report to report. Never throws but for a failed allocation
// of the rows.
void ReportLoan(const LoanInputs& in, const LoanFigures& figures, unsigned parts, LoanReport& out);
void ReportLoan(const LoanInputs& in, unsigned parts, LoanReport& out);

// "No totals paid: " and why, where the loan has a verdict but its schedule
// does not list; "" otherwise (a loan with no verdict is warned of by the run).
std::string TotalsRefusal(ScheduleOutcome outcome);

// A schedule row's texts in column order: number, payment, interest,
// principal repaid and balance after, amounts as FormatSignedCents writes them.
constexpr std::size_t kScheduleColumns = 5;
// The columns' names, as a CSV header and JSON keys give them.
extern const char* const kScheduleColumnKeys[kScheduleColumns];
struct ScheduleRowTexts {
  char text[kScheduleColumns][kSignedCentsTextSize];
  std::size_t length[kScheduleColumns];
  std::string_view operator[](std::size_t column) const { return {text[column], length[column]}; }
};
ScheduleRowTexts TextsOfRow(const ScheduleRow& row) noexcept;

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

#endif

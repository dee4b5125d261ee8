// Thin calls into the loan report, for the batch.
#include "reporttext.h"

#include <cstring>

namespace quelbor {

const char kNoMaxPrinciple[] = "none";

void MaxPrincipleText(const LoanInputs& in, char* out) {
  LoanReport report;
  ReportLoan(in, kReportMaxPrinciple, report);
  if (report.maxPrinciple[0] == '\0') {
    std::memcpy(out, kNoMaxPrinciple, sizeof kNoMaxPrinciple);
  } else {
    std::memcpy(out, report.maxPrinciple, kCentsTextSize);
  }
}

void LoanTotals(const LoanInputs& in, const LoanFigures& figures, LoanTotalsText& out) {
  ReportLoan(in, figures, kReportShare | kReportTotals, out);
  out.refusal.clear();
  if (out.schedule != ScheduleOutcome::kListed) out.refusal = TotalsRefusal(out.schedule);
}

}  // namespace quelbor

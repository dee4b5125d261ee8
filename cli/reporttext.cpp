// Thin calls into the loan report, for the batch.
#include "reporttext.h"

#include <cstring>

namespace quelbor {

void MaxPrincipleText(const LoanInputs& in, char* out) {
  LoanReport report;
  ReportRequest request;
  request.parts = kReportMaxPrinciple;
  ReportLoan(in, request, report);
  // The whole buffer is copied whatever the text's length, so `out` needs all kCentsTextSize
  // bytes.
  std::memcpy(out, report.maxPrinciple, kCentsTextSize);
}

void LoanTotals(const LoanInputs& in, const LoanFigures& figures, const LoanTerms& terms, const ExactLoan& exact,
                LoanTotalsText& out) {
  ReportRequest request;
  request.parts = kReportShare | kReportHeadroom | kReportTotals;
  request.exact = exact;
  ReportLoan(in, figures, terms, request, out);
  // The batch reuses `out` for each row, and ReportLoan sees only its LoanReport base. Without the
  // clear, a listed schedule would repeat an earlier row's refusal as its own warning.
  out.refusal.clear();
  if (out.schedule != ScheduleOutcome::kListed) out.refusal = TotalsRefusal(out.schedule);
}

}  // namespace quelbor

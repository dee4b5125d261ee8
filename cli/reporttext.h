// The loan report as a batch row carries it: the largest principal, and the
// totals with their refusal.
#ifndef QUELBOR_CLI_REPORTTEXT_H
#define QUELBOR_CLI_REPORTTEXT_H

#include <string>

#include "calculation.h"
#include "loanreport.h"

namespace quelbor {

// The text of the largest principal FindMaxPrinciple allows with the other
// inputs of `in`, into `out` of kCentsTextSize bytes: the report's cents,
// or "" when no principal of 0 or more is affordable.
void MaxPrincipleText(const LoanInputs& in, char* out);

// The report's share, headroom, total paid and total interest of the loan a
// run judged; `refusal` is TotalsRefusal's, why the totals are missing
// beside a verdict ("" otherwise), kept with its capacity from row to row.
struct LoanTotalsText : LoanReport {
  std::string refusal;
};
// `figures` and `terms` are ComputeFigures(in) and its terms, and `exact`
// the principal's and the rate's texts' values.
void LoanTotals(const LoanInputs& in, const LoanFigures& figures, const LoanTerms& terms, const ExactLoan& exact,
                LoanTotalsText& out);

}  // namespace quelbor

#endif

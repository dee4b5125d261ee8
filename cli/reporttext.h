// The loan report as a batch row and a scenario carry it: "none" for no
// largest principal, and the totals with their refusal.
#ifndef QUELBOR_CLI_REPORTTEXT_H
#define QUELBOR_CLI_REPORTTEXT_H

#include <string>

#include "calculation.h"
#include "loanreport.h"

namespace quelbor {

// The text of the largest principal FindMaxPrinciple allows with the other
// inputs of `in`, into `out` of kCentsTextSize bytes: the report's cents,
// or kNoMaxPrinciple when no principal of 0 or more is affordable.
extern const char kNoMaxPrinciple[];
void MaxPrincipleText(const LoanInputs& in, char* out);

// The report's share, total paid and total interest of the loan a run
// judged; `refusal` is TotalsRefusal's, why the totals are missing beside a
// verdict ("" otherwise), kept with its capacity from row to row.
struct LoanTotalsText : LoanReport {
  std::string refusal;
};
// `figures` are ComputeFigures(in), where the caller has them already.
void LoanTotals(const LoanInputs& in, const LoanFigures& figures, LoanTotalsText& out);
inline void LoanTotals(const LoanInputs& in, LoanTotalsText& out) { LoanTotals(in, ComputeFigures(in), out); }

}  // namespace quelbor

#endif

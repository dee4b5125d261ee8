// BuildSchedule over any loan given as raw doubles, the principal and the
// rate as the texts of 9 significant digits that the fields would hold: a
// listed schedule adds up (each row but the last pays the payment, the
// principal repaid is the starting balance, the balance ends at 0), its
// totals come out the same without the rows, and the share's text is the
// share to a hundredth.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calculation.h"
#include "decimaltext.h"
#include "loanreport.h"
#include "schedule.h"

using quelbor::LoanInputs;
using quelbor::ScheduleRow;

namespace {

[[noreturn]] void Fail(const LoanInputs& in, const std::string& why) {
  std::fprintf(stderr, "BuildSchedule: %s; principal %a interest %a term %a income %a visa %a\n", why.c_str(),
               in.principlenum, in.interestnum, in.termnum, in.incomenum, in.visanum);
  std::abort();
}

// Principal, interest, term, income and visa, 8 bytes each, zero where missing.
LoanInputs ReadLoan(const std::uint8_t* data, std::size_t size) {
  LoanInputs in{};
  double* const fields[] = {&in.principlenum, &in.interestnum, &in.termnum, &in.incomenum, &in.visanum};
  for (double* field : fields) {
    std::uint8_t bytes[sizeof(double)] = {};
    const std::size_t count = size < sizeof bytes ? size : sizeof bytes;
    std::memcpy(bytes, data, count);
    std::memcpy(field, bytes, sizeof bytes);
    data += count;
    size -= count;
  }
  return in;
}

void CheckShare(const LoanInputs& in) {
  const quelbor::LoanFigures figures = quelbor::ComputeFigures(in);
  char text[quelbor::kShareTextSize];
  const std::size_t length = quelbor::FormatSharePercent(figures.percentnum, text);
  if (length != std::strlen(text)) Fail(in, "the share's length is not its text's");
  if (!std::isfinite(figures.percentnum)) {
    if (length != 0) Fail(in, "a share that is no number has a text");
    return;
  }
  // Within half a hundredth, and a few units of the share's own last place
  // for the scaling by 100 of the reference.
  const double shown = std::strtod(text, nullptr);
  const double scaled = figures.percentnum * 100;
  if (std::isfinite(scaled) && !(std::fabs(shown - scaled) <= 0.005 + std::fabs(scaled) * 0x1p-50)) {
    Fail(in, std::string("the share reads ") + text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LoanInputs in = ReadLoan(data, size);
  // The principal and the rate as a field holds them, read as a run reads them.
  char principal[32];
  char interest[32];
  FormatSignificant(in.principlenum, 9, principal);
  FormatSignificant(in.interestnum, 9, interest);
  in.principlenum = quelbor::ParseCounted(principal);
  in.interestnum = quelbor::ParseCounted(interest);
  const quelbor::ExactLoan exact = quelbor::ExactLoanOf(principal, interest);
  CheckShare(in);
  const quelbor::LoanFigures figures = quelbor::ComputeFigures(in);
  std::vector<ScheduleRow> rows;
  const quelbor::ScheduleTotals totals = quelbor::BuildSchedule(in, figures, exact, 0, &rows);
  const quelbor::ScheduleTotals alone = quelbor::BuildSchedule(in, figures, exact, 0, nullptr);
  if (alone.outcome != totals.outcome || alone.totalPaidCents != totals.totalPaidCents ||
      alone.totalInterestCents != totals.totalInterestCents) {
    Fail(in, "the totals differ without the rows");
  }
  if (totals.outcome != quelbor::ScheduleOutcome::kListed) {
    if (!rows.empty() || totals.paymentCount != 0) Fail(in, "a refused schedule has rows");
    return 0;
  }
  if (rows.size() != static_cast<std::size_t>(totals.paymentCount) || rows.empty() ||
      totals.paymentCount > quelbor::kMaxSchedulePayments || totals.paymentCount != in.termnum * 12) {
    Fail(in, "the rows are not one per payment");
  }
  const double paymentrnd = figures.paymentrnd;
  std::int64_t start = 0;
  if (!quelbor::CentsOfDecimal(exact.principal, start)) Fail(in, "a listed principal has no cents");
  std::int64_t balance = start, paid = 0, interestSum = 0;
  for (const ScheduleRow& row : rows) {
    if (row.number < totals.paymentCount && static_cast<double>(row.paymentCents) / 100 != paymentrnd) {
      Fail(in, "row " + std::to_string(row.number) + " does not pay the payment");
    }
    if (row.principalCents != row.paymentCents - row.interestCents) Fail(in, "a row's parts do not add up");
    balance -= row.principalCents;
    if (row.balanceCents != balance) Fail(in, "a row's balance is not the one before less the principal repaid");
    paid += row.paymentCents;
    interestSum += row.interestCents;
  }
  if (balance != 0) Fail(in, "the balance does not end at 0");
  if (paid != totals.totalPaidCents || interestSum != totals.totalInterestCents || paid - interestSum != start) {
    Fail(in, "the totals are not the rows' sums");
  }
  return 0;
}

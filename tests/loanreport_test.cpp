// The loan report: the share of income as a percentage, each part as the
// unit that computes it gives it, and a schedule row's texts.
#include "loanreport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "maxprinciple.h"

namespace {

using quelbor::LoanInputs;
using quelbor::LoanReport;
using quelbor::ScheduleOutcome;

std::string Share(double percentnum) {
  char text[quelbor::kShareTextSize];
  const std::size_t length = quelbor::FormatSharePercent(percentnum, text);
  EXPECT_EQ(length, std::string(text).size());
  return text;
}

TEST(FormatSharePercent, RoundsTheExactValueToHundredthsOfAPerCent) {
  const struct {
    double percentnum;
    const char* text;
  } cases[] = {
      {0.15092, "15.09"},
      {0.4621075, "46.21"},
      {0.08, "8.00"},
      {0.36, "36.00"},
      // Not affordable, yet it reads 36.00: the verdict takes the unrounded share.
      {0x1.70a3d70a3d70bp-2, "36.00"},
      {0.3600499, "36.00"},
      {0.36005001, "36.01"},
      {1.5, "150.00"},
      {123.456, "12345.60"},
      {0, "0.00"},
      {-0.0, "0.00"},
      {-0.0000001, "0.00"},  // rounds to zero: no sign
      {-0.05, "-5.00"},
      {-0.00012, "-0.01"},
      {1e-300, "0.00"},
      // 0.00005 is a little above its decimal as a double, so it rounds up.
      {0.00005, "0.01"},
      {0x1p-15, "0.00"},  // 0.000030517578125 -> 0.0031 per cent
      {1e20, "10000000000000000000000.00"},
      {std::numeric_limits<double>::infinity(), ""},
      {std::nan(""), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Share(c.percentnum), c.text);
  }
  EXPECT_EQ(Share(std::numeric_limits<double>::max()).size(), 309u + 2 + 3);
}

// Against the C library at 2 decimals of the share times 100, which is
// exact in long double for shares of modest size; a text read back is never
// more than half a hundredth away.
TEST(FormatSharePercent, MatchesPrintfOfTheScaledShare) {
  std::mt19937_64 random(36);
  std::uniform_real_distribution<double> share(-2.0, 20.0);
  for (int i = 0; i < 20000; ++i) {
    const double percentnum = share(random);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2Lf", static_cast<long double>(percentnum) * 100);
    if (std::string(expected) == "-0.00") std::snprintf(expected, sizeof expected, "0.00");
    ASSERT_EQ(Share(percentnum), expected) << std::hexfloat << percentnum;
  }
}

LoanInputs Loan(double visa, double principal, double interest, double term, double income) {
  LoanInputs in{};
  in.visanum = visa;
  in.principlenum = principal;
  in.interestnum = interest;
  in.termnum = term;
  in.incomenum = income;
  return in;
}

std::string CentsText(std::int64_t cents) {
  char text[quelbor::kSignedCentsTextSize];
  quelbor::FormatSignedCents(cents, text);
  return text;
}

// Each part is what its unit gives, and only what is asked for is there;
// a loan with no verdict has no share, totals or schedule.
TEST(ReportLoan, EachPartIsItsUnitsFigureAsText) {
  const LoanInputs loans[] = {
      Loan(50, 10000, 8, 5, 3000),       // listed
      Loan(0, 10000, 8, 0.7, 3000),      // no whole number of payments
      Loan(0, -5, 8, 1, 3000),           // a principal below 0
      Loan(0, 10000, 8, 0, 3000),        // no verdict
      Loan(1e9, 10000, 8, 5, 3000),      // nothing affordable
  };
  const unsigned kAll = quelbor::kReportShare | quelbor::kReportMaxPrinciple | quelbor::kReportTotals |
                        quelbor::kReportScheduleRows;
  for (const LoanInputs& in : loans) {
    SCOPED_TRACE(in.termnum);
    const quelbor::LoanFigures figures = quelbor::ComputeFigures(in);
    std::vector<quelbor::ScheduleRow> rows;
    const quelbor::ScheduleTotals totals = quelbor::BuildSchedule(in, &rows);
    const std::optional<std::uint64_t> cents = quelbor::FindMaxPrinciple(in);
    for (const unsigned parts : {0u, unsigned{quelbor::kReportShare}, unsigned{quelbor::kReportMaxPrinciple},
                                 unsigned{quelbor::kReportTotals}, kAll}) {
      SCOPED_TRACE(parts);
      LoanReport report;
      report.rows.assign(3, {});  // a report before it leaves no rows
      quelbor::ReportLoan(in, figures, parts, report);
      const bool verdict = figures.verdict != quelbor::Verdict::kNone;
      EXPECT_EQ(report.share, (parts & quelbor::kReportShare) && verdict ? Share(figures.percentnum) : "");
      char maxPrinciple[quelbor::kCentsTextSize] = "";
      if (cents) quelbor::FormatCents(*cents, maxPrinciple);
      EXPECT_STREQ(report.maxPrinciple, (parts & quelbor::kReportMaxPrinciple) ? maxPrinciple : "");
      const bool totalsAsked = (parts & (quelbor::kReportTotals | quelbor::kReportScheduleRows)) != 0;
      if (totalsAsked || !verdict) {
        EXPECT_EQ(report.schedule, totals.outcome);
      }
      const bool listed = totalsAsked && totals.outcome == ScheduleOutcome::kListed;
      EXPECT_EQ(report.totalPaid, listed ? CentsText(totals.totalPaidCents) : "");
      EXPECT_EQ(report.totalInterest, listed ? CentsText(totals.totalInterestCents) : "");
      EXPECT_EQ(report.rows.size(), (parts & quelbor::kReportScheduleRows) ? rows.size() : 0u);
      // The same without the figures given.
      LoanReport again;
      quelbor::ReportLoan(in, parts, again);
      EXPECT_STREQ(again.share, report.share);
      EXPECT_STREQ(again.maxPrinciple, report.maxPrinciple);
      EXPECT_STREQ(again.totalPaid, report.totalPaid);
      EXPECT_EQ(again.rows.size(), report.rows.size());
    }
  }
}

TEST(TotalsRefusal, SaysWhyAJudgedLoanHasNoTotals) {
  EXPECT_EQ(quelbor::TotalsRefusal(ScheduleOutcome::kListed), "");
  // The run has warned of a loan with no verdict already.
  EXPECT_EQ(quelbor::TotalsRefusal(ScheduleOutcome::kNoVerdict), "");
  EXPECT_EQ(quelbor::TotalsRefusal(ScheduleOutcome::kFractionalPayments),
            "No totals paid: the term does not make a whole number of monthly payments");
}

TEST(TextsOfRow, AreTheNumberAndTheSignedCents) {
  const struct {
    quelbor::ScheduleRow row;
    const char* texts[quelbor::kScheduleColumns];
  } cases[] = {
      {{1, 20276, 6667, 13609, 986391}, {"1", "202.76", "66.67", "136.09", "9863.91"}},
      {{1200, 5, -3, 8, 0}, {"1200", "0.05", "-0.03", "0.08", "0.00"}},
      {{12, INT64_MAX, INT64_MIN, 0, -1}, {"12", "92233720368547758.07", "-92233720368547758.08", "0.00", "-0.01"}},
  };
  for (const auto& c : cases) {
    const quelbor::ScheduleRowTexts texts = quelbor::TextsOfRow(c.row);
    for (std::size_t i = 0; i < quelbor::kScheduleColumns; ++i) EXPECT_EQ(texts[i], c.texts[i]) << i;
  }
}

}  // namespace

// The loan report: the share of income as a percentage, each part as the
// unit that computes it gives it, and a schedule row's texts.
#include "loanreport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
      // Exact ties of a ten-thousandth, which go to even as printf's do.
      {0x1p-5, "3.12"},   // 0.03125
      {0x3p-5, "9.38"},   // 0.09375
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

// Against printf's "%.4f" of the share itself, its point moved two places,
// at every magnitude: from 2^40 up the digits are written by the report's
// own wide integers.
TEST(FormatSharePercent, MatchesPrintfAtEveryMagnitude) {
  const auto expected = [](double percentnum) {
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.4f", percentnum);
    std::string digits;
    for (const char* c = printed; *c != '\0'; ++c) {
      if (*c >= '0' && *c <= '9' && !(digits.empty() && *c == '0')) digits += *c;
    }
    digits.insert(0, digits.size() < 3 ? 3 - digits.size() : 0, '0');
    digits.insert(digits.size() - 2, ".");
    return (percentnum < 0 && digits != "0.00" ? "-" : "") + digits;
  };
  std::mt19937_64 random(40);
  std::vector<double> shares = {0x1p40, -0x1p40, 0x1.fffffffffffffp39, 0x1p52 + 0.5, 0x1p53, 0x1.0000000000001p40,
                                0x1.0000000000001p52, 1e300, std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max()};
  for (int i = 0; i < 20000; ++i) {
    // Every exponent from 2^-60 to the largest, every significand.
    const std::uint64_t bits = (random() & ((std::uint64_t{1} << 52) - 1)) |
                               (963 + random() % 1084) << 52 | (random() & 1) << 63;
    double percentnum;
    std::memcpy(&percentnum, &bits, sizeof percentnum);
    shares.push_back(percentnum);
  }
  for (const double percentnum : shares) {
    ASSERT_EQ(Share(percentnum), expected(percentnum)) << std::hexfloat << percentnum;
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
                        quelbor::kReportScheduleRows | quelbor::kReportHeadroom;
  for (const LoanInputs& in : loans) {
    SCOPED_TRACE(in.termnum);
    const quelbor::LoanFigures figures = quelbor::ComputeFigures(in);
    const quelbor::LoanTerms terms = quelbor::TermsOf(in.interestnum, in.termnum);
    char principal[32];
    std::snprintf(principal, sizeof principal, "%.9g", in.principlenum);
    quelbor::ReportRequest request;
    request.exact = quelbor::ExactLoanOf(principal, "8");
    std::vector<quelbor::ScheduleRow> rows;
    const quelbor::ScheduleTotals totals = quelbor::BuildSchedule(in, figures, request.exact, 0, &rows);
    const std::optional<std::int64_t> headroom = quelbor::FindHeadroom(in, figures, terms);
    const std::optional<std::uint64_t> cents = quelbor::FindMaxPrinciple(in);
    for (const unsigned parts : {0u, unsigned{quelbor::kReportShare}, unsigned{quelbor::kReportMaxPrinciple},
                                 unsigned{quelbor::kReportTotals}, kAll}) {
      SCOPED_TRACE(parts);
      LoanReport report;
      report.rows.assign(3, {});  // a report before it leaves no rows
      request.parts = parts;
      quelbor::ReportLoan(in, figures, terms, request, report);
      const bool verdict = figures.verdict != quelbor::Verdict::kNone;
      EXPECT_EQ(report.share, (parts & quelbor::kReportShare) && verdict ? Share(figures.percentnum) : "");
      char maxPrinciple[quelbor::kCentsTextSize] = "";
      if (cents) quelbor::FormatCents(*cents, maxPrinciple);
      EXPECT_STREQ(report.maxPrinciple, (parts & quelbor::kReportMaxPrinciple) ? maxPrinciple : "");
      EXPECT_EQ(report.headroom, (parts & quelbor::kReportHeadroom) && headroom ? CentsText(*headroom) : "");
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
      quelbor::ReportLoan(in, request, again);
      EXPECT_STREQ(again.share, report.share);
      EXPECT_STREQ(again.maxPrinciple, report.maxPrinciple);
      EXPECT_STREQ(again.totalPaid, report.totalPaid);
      EXPECT_EQ(again.rows.size(), report.rows.size());
    }
  }
}

// The headroom as the largest principal is checked: the debts' total plus
// it is affordable and 0.01 more is not, judged by ComputeFigures with the
// debts as one of that total, on generated loans affordable or not.
TEST(FindHeadroom, IsTheLastAffordableCentOfDebts) {
  // The README's worked example: 0.36 * 3000 - 250 - 202.76.
  {
    LoanInputs in = Loan(50, 10000, 8, 5, 3000);
    in.carnum = 200;
    LoanReport report;
    quelbor::ReportRequest request;
    request.parts = quelbor::kReportHeadroom;
    quelbor::ReportLoan(in, request, report);
    EXPECT_STREQ(report.headroom, "627.24");
  }
  std::mt19937_64 random(627);
  std::uniform_int_distribution<int> cents(0, 99);
  std::uniform_int_distribution<int> amount(0, 5000);
  std::uniform_int_distribution<int> principal(0, 400000);
  const double terms[] = {1, 5, 15, 30};
  int negative = 0;
  for (int i = 0; i < 3000; ++i) {
    LoanInputs in = Loan(amount(random) + cents(random) / 100.0, principal(random) + cents(random) / 100.0,
                         amount(random) / 200.0, terms[i % 4], 500 + amount(random) + cents(random) / 100.0);
    in.carnum = amount(random) / 10.0;
    const quelbor::LoanTerms loanTerms = quelbor::TermsOf(in.interestnum, in.termnum);
    const quelbor::LoanFigures figures = quelbor::ComputeFigures(in, loanTerms);
    const std::optional<std::int64_t> headroom = quelbor::FindHeadroom(in, figures, loanTerms);
    ASSERT_TRUE(headroom.has_value());
    negative += *headroom < 0;
    EXPECT_EQ(*headroom >= 0, figures.verdict == quelbor::Verdict::kWithinShare);
    const auto verdictWith = [&in](std::int64_t more) {
      LoanInputs one = Loan(0, in.principlenum, in.interestnum, in.termnum, in.incomenum);
      const double totalnum = quelbor::ComputeFigures(in).totalnum;
      one.visanum = static_cast<double>(quelbor::Extended{totalnum} + static_cast<double>(more) / 100);
      return quelbor::ComputeFigures(one).verdict;
    };
    ASSERT_EQ(verdictWith(*headroom), quelbor::Verdict::kWithinShare) << *headroom;
    ASSERT_EQ(verdictWith(*headroom + 1), quelbor::Verdict::kAboveShare) << *headroom;
  }
  EXPECT_GT(negative, 100);
  // No verdict, no headroom.
  const LoanInputs none = Loan(0, 10000, 8, 0, 3000);
  EXPECT_FALSE(quelbor::FindHeadroom(none, quelbor::ComputeFigures(none), quelbor::TermsOf(8, 0)).has_value());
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

// The payment schedule against worked loans and an exact model of its
// interest.
#include "schedule.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "centstext.h"

namespace {

using quelbor::LoanInputs;
using quelbor::ScheduleOutcome;
using quelbor::ScheduleRow;
using quelbor::ScheduleTotals;

// A loan whose principal and rate are texts, as typed; the term and the
// income as values.
struct Loan {
  LoanInputs in;
  quelbor::ExactLoan exact;
  Loan(const std::string& principal, const std::string& interest, double term, double income = 1e9) : in{} {
    in.principlenum = quelbor::ParseCounted(principal);
    in.interestnum = quelbor::ParseCounted(interest);
    in.termnum = term;
    in.incomenum = income;
    exact = quelbor::ExactLoanOf(principal, interest);
  }
};

ScheduleTotals BuildSchedule(const Loan& loan, std::vector<ScheduleRow>* rows, std::int64_t extraCents = 0) {
  return quelbor::BuildSchedule(loan.in, quelbor::ComputeFigures(loan.in), loan.exact, extraCents, rows);
}

std::string Cents(std::int64_t cents) {
  char text[quelbor::kSignedCentsTextSize];
  quelbor::FormatSignedCents(cents, text);
  return text;
}

// The figures every row must agree with: each row but the last pays the
// payment, the parts add up, the balance falls by the principal repaid and
// ends at 0, and the totals are the sums of the rows.
void ExpectConsistent(const Loan& loan, const ScheduleTotals& totals, const std::vector<ScheduleRow>& rows) {
  const LoanInputs& in = loan.in;
  ASSERT_EQ(totals.outcome, ScheduleOutcome::kListed);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(totals.paymentCount));
  ASSERT_FALSE(rows.empty());
  const double paymentrnd = quelbor::ComputeFigures(in).paymentrnd;
  std::int64_t balance = 0;
  ASSERT_TRUE(quelbor::CentsOfDecimal(loan.exact.principal, balance));
  const std::int64_t start = balance;
  std::int64_t paid = 0, interest = 0, repaid = 0;
  for (const ScheduleRow& row : rows) {
    SCOPED_TRACE(row.number);
    if (row.number < totals.paymentCount) {
      EXPECT_EQ(static_cast<double>(row.paymentCents) / 100, paymentrnd);
    }
    EXPECT_EQ(row.principalCents, row.paymentCents - row.interestCents);
    balance -= row.principalCents;
    EXPECT_EQ(row.balanceCents, balance);
    paid += row.paymentCents;
    interest += row.interestCents;
    repaid += row.principalCents;
  }
  EXPECT_EQ(rows.back().balanceCents, 0);
  EXPECT_EQ(repaid, start);
  EXPECT_EQ(paid, totals.totalPaidCents);
  EXPECT_EQ(interest, totals.totalInterestCents);
  EXPECT_EQ(paid - interest, start);
}

struct Worked {
  const char* name;
  Loan in;
  int count;
  const char* payment;     // every row but the last
  const char* first;       // first row: interest / principal / balance
  const char* last;        // last row: payment / interest / principal
  const char* totalPaid;
  const char* totalInterest;
};

std::string Parts(std::int64_t a, std::int64_t b, std::int64_t c) {
  return Cents(a) + " / " + Cents(b) + " / " + Cents(c);
}

TEST(BuildSchedule, WorkedLoans) {
  const Worked cases[] = {
      // The rounded payment is 0.39 of a cent short each month, so the last
      // payment makes up for it and is the larger one.
      {"10000 at 8 % over 5 years", Loan("10000", "8", 5), 60, "202.76", "66.67 / 136.09 / 9863.91",
       "203.08 / 1.34 / 201.74", "12165.92", "2165.92"},
      {"no interest", Loan("1000", "0", 1), 12, "83.33", "0.00 / 83.33 / 916.67", "83.37 / 0.00 / 83.37", "1000.00",
       "0.00"},
      // A negative rate pays the borrower: the interest is below 0.
      {"-6 %", Loan("1200", "-6", 1), 12, "96.78", "-6.00 / 102.78 / 1097.22", "96.76 / -0.49 / 97.25", "1161.34",
       "-38.66"},
      {"one payment", Loan("500", "12", 1.0 / 12), 1, "505.00", "5.00 / 500.00 / 0.00", "505.00 / 5.00 / 500.00",
       "505.00", "5.00"},
      // The principal is rounded half up to cents first.
      {"half a cent of principal", Loan("0.125", "0", 0.25), 3, "0.04", "0.00 / 0.04 / 0.09", "0.05 / 0.00 / 0.05",
       "0.13", "0.00"},
      {"nothing borrowed", Loan("0", "8", 1), 12, "0.00", "0.00 / 0.00 / 0.00", "0.00 / 0.00 / 0.00", "0.00", "0.00"},
      // A payment rounded up overpays 0.02 a month for 100 years: the balance
      // goes below 0 before the end, and the last payment gives it back.
      {"100 years", Loan("10000", "8", 100), 1200, "66.69", "66.67 / 0.02 / 9999.98", "-4.61 / -0.03 / -4.58",
       "79956.70", "69956.70"},
  };
  for (const Worked& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScheduleRow> rows;
    const ScheduleTotals totals = BuildSchedule(c.in, &rows);
    ExpectConsistent(c.in, totals, rows);
    EXPECT_EQ(totals.paymentCount, c.count);
    EXPECT_EQ(Cents(rows.front().paymentCents), c.payment);
    EXPECT_EQ(Parts(rows.front().interestCents, rows.front().principalCents, rows.front().balanceCents), c.first);
    EXPECT_EQ(Parts(rows.back().paymentCents, rows.back().interestCents, rows.back().principalCents), c.last);
    EXPECT_EQ(Cents(totals.totalPaidCents), c.totalPaid);
    EXPECT_EQ(Cents(totals.totalInterestCents), c.totalInterest);
    // The totals alone come out the same without the rows.
    const ScheduleTotals alone = BuildSchedule(c.in, nullptr);
    EXPECT_EQ(alone.totalPaidCents, totals.totalPaidCents);
    EXPECT_EQ(alone.totalInterestCents, totals.totalInterestCents);
  }
}

TEST(BuildSchedule, RefusesWhatIsNoLoanToList) {
  const struct {
    const char* name;
    Loan in;
    ScheduleOutcome outcome;
  } cases[] = {
      {"term 0", Loan("10000", "8", 0), ScheduleOutcome::kNoVerdict},
      {"income 0", Loan("10000", "8", 5, 0), ScheduleOutcome::kNoVerdict},
      {"rate -1200 %", Loan("10000", "-1200", 5), ScheduleOutcome::kNoVerdict},
      {"negative principal", Loan("-10000", "8", 5), ScheduleOutcome::kNegativePrincipal},
      {"0.7 years is 8.4 payments", Loan("10000", "8", 0.7), ScheduleOutcome::kFractionalPayments},
      {"101 years", Loan("10000", "8", 101), ScheduleOutcome::kTooManyPayments},
      {"100 years and a month", Loan("10000", "8", 100 + 1.0 / 12), ScheduleOutcome::kTooManyPayments},
      {"principal beyond 2^53 cents", Loan("1e14", "8", 5, 1e300), ScheduleOutcome::kTooLarge},
      {"interest beyond 2^53 cents", Loan("1e9", "1e12", 1.0 / 12, 1e300), ScheduleOutcome::kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScheduleRow> rows(3);
    const ScheduleTotals totals = BuildSchedule(c.in, &rows);
    EXPECT_EQ(totals.outcome, c.outcome);
    EXPECT_EQ(totals.paymentCount, 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_STRNE(quelbor::ScheduleRefusal(c.outcome), "");
  }
  // A loan not affordable is still a loan, and lists.
  EXPECT_EQ(BuildSchedule(Loan("200000", "7.5", 30, 1000), nullptr).outcome, ScheduleOutcome::kListed);
  EXPECT_EQ(BuildSchedule(Loan("10000", "8", 100), nullptr).paymentCount, quelbor::kMaxSchedulePayments);
}

// The model: a month's interest on `balance` cents at a yearly rate of
// rateNumerator / rateDenominator per cent is balance * rate / 1200, exactly,
// rounded half up on its magnitude (a tie goes away from zero).
std::int64_t ModelInterest(std::int64_t balance, std::int64_t rateNumerator, std::int64_t rateDenominator) {
  __int128 numerator = static_cast<__int128>(balance) * rateNumerator;
  const __int128 denominator = static_cast<__int128>(rateDenominator) * 1200;
  const bool negative = numerator < 0;
  if (negative) numerator = -numerator;
  const auto magnitude = static_cast<std::int64_t>((2 * numerator + denominator) / (2 * denominator));
  return negative ? -magnitude : magnitude;
}

// The model's schedule: the payment `regular` (plus `extra`) until the
// count's last, or with an extra the first that pays what is left.
std::vector<ScheduleRow> ModelRows(std::int64_t principal, std::int64_t rateNumerator, std::int64_t rateDenominator,
                                   std::int64_t regular, int count, std::int64_t extra) {
  std::vector<ScheduleRow> rows;
  std::int64_t balance = principal;
  for (int number = 1; number <= count; ++number) {
    const std::int64_t interest = ModelInterest(balance, rateNumerator, rateDenominator);
    std::int64_t payment = regular + extra;
    const bool last = number == count || (extra > 0 && balance + interest <= payment);
    if (last) payment = balance + interest;
    balance -= payment - interest;
    rows.push_back({number, payment, interest, payment - interest, balance});
    if (last) break;
  }
  return rows;
}

// Schedules against the model, row by row: ties of half a cent (which a
// binary monthly rate rounded either way), a balloon, a refund, extra
// payments and the years' sums.
TEST(BuildSchedule, MatchesTheExactModel) {
  const struct {
    const char* name;
    const char* principal;
    const char* interest;
    std::int64_t rateNumerator, rateDenominator;
    double term;
    std::int64_t extraCents;
    const char* firstInterest;
    quelbor::ScheduleOddity oddity;
  } cases[] = {
      // 1003 * 6 % / 12 = 5.015 exactly: a tie, which goes up.
      {"tie at 6 %", "1003", "6", 6, 1, 1, 0, "5.02", quelbor::ScheduleOddity::kNone},
      {"tie at 10.2 %", "261490", "10.2", 102, 10, 10, 0, "2222.67", quelbor::ScheduleOddity::kNone},
      {"tie below 0", "1003", "-6", -6, 1, 1, 0, "-5.02", quelbor::ScheduleOddity::kNone},
      {"the principal's half cent", "1003.005", "6", 6, 1, 1, 0, "5.02", quelbor::ScheduleOddity::kNone},
      {"three decimals", "250000", "7.125", 7125, 1000, 30, 0, "1484.38", quelbor::ScheduleOddity::kNone},
      {"100 years, each tie", "1000000", "6.5", 65, 10, 100, 0, "5416.67", quelbor::ScheduleOddity::kNone},
      // 10.00 a month is the interest alone: the principal is left to the end.
      {"balloon", "1000", "12", 12, 1, 100, 0, "10.00", quelbor::ScheduleOddity::kBalloon},
      {"refund", "10000", "8", 8, 1, 100, 0, "66.67", quelbor::ScheduleOddity::kRefund},
      {"extra payment", "10000", "8", 8, 1, 5, 10000, "66.67", quelbor::ScheduleOddity::kNone},
      {"extra beyond the balance", "1000", "5", 5, 1, 5, 200000, "4.17", quelbor::ScheduleOddity::kNone},
      {"extra at 0 %", "1200", "0", 0, 1, 1, 5000, "0.00", quelbor::ScheduleOddity::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Loan loan(c.principal, c.interest, c.term);
    std::vector<ScheduleRow> rows;
    const ScheduleTotals totals = BuildSchedule(loan, &rows, c.extraCents);
    ASSERT_EQ(totals.outcome, ScheduleOutcome::kListed);
    std::int64_t principal = 0;
    ASSERT_TRUE(quelbor::CentsOfDecimal(loan.exact.principal, principal));
    const std::int64_t regular = static_cast<std::int64_t>(quelbor::HalfUpCents(quelbor::ComputeFigures(loan.in).paymentrnd));
    const std::vector<ScheduleRow> model =
        ModelRows(principal, c.rateNumerator, c.rateDenominator, regular, static_cast<int>(c.term * 12), c.extraCents);
    ASSERT_EQ(rows.size(), model.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i].number);
      EXPECT_EQ(rows[i].paymentCents, model[i].paymentCents);
      EXPECT_EQ(rows[i].interestCents, model[i].interestCents);
      EXPECT_EQ(rows[i].balanceCents, model[i].balanceCents);
    }
    EXPECT_EQ(rows.back().balanceCents, 0);
    EXPECT_EQ(Cents(rows.front().interestCents), c.firstInterest);
    EXPECT_EQ(quelbor::OddityOf(totals), c.oddity);
    // The totals come out the same without the rows.
    const ScheduleTotals alone = BuildSchedule(loan, nullptr, c.extraCents);
    EXPECT_EQ(alone.totalPaidCents, totals.totalPaidCents);
    EXPECT_EQ(alone.totalInterestCents, totals.totalInterestCents);
    EXPECT_EQ(alone.paymentCount, totals.paymentCount);
    // The years, calendar and of the loan, add up to the months.
    for (const int first : {quelbor::kNoMonth, quelbor::MonthOfText("2027-02")}) {
      const std::vector<quelbor::YearRow> years = quelbor::YearsOf(rows, first);
      std::int64_t paid = 0, interest = 0, repaid = 0;
      for (const quelbor::YearRow& year : years) {
        paid += year.paidCents;
        interest += year.interestCents;
        repaid += year.principalCents;
      }
      EXPECT_EQ(paid, totals.totalPaidCents);
      EXPECT_EQ(interest, totals.totalInterestCents);
      EXPECT_EQ(repaid, principal);
      EXPECT_EQ(years.back().balanceCents, 0);
      EXPECT_EQ(years.front().year, first == quelbor::kNoMonth ? 1 : 2027);
    }
  }
}

TEST(BuildSchedule, ExtraPaymentsEndSooner) {
  const Loan loan("10000", "8", 5);
  std::vector<ScheduleRow> rows;
  const ScheduleTotals plain = BuildSchedule(loan, nullptr);
  const ScheduleTotals extra = BuildSchedule(loan, &rows, 10000);
  EXPECT_EQ(plain.paymentCount, 60);
  EXPECT_LT(extra.paymentCount, 60);
  EXPECT_LT(extra.totalInterestCents, plain.totalInterestCents);
  EXPECT_EQ(extra.regularCents, 20276 + 10000);
  EXPECT_LE(extra.lastCents, extra.regularCents);
}

TEST(Months, TextsAndCounts) {
  EXPECT_EQ(quelbor::MonthOfText("2027-02"), 2027 * 12 + 1);
  for (const char* wrong : {"2027-2", "2027-13", "2027-00", "0000-01", "27-02", "2027/02", "2027-02 ", ""}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(quelbor::MonthOfText(wrong), quelbor::kNoMonth);
  }
  char text[quelbor::kMonthTextSize];
  // 60 payments from 2027-02: the last in 2032-01.
  quelbor::FormatMonth(quelbor::MonthOfText("2027-02") + 59, text);
  EXPECT_STREQ(text, "2032-01");
  quelbor::FormatMonth(quelbor::MonthOfText("9999-12") + 1, text);
  EXPECT_STREQ(text, "10000-01");
}

// Generated sound loans with rates of up to three decimals: every row
// agrees with the others and with the totals, and each month's interest is
// the model's, ties included.
TEST(BuildSchedule, GeneratedLoansMatchExactInterest) {
  std::mt19937_64 random(20);
  std::uniform_int_distribution<std::int64_t> principal(0, 100000000);
  std::uniform_int_distribution<std::int64_t> rate1000(-20000, 30000);
  std::uniform_int_distribution<int> months(1, quelbor::kMaxSchedulePayments);
  for (int i = 0; i < 400; ++i) {
    const std::int64_t cents = principal(random);
    const std::int64_t rate = rate1000(random);
    const int count = months(random);
    char principalText[32];
    char rateText[32];
    const std::int64_t rateMagnitude = rate < 0 ? -rate : rate;
    std::snprintf(principalText, sizeof principalText, "%" PRId64 ".%02" PRId64, cents / 100, cents % 100);
    std::snprintf(rateText, sizeof rateText, "%s%" PRId64 ".%03" PRId64, rate < 0 ? "-" : "", rateMagnitude / 1000,
                  rateMagnitude % 1000);
    const Loan in(principalText, rateText, count / 12.0, 1e12);
    SCOPED_TRACE(std::string(principalText) + " at " + rateText + " % over " + std::to_string(count) + " months");
    std::vector<ScheduleRow> rows;
    const ScheduleTotals totals = BuildSchedule(in, &rows);
    ExpectConsistent(in, totals, rows);
    ASSERT_EQ(totals.paymentCount, count);
    std::int64_t balance = cents;
    for (const ScheduleRow& row : rows) {
      ASSERT_EQ(row.interestCents, ModelInterest(balance, rate, 1000)) << "row " << row.number << ", balance " << balance;
      balance = row.balanceCents;
    }
  }
}

}  // namespace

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

using quelbor::BuildSchedule;
using quelbor::LoanInputs;
using quelbor::ScheduleOutcome;
using quelbor::ScheduleRow;
using quelbor::ScheduleTotals;

LoanInputs Loan(double principal, double interest, double term, double income = 1e9) {
  LoanInputs in{};
  in.principlenum = principal;
  in.interestnum = interest;
  in.termnum = term;
  in.incomenum = income;
  return in;
}

std::string Cents(std::int64_t cents) {
  char text[quelbor::kSignedCentsTextSize];
  quelbor::FormatSignedCents(cents, text);
  return text;
}

// The figures every row must agree with: each row but the last pays the
// payment, the parts add up, the balance falls by the principal repaid and
// ends at 0, and the totals are the sums of the rows.
void ExpectConsistent(const LoanInputs& in, const ScheduleTotals& totals, const std::vector<ScheduleRow>& rows) {
  ASSERT_EQ(totals.outcome, ScheduleOutcome::kListed);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(totals.paymentCount));
  ASSERT_FALSE(rows.empty());
  const double paymentrnd = quelbor::ComputeFigures(in).paymentrnd;
  std::int64_t balance = static_cast<std::int64_t>(quelbor::HalfUpCents(in.principlenum));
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
  LoanInputs in;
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
      {"10000 at 8 % over 5 years", Loan(10000, 8, 5), 60, "202.76", "66.67 / 136.09 / 9863.91",
       "203.08 / 1.34 / 201.74", "12165.92", "2165.92"},
      {"no interest", Loan(1000, 0, 1), 12, "83.33", "0.00 / 83.33 / 916.67", "83.37 / 0.00 / 83.37", "1000.00",
       "0.00"},
      // A negative rate pays the borrower: the interest is below 0.
      {"-6 %", Loan(1200, -6, 1), 12, "96.78", "-6.00 / 102.78 / 1097.22", "96.76 / -0.49 / 97.25", "1161.34",
       "-38.66"},
      {"one payment", Loan(500, 12, 1.0 / 12), 1, "505.00", "5.00 / 500.00 / 0.00", "505.00 / 5.00 / 500.00",
       "505.00", "5.00"},
      // The principal is rounded half up to cents first.
      {"half a cent of principal", Loan(0.125, 0, 0.25), 3, "0.04", "0.00 / 0.04 / 0.09", "0.05 / 0.00 / 0.05",
       "0.13", "0.00"},
      {"nothing borrowed", Loan(0, 8, 1), 12, "0.00", "0.00 / 0.00 / 0.00", "0.00 / 0.00 / 0.00", "0.00", "0.00"},
      // A payment rounded up overpays 0.02 a month for 100 years: the balance
      // goes below 0 before the end, and the last payment gives it back.
      {"100 years", Loan(10000, 8, 100), 1200, "66.69", "66.67 / 0.02 / 9999.98", "-9.14 / -0.06 / -9.08",
       "79952.17", "69952.17"},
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
    LoanInputs in;
    ScheduleOutcome outcome;
  } cases[] = {
      {"term 0", Loan(10000, 8, 0), ScheduleOutcome::kNoVerdict},
      {"income 0", Loan(10000, 8, 5, 0), ScheduleOutcome::kNoVerdict},
      {"rate -1200 %", Loan(10000, -1200, 5), ScheduleOutcome::kNoVerdict},
      {"negative principal", Loan(-10000, 8, 5), ScheduleOutcome::kNegativePrincipal},
      {"0.7 years is 8.4 payments", Loan(10000, 8, 0.7), ScheduleOutcome::kFractionalPayments},
      {"101 years", Loan(10000, 8, 101), ScheduleOutcome::kTooManyPayments},
      {"100 years and a month", Loan(10000, 8, 100 + 1.0 / 12), ScheduleOutcome::kTooManyPayments},
      {"principal beyond 2^53 cents", Loan(1e14, 8, 5, 1e300), ScheduleOutcome::kTooLarge},
      {"interest beyond 2^53 cents", Loan(1e9, 1e12, 1.0 / 12, 1e300), ScheduleOutcome::kTooLarge},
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
  EXPECT_EQ(BuildSchedule(Loan(200000, 7.5, 30, 1000), nullptr).outcome, ScheduleOutcome::kListed);
  EXPECT_EQ(BuildSchedule(Loan(10000, 8, 100), nullptr).paymentCount, quelbor::kMaxSchedulePayments);
}

// The exact interest of a month on `balance` cents at a yearly rate of
// rate64 / 64 per cent, rounded half up on its magnitude: balance * rate64 /
// (64 * 1200) cents. Sets `tie` when it lies exactly on a half cent,
// where the extended steps decide which way it goes.
std::int64_t ExactInterest(std::int64_t balance, std::int64_t rate64, bool& tie) {
  const __int128 denominator = 64 * 1200;
  __int128 numerator = static_cast<__int128>(balance) * rate64;
  const bool negative = numerator < 0;
  if (negative) numerator = -numerator;
  tie = (2 * numerator) % (2 * denominator) == denominator;
  const auto magnitude = static_cast<std::int64_t>((2 * numerator + denominator) / (2 * denominator));
  return negative ? -magnitude : magnitude;
}

// Generated sound loans: every row agrees with the others and with the
// totals, and each month's interest is the exact one but at exact ties.
// Principals up to a million keep the extended steps' error far below the
// distance from a half cent that a rate of k / 64 per cent allows.
TEST(BuildSchedule, GeneratedLoansMatchExactInterest) {
  std::mt19937_64 random(20);
  std::uniform_int_distribution<std::int64_t> principal(0, 100000000);
  std::uniform_int_distribution<std::int64_t> rate64(-64 * 20, 64 * 30);
  std::uniform_int_distribution<int> months(1, quelbor::kMaxSchedulePayments);
  int ties = 0;
  for (int i = 0; i < 400; ++i) {
    const std::int64_t cents = principal(random);
    const std::int64_t rate = rate64(random);
    const int count = months(random);
    const LoanInputs in = Loan(static_cast<double>(cents) / 100, static_cast<double>(rate) / 64, count / 12.0, 1e12);
    SCOPED_TRACE(std::to_string(cents) + " cents at " + std::to_string(rate) + "/64 % over " +
                 std::to_string(count) + " months");
    std::vector<ScheduleRow> rows;
    const ScheduleTotals totals = BuildSchedule(in, &rows);
    ExpectConsistent(in, totals, rows);
    ASSERT_EQ(totals.paymentCount, count);
    std::int64_t balance = cents;
    for (const ScheduleRow& row : rows) {
      bool tie = false;
      const std::int64_t exact = ExactInterest(balance, rate, tie);
      if (tie) {
        ++ties;
        EXPECT_LE(std::llabs(row.interestCents - exact), 1) << "row " << row.number;
      } else {
        ASSERT_EQ(row.interestCents, exact) << "row " << row.number << ", balance " << balance;
      }
      balance = row.balanceCents;
    }
  }
  RecordProperty("ties", ties);
}

}  // namespace

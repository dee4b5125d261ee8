// The largest affordable principal against a scan of every cent, and the
// text it is written as.
#include "maxprinciple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "centstext.h"
#include "decimaltext.h"

namespace {

using quelbor::FindMaxPrinciple;
using quelbor::kMaxPrincipleCents;
using quelbor::LoanInputs;
using quelbor::PrincipleOfCents;

LoanInputs Loan(double visa, double interest, double term, double income) {
  LoanInputs in{};
  in.visanum = visa;
  in.interestnum = interest;
  in.termnum = term;
  in.incomenum = income;
  in.principlenum = 12345;  // never read by the search
  return in;
}

bool Affordable(LoanInputs in, std::uint64_t cents) {
  in.principlenum = PrincipleOfCents(cents);
  return quelbor::ComputeFigures(in).verdict == quelbor::Verdict::kWithinShare;
}

std::string Text(std::optional<std::uint64_t> cents) {
  if (!cents) return "none";
  char text[quelbor::kCentsTextSize];
  quelbor::FormatCents(*cents, text);
  return text;
}

std::string Describe(const LoanInputs& in) {
  return "visa " + std::to_string(in.visanum) + " interest " + std::to_string(in.interestnum) + " term " +
         std::to_string(in.termnum) + " income " + std::to_string(in.incomenum);
}

double ShareAt(LoanInputs in, std::uint64_t cents) {
  in.principlenum = PrincipleOfCents(cents);
  return quelbor::ComputeFigures(in).percentnum;
}

// Every cent from 0 up: the last affordable one before the first that is
// not, after checking that none of the next 2000 is affordable again. Shares
// too far below zero to be a number come first and are passed over.
std::optional<std::uint64_t> ScanCents(const LoanInputs& in, std::uint64_t limit) {
  std::uint64_t cents = 0;
  while (cents <= limit && ShareAt(in, cents) == -HUGE_VAL) ++cents;
  const std::uint64_t first = cents;
  while (cents <= limit && Affordable(in, cents)) ++cents;
  EXPECT_LE(cents, limit) << "the scan found no end";
  for (std::uint64_t later = cents; later < cents + 2000; ++later) {
    EXPECT_FALSE(Affordable(in, later)) << "affordable again at " << later << " cents";
  }
  if (cents == first) return std::nullopt;
  return cents - 1;
}

TEST(FindMaxPrinciple, MatchesAScanOfEveryCent) {
  // Small incomes keep the answers within a few hundred thousand cents.
  std::vector<LoanInputs> loans = {
      Loan(0, 8, 5, 20),       Loan(2, 7.5, 30, 10),     Loan(0, 0, 1, 30),    Loan(1, 0, 2.5, 25),
      Loan(0, -6, 5, 20),      Loan(0, -60, 1, 20),  Loan(0, 99999, 1, 40), Loan(3.6, 8, 5, 10),
      Loan(0, 1e-12, 2, 20),   Loan(0, 25, 0.05, 50),    Loan(0, 8, 0.01, 50), Loan(-5, 3, 1, 10),
      // Over so small an income the share of debts below zero is beyond a
      // double: there is a verdict only from some 9800 on.
      Loan(-1000, 0, 1, 1e-306), Loan(-1000, 8, 1, 1e-306),
  };
  std::mt19937 random(20240611);
  const auto pick = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (int i = 0; i < 24; ++i) {
    // Rates on whole and half per cents, zero and negative ones included.
    const double interest = std::round(pick(-40, 40)) / 2;
    loans.push_back(Loan(std::round(pick(0, 500)) / 100, interest, std::round(pick(1, 40)) / 8,
                         std::round(pick(5, 40))));
  }
  for (const LoanInputs& in : loans) {
    SCOPED_TRACE(Describe(in));
    EXPECT_EQ(Text(FindMaxPrinciple(in)), Text(ScanCents(in, 2000000)));
  }
}

TEST(FindMaxPrinciple, IsAffordableAndOneCentMoreIsNot) {
  struct Case {
    LoanInputs in;
    const char* text;
  };
  LoanInputs debts = Loan(50, 8, 5, 3000);
  debts.carnum = 200;
  LoanInputs second = Loan(100, 7.5, 30, 4000);
  second.carnum = 350;
  // Debts so far below zero over an income so small that at a principal of
  // 0 the share is beyond a double: no verdict there, yet from some point
  // on there is one.
  LoanInputs belowZero = Loan(-0x1.c9e89cp+25, 0x1.0624dd2f1a9fcp-10, std::numeric_limits<double>::max(),
                              0x1.124e63593f5e1p-1000);
  belowZero.othernum = 9;
  belowZero.storecr1num = -12001;
  belowZero.storecr2num = 100;
  belowZero.studentnum = 0x1.56e1fc2f8f359p-997;
  const Case cases[] = {
      {debts, "40934.54"},
      {second, "141588.16"},
      {Loan(0, 0, 5, 3000), "64800.29"},      // 0 %: the payment is principal / 60
      {Loan(0, -6, 5, 3000), "75789.34"},     // a shrinking loan costs less a month
      {Loan(359.99, 8, 5, 1000), "0.73"},     // a cent of budget: payments below half a cent
      {Loan(0, 8, 30, 1e9), "49062057888.90"},  // longer than the nine characters the dialog takes
      {Loan(-1e9, 8, 5, 1e-300), "49318433335.87"},  // a verdict only from some 40 billion on
      {belowZero, "72037070405999.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.in));
    const std::optional<std::uint64_t> cents = FindMaxPrinciple(c.in);
    ASSERT_TRUE(cents.has_value());
    EXPECT_EQ(Text(cents), c.text);
    EXPECT_TRUE(Affordable(c.in, *cents));
    EXPECT_FALSE(Affordable(c.in, *cents + 1));
  }
}

TEST(FindMaxPrinciple, NoneWhenNotEvenNothingIsAffordable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const LoanInputs cases[] = {
      Loan(360.01, 8, 5, 1000),  // the debts alone are above 36 per cent
      Loan(2000, 0, 5, 3000),
      Loan(0, 8, 0, 3000),       // no payments
      Loan(0, 8, -5, 3000),      // a negative number of payments
      Loan(0, 0, -5, 3000),
      Loan(0, -1200, 5, 3000),   // base 0
      Loan(0, -2400, 1, 3000),   // a negative base
      Loan(0, -600, 1000, 3000), // the growth underflows to 0
      Loan(0, 8, 5, 0),          // no income
      Loan(0, 8, 5, -3000),
      Loan(0, 8, 5, nan),
      Loan(nan, 8, 5, 3000),
      Loan(0, nan, 5, 3000),
      Loan(0, 8, nan, 3000),
      Loan(-1e9, 8, -5, 1e-300),  // no payments, and a share beyond a double
  };
  for (const LoanInputs& in : cases) {
    SCOPED_TRACE(Describe(in));
    EXPECT_EQ(Text(FindMaxPrinciple(in)), "none");
  }
  // A share of exactly 36 per cent leaves room only for payments that round
  // to nothing.
  EXPECT_EQ(Text(FindMaxPrinciple(Loan(360, 8, 5, 1000))), "0.24");
}

TEST(FindMaxPrinciple, StopsAtTheLastExactCentWhenEveryPrincipalIsAffordable) {
  const double infinity = std::numeric_limits<double>::infinity();
  const LoanInputs cases[] = {
      Loan(0, 0, 1e308, 3000),   // infinitely many payments of nothing
      Loan(0, 8, 5, 1e300),      // an income no payment reaches
      Loan(0, 8, 5, infinity),
  };
  for (const LoanInputs& in : cases) {
    SCOPED_TRACE(Describe(in));
    EXPECT_EQ(FindMaxPrinciple(in), kMaxPrincipleCents);
  }
  EXPECT_EQ(Text(kMaxPrincipleCents), "90071992547409.92");
}

// The principal judged is the double nearest the text, and typing the text
// gives that very double: two decimals never land where ParseDecimal's
// extended step rounds differently.
TEST(PrincipleOfCents, IsTheNearestDoubleAndWhatTheTextParsesTo) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 400000; ++i) {
    const std::uint64_t cents = i < 200000 ? static_cast<std::uint64_t>(i) : random() % (kMaxPrincipleCents + 1);
    char text[quelbor::kCentsTextSize];
    quelbor::FormatCents(cents, text);
    const double nearest = std::strtod(text, nullptr);
    ASSERT_EQ(PrincipleOfCents(cents), nearest) << text;
    ASSERT_EQ(ParseDecimal(text), nearest) << text;
  }
}

}  // namespace

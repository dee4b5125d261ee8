// The Calculate run over a recording fake of the three field operations.
#include "calculation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "doublebits.h"
#include "extended.h"
#include "growthfactor.h"

namespace {

using quelbor::Field;

// Records every read, write and warning in the order the run makes them.
class FakeFields : public quelbor::FieldOperations {
 public:
  std::array<std::string, quelbor::kFieldCount> text;
  std::vector<std::string> events;
  std::vector<std::string> warnings;

  std::string& operator[](Field f) { return text[static_cast<size_t>(f)]; }

  void Read(Field field, char* buffer, int count) override {
    events.push_back("read " + std::to_string(static_cast<int>(field)));
    const std::string& t = text[static_cast<size_t>(field)];
    const size_t n = std::min(t.size(), static_cast<size_t>(count - 1));
    std::memcpy(buffer, t.data(), n);
    buffer[n] = '\0';
  }
  void Write(Field field, const char* value) override {
    events.push_back("write " + std::to_string(static_cast<int>(field)));
    text[static_cast<size_t>(field)] = value;
  }
  void Warn(const char* message) override {
    events.push_back(std::string("warn ") + message);
    warnings.push_back(message);
  }
};

struct Inputs {
  const char* visa;
  const char* car;
  const char* principle;
  const char* interest;
  const char* term;
  const char* income;
};

FakeFields RunWith(const Inputs& in) {
  FakeFields f;
  f[Field::Visa] = in.visa;
  f[Field::Car] = in.car;
  f[Field::Principle] = in.principle;
  f[Field::Interest] = in.interest;
  f[Field::Term] = in.term;
  f[Field::Income] = in.income;
  quelbor::Calculate(f);
  return f;
}

const char kIncomeBlank[] = "Income has been set to 1, because you have left it blank!";
const char kInterestBlank[] = "Interest has been set to 1, because you have left it blank!";
const char kPrincipleBlank[] = "Principle has been set to 1, because you have left it blank!";
const char kTermBlank[] = "Term has been set to 1, because you have left it blank!";

struct Case {
  Inputs in;
  const char* total;
  const char* payment;
  const char* verdict;
  std::vector<std::string> warnings;
};

TEST(Calculate, ComputesTotalPaymentAndVerdict) {
  const Case cases[] = {
      // The worked examples.
      {{"50", "200", "10000", "8", "5", "3000"}, "250", "202.76", quelbor::kAffordable, {}},
      {{"100", "350", "200000", "7.5", "30", "4000"}, "450", "1398.43", quelbor::kNotAffordable, {}},
      {{"", "", "", "", "", ""}, "0", "0.08", quelbor::kAffordable,
       {kIncomeBlank, kInterestBlank, kPrincipleBlank, kTermBlank}},
      // A share of exactly 0.36 is affordable; a cent more is not.
      {{"360", "", "0", "8", "5", "1000"}, "360", "0", quelbor::kAffordable, {}},
      {{"360.01", "", "0", "8", "5", "1000"}, "360.01", "0", quelbor::kNotAffordable, {}},
      // A negative principal is shown as the payment's magnitude.
      {{"", "", "-10000", "8", "5", "3000"}, "0", "202.76", quelbor::kAffordable, {}},
      // A text without a leading number is not blank: no warning, value 0.
      {{"", "", "10000", "8", "5", "   "}, "0", "202.76", "", {quelbor::kCannotJudge}},
      // An exponent form result is written whole, longer than the 9 read.
      {{"12345678", "", "0", "8", "5", "100000000"}, "1.234568e+07", "0", quelbor::kAffordable, {}},
      // Unusual but sound loans keep their verdict: a negative rate above
      // -1200 (a shrinking loan), no principal at all, and a growth factor
      // that overflows, which leaves the payment rate x principal.
      {{"", "", "10000", "-6", "5", "3000"}, "0", "142.5", quelbor::kAffordable, {}},
      {{"100", "", "0", "8", "5", "3000"}, "100", "0", quelbor::kAffordable, {}},
      {{"", "", "1000", "99999", "999", "100000"}, "0", "83332.5", quelbor::kNotAffordable, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in.visa) + "/" + c.in.principle + "/" + c.in.interest + "/" +
                 c.in.term + "/" + c.in.income);
    FakeFields f = RunWith(c.in);
    EXPECT_EQ(f[Field::Total], c.total);
    EXPECT_EQ(f[Field::Payment], c.payment);
    EXPECT_EQ(f[Field::Solution], c.verdict);
    EXPECT_EQ(f.warnings, c.warnings);
  }
}

TEST(Calculate, ReadsInFixedOrderAndWarnsBeforeTheNextRead) {
  FakeFields f;
  quelbor::Calculate(f);
  const auto read = [](Field x) { return "read " + std::to_string(static_cast<int>(x)); };
  const auto write = [](Field x) { return "write " + std::to_string(static_cast<int>(x)); };
  const std::vector<std::string> expected = {
      read(Field::Child),      read(Field::Car),
      read(Field::Income),     std::string("warn ") + kIncomeBlank,
      read(Field::Interest),   std::string("warn ") + kInterestBlank,
      read(Field::Mastercard), read(Field::Other),
      read(Field::Principle),  std::string("warn ") + kPrincipleBlank,
      read(Field::StoreCr1),   read(Field::StoreCr2),
      read(Field::StoreCr3),   read(Field::Student),
      read(Field::Term),       std::string("warn ") + kTermBlank,
      read(Field::Visa),       write(Field::Total),
      write(Field::Payment),   write(Field::Solution),
  };
  EXPECT_EQ(f.events, expected);
  // The defaults are for the run only: the blank inputs stay blank.
  EXPECT_EQ(f[Field::Income], "");
  EXPECT_EQ(f[Field::Term], "");
}

TEST(Calculate, CountsOnlyTheFirstNineCharacters) {
  struct Cut { const char* typed; const char* read; } rows[] = {
      {"1234567890", "123456789"},
      {"12345.6789", "12345.678"},
  };
  for (const Cut& r : rows) {
    SCOPED_TRACE(r.typed);
    FakeFields typed = RunWith({r.typed, "", r.typed, "8", "5", "9999999"});
    FakeFields read = RunWith({r.read, "", r.read, "8", "5", "9999999"});
    EXPECT_EQ(typed[Field::Total], read[Field::Total]);
    EXPECT_EQ(typed[Field::Payment], read[Field::Payment]);
  }
}

TEST(Calculate, FilledLoanAndIncomeRaiseNoWarning) {
  FakeFields f = RunWith({"", "", "1", "1", "1", "1"});
  EXPECT_TRUE(f.warnings.empty());
  EXPECT_EQ(f[Field::Total], "0");
}

TEST(Calculate, SumsAllNineDebts) {
  FakeFields f;
  const Field debts[] = {Field::Visa, Field::Mastercard, Field::Car, Field::StoreCr1, Field::StoreCr2,
                         Field::StoreCr3, Field::Student, Field::Child, Field::Other};
  int amount = 1;
  for (Field d : debts) {
    f[d] = std::to_string(amount);
    amount *= 2;
  }
  f[Field::Child] = "-0.5";  // a negative debt lowers the total
  f[Field::Principle] = "0";
  f[Field::Interest] = "8";
  f[Field::Term] = "5";
  f[Field::Income] = "100000";
  quelbor::Calculate(f);
  EXPECT_EQ(f[Field::Total], "382.5");  // 511 - 128 - 0.5
}

// Unrounded payments chosen through the principal at a rate whose growth
// factor is large enough that the payment is almost exactly rate x principal.
TEST(Calculate, RoundsHalfUpToCentsOnTheMagnitude) {
  // At a 0 per cent rate over 1 year the payment is principal / 12 exactly.
  struct Round { const char* principle; const char* payment; } rows[] = {
      {"1.5", "0.13"},     // 0.125 -> 0.13
      {"1.4988", "0.12"},  // 0.1249 -> 0.12
      {"-1.5", "0.13"},    // -0.125 -> 0.13
  };
  for (const Round& r : rows) {
    SCOPED_TRACE(r.principle);
    FakeFields f = RunWith({"", "", r.principle, "0", "1", "1000"});
    EXPECT_EQ(f[Field::Payment], r.payment);
  }
}

TEST(Calculate, ZeroInterestIsPrincipalOverPayments) {
  FakeFields f = RunWith({"", "", "10000", "0", "5", "3000"});
  EXPECT_EQ(f[Field::Payment], "166.67");
  EXPECT_EQ(f[Field::Solution], quelbor::kAffordable);
  EXPECT_TRUE(f.warnings.empty());
}

TEST(Calculate, GivesNoVerdictForFiguresThatDescribeNoLoan) {
  const Inputs rows[] = {
      {"", "", "10000", "8", "0", "3000"},         // term 0: no payments, the payment divides by 0
      {"", "", "10000", "8", "-5", "3000"},        // a negative number of payments
      {"", "", "10000", "0", "-5", "3000"},        // the same at no interest
      {"", "", "10000", "-1200", "5", "3000"},     // base 0: growth 0, 1 divided by 0
      {"", "", "10000", "-2400", "1", "3000"},     // a negative base, whole number of payments
      {"", "", "10000", "-600", "1000", "3000"},   // the growth underflows to 0
      {"", "", "10000", "-NAN", "5", "3000"},
      {"", "", "10000", "8", "+NAN", "3000"},
      {"", "", "0", "8", "5", "0"},                // nothing owed over no income: 0/0
      {"100", "", "10000", "8", "5", "0"},         // something owed over no income
      {"", "", "10000", "8", "5", "-3000"},        // a negative share
      {"", "", "10000", "8", "5", "-NAN"},
  };
  for (const Inputs& in : rows) {
    SCOPED_TRACE(std::string(in.interest) + "/" + in.term + "/" + in.income);
    FakeFields f;
    f[Field::Solution] = quelbor::kNotAffordable;  // an earlier verdict must go
    f[Field::Visa] = in.visa;
    f[Field::Principle] = in.principle;
    f[Field::Interest] = in.interest;
    f[Field::Term] = in.term;
    f[Field::Income] = in.income;
    quelbor::Calculate(f);
    EXPECT_EQ(f[Field::Solution], "");
    EXPECT_EQ(f.warnings, std::vector<std::string>{quelbor::kCannotJudge});
    // The verdict is emptied before the box opens, and the box is the last step.
    ASSERT_GE(f.events.size(), 2u);
    EXPECT_EQ(f.events[f.events.size() - 2], "write " + std::to_string(static_cast<int>(Field::Solution)));
    EXPECT_EQ(f.events.back(), std::string("warn ") + quelbor::kCannotJudge);
  }
}

TEST(ComputeFigures, MatchesTheRunOverTexts) {
  quelbor::LoanInputs in{};
  in.visanum = 50;
  in.carnum = 200;
  in.principlenum = 10000;
  in.interestnum = 8;
  in.termnum = 5;
  in.incomenum = 3000;
  const quelbor::LoanFigures figures = quelbor::ComputeFigures(in);
  EXPECT_EQ(figures.totalnum, 250);
  EXPECT_EQ(figures.paymentrnd, 202.76);
  EXPECT_EQ(figures.percentnum, (250 + 202.76) / 3000);
  EXPECT_EQ(figures.verdict, quelbor::Verdict::kWithinShare);
}

// The figures with every step in the extended type, as the arithmetic is
// written: ComputeFigures does some of the exact steps in double.
quelbor::LoanFigures LiteralFigures(const quelbor::LoanInputs& in) {
  using quelbor::Extended;
  const double totalnum = static_cast<double>(Extended{in.visanum} + in.mcnum + in.carnum + in.storecr1num +
                                              in.storecr2num + in.storecr3num + in.studentnum + in.childnum +
                                              in.othernum);
  const Extended monthlyRate = Extended{in.interestnum} / 100 / 12;
  const double base = static_cast<double>(1 + monthlyRate);
  const double exponent = static_cast<double>(Extended{in.termnum} * 12);
  double paymentnum;
  if (base == 1.0 && exponent != 0.0) {
    paymentnum = static_cast<double>(Extended{in.principlenum} / exponent);
  } else {
    double growth = quelbor::CorrectlyRoundedPow(base, exponent);
    if (growth != growth && base == base && exponent == exponent) growth = -std::numeric_limits<double>::quiet_NaN();
    paymentnum = static_cast<double>(monthlyRate * in.principlenum / (1 - 1 / Extended{growth}));
  }
  const double power = std::pow(10.0, 2.0);
  const double tempnum = static_cast<double>(Extended{std::fabs(paymentnum)} * power);
  const double paymentrnd =
      static_cast<double>(Extended{std::floor(static_cast<double>(tempnum + Extended{0.5}))} / power);
  const double totalmonthexp = static_cast<double>(Extended{totalnum} + paymentrnd);
  const double percentnum = static_cast<double>(Extended{totalmonthexp} / in.incomenum);
  return {totalnum, paymentrnd, percentnum, quelbor::Verdict::kNone};
}

using quelbor_test::Bits;

// Inputs across the whole range, with tiny payments (whose cents are below
// 2^-11), terms of every exponent, NaNs of both signs and no interest.
double DrawInput(std::mt19937_64& random) {
  static const double kSpecial[] = {0.0, -0.0, 1.0, 12.0, 1e-300, 5e-324, 1e300, 1.7e308,
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(),
                                    -std::numeric_limits<double>::quiet_NaN()};
  switch (random() % 4) {
    case 0: {
      return quelbor_test::FromBits(random());
    }
    case 1:
      return std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 160);
    case 2:
      return static_cast<double>(random() % 1000000) / 100;
    default:
      return kSpecial[random() % (sizeof kSpecial / sizeof kSpecial[0])];
  }
}

TEST(ComputeFigures, GivesTheBitsOfTheStepsAsWritten) {
  std::mt19937_64 random(20261224);
  for (int i = 0; i < 300000; ++i) {
    quelbor::LoanInputs in{};
    for (double* field : {&in.visanum, &in.carnum, &in.principlenum, &in.interestnum, &in.termnum, &in.incomenum}) {
      *field = DrawInput(random);
    }
    if (random() % 4 == 0) in.interestnum = random() % 2 == 0 ? 0.0 : -0.0;
    const quelbor::LoanFigures got = quelbor::ComputeFigures(in);
    const quelbor::LoanFigures want = LiteralFigures(in);
    ASSERT_EQ(Bits(got.totalnum), Bits(want.totalnum)) << i;
    ASSERT_EQ(Bits(got.paymentrnd), Bits(want.paymentrnd))
        << "principal " << in.principlenum << " interest " << in.interestnum << " term " << in.termnum;
    ASSERT_EQ(Bits(got.percentnum), Bits(want.percentnum)) << i;
  }
}

TEST(Calculate, RunningTwiceGivesTheSameResult) {
  FakeFields f;
  quelbor::Calculate(f);
  const auto first = f.text;
  const auto firstWarnings = f.warnings;
  f.warnings.clear();
  quelbor::Calculate(f);
  EXPECT_EQ(f.text, first);
  EXPECT_EQ(f.warnings, firstWarnings);
}

}  // namespace

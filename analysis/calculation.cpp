// The Calculate run: defaults for blank fields, the annuity payment rounded to
// cents, and the verdict against 36 per cent of income.
#include "calculation.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "decimaltext.h"
#include "extended.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

const char kAffordable[] = "You can afford this loan.";
const char kNotAffordable[] = "You can NOT afford this loan";
const char kCannotJudge[] =
    "This loan can not be judged from these figures. Check Principle, Interest, Term and Income!";

namespace {

constexpr int kFieldBuffer = 10;  // 9 characters and the terminating zero
const char defstr[kFieldBuffer] = {};

// A field's value: its text through ParseDecimal, or the default when blank.
// A blank loan or income field is reported before the next field is read.
double ReadField(FieldOperations& fields, Field field, double blankValue,
                 const char* blankWarning) {
  char buffer[kFieldBuffer] = {};
  fields.Read(field, buffer, kFieldBuffer);
  buffer[kFieldBuffer - 1] = '\0';  // whatever the source, only 9 characters count
  if (std::strcmp(buffer, defstr) != 0) return ParseDecimal(buffer);
  if (blankWarning != nullptr) fields.Warn(blankWarning);
  return blankValue;
}

double Debt(FieldOperations& fields, Field field) {
  return ReadField(fields, field, 0.0, nullptr);
}

// Where a double operation on two numbers has no result, x86-64 makes the
// negative quiet NaN and arm64 the positive one; the x86-64 bits are the
// result on every host. A NaN passed on from an operand is left as it is.
double WithX86DefaultNaN(double result, double x, double y) noexcept {
  if (result == result || x != x || y != y) return result;
  constexpr std::uint64_t kX86DefaultNaN = 0xfff8000000000000u;
  double nan;
  std::memcpy(&nan, &kX86DefaultNaN, sizeof nan);
  return nan;
}

}  // namespace

void Calculate(FieldOperations& fields) {
  // Reading order is part of the behaviour: it fixes the order of the warnings.
  const double childnum = Debt(fields, Field::Child);
  const double carnum = Debt(fields, Field::Car);
  const double incomenum = ReadField(fields, Field::Income, 1.0,
      "Income has been set to 1, because you have left it blank!");
  const double interestnum = ReadField(fields, Field::Interest, 1.0,
      "Interest has been set to 1, because you have left it blank!");
  const double mcnum = Debt(fields, Field::Mastercard);
  const double othernum = Debt(fields, Field::Other);
  const double principlenum = ReadField(fields, Field::Principle, 1.0,
      "Principle has been set to 1, because you have left it blank!");
  const double storecr1num = Debt(fields, Field::StoreCr1);
  const double storecr2num = Debt(fields, Field::StoreCr2);
  const double storecr3num = Debt(fields, Field::StoreCr3);
  const double studentnum = Debt(fields, Field::Student);
  const double termnum = ReadField(fields, Field::Term, 1.0,
      "Term has been set to 1, because you have left it blank!");
  const double visanum = Debt(fields, Field::Visa);

  // The running sum stays extended and is rounded once, when stored.
  const double totalnum = static_cast<double>(
      Extended{visanum} + mcnum + carnum + storecr1num + storecr2num + storecr3num +
      studentnum + childnum + othernum);

  const double base = static_cast<double>(1 + Extended{interestnum} / 100 / 12);
  const double exponent = static_cast<double>(Extended{termnum} * 12);
  double paymentnum;
  if (base == 1.0 && exponent != 0.0) {
    // No interest: the annuity formula would be 0/0, the plain share is exact.
    paymentnum = static_cast<double>(Extended{principlenum} / exponent);
  } else {
    const double growth = WithX86DefaultNaN(std::pow(base, exponent), base, exponent);
    const Extended denominator = 1 - 1 / Extended{growth};
    const Extended numerator = Extended{interestnum} / 100 / 12 * principlenum;
    paymentnum = static_cast<double>(numerator / denominator);
  }

  // Half-up on the magnitude: the sign of the payment is dropped here.
  const double power = std::pow(10.0, 2.0);
  const double tempnum = static_cast<double>(Extended{std::fabs(paymentnum)} * power);
  const double paymentrnd =
      static_cast<double>(Extended{std::floor(static_cast<double>(tempnum + Extended{0.5}))} / power);

  char totaltxt[16];
  char paymenttxt[16];
  FormatSignificant(totalnum, 7, totaltxt);
  FormatSignificant(paymentrnd, 7, paymenttxt);
  fields.Write(Field::Total, totaltxt);
  fields.Write(Field::Payment, paymenttxt);

  const double totalmonthexp = static_cast<double>(Extended{totalnum} + paymentrnd);
  const double percentnum = static_cast<double>(Extended{totalmonthexp} / incomenum);
  if (!std::isfinite(percentnum) || !(incomenum > 0)) {
    // A share that is not a number, or one of a non-positive income, says
    // nothing about affordability; an old verdict must not stay on screen.
    fields.Warn(kCannotJudge);
    fields.Write(Field::Solution, "");
  } else if (percentnum > 0.36) {
    fields.Write(Field::Solution, kNotAffordable);
  } else {
    fields.Write(Field::Solution, kAffordable);
  }
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

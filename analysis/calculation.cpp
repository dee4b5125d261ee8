// The Calculate run: defaults for blank fields, the annuity payment rounded to
// cents, and the verdict against a share of income.
#include "calculation.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "decimaltext.h"
#include "extended.h"
#include "growthfactor.h"

namespace quelbor {
inline namespace QUELBOR_EXTENDED_NAMESPACE {

const char kAffordable[] = "You can afford this loan.";
const char kNotAffordable[] = "You can NOT afford this loan";
const char kCannotJudge[] =
    "This loan can not be judged from these figures. Check Principle, Interest, Term and Income!";

// Reading order is part of the behaviour: it fixes the order of the warnings.
const FieldRead kReadOrder[kInputFieldCount] = {
  {Field::Child,      &LoanInputs::childnum,     0.0, nullptr},
  {Field::Car,        &LoanInputs::carnum,       0.0, nullptr},
  {Field::Income,     &LoanInputs::incomenum,    1.0, "Income has been set to 1, because you have left it blank!"},
  {Field::Interest,   &LoanInputs::interestnum,  1.0, "Interest has been set to 1, because you have left it blank!"},
  {Field::Mastercard, &LoanInputs::mcnum,        0.0, nullptr},
  {Field::Other,      &LoanInputs::othernum,     0.0, nullptr},
  {Field::Principle,  &LoanInputs::principlenum, 1.0, "Principle has been set to 1, because you have left it blank!"},
  {Field::StoreCr1,   &LoanInputs::storecr1num,  0.0, nullptr},
  {Field::StoreCr2,   &LoanInputs::storecr2num,  0.0, nullptr},
  {Field::StoreCr3,   &LoanInputs::storecr3num,  0.0, nullptr},
  {Field::Student,    &LoanInputs::studentnum,   0.0, nullptr},
  {Field::Term,       &LoanInputs::termnum,      1.0, "Term has been set to 1, because you have left it blank!"},
  {Field::Visa,       &LoanInputs::visanum,      0.0, nullptr},
};

namespace {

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

// TermsOf and the figures of given terms, made once into ComputeFigures(in),
// so that the terms stay in registers there rather than going through
// memory between two calls: 1.5% of a batch row that the cache does not
// help (bench/batch_bench.cpp).
[[gnu::always_inline]] inline LoanTerms TermsInline(double interestnum, double termnum) noexcept {
  LoanTerms terms{};
  // The base and the payment's numerator take the same monthly rate, rounded
  // in the same steps, so it is computed once.
  terms.monthlyRate = MonthlyRate(interestnum);
  const double base = static_cast<double>(1 + terms.monthlyRate);
  // A double times 12 is exact in the extended type, so the only rounding is
  // the one to double, which the double product makes alike, NaN and
  // overflow included. The same holds for the cents below, times 100.
  terms.exponent = termnum * 12;
  // NaN fails every comparison, so each of these also refuses a NaN input.
  terms.describesLoan = terms.exponent > 0 && base > 0;
  // No interest: the annuity formula would be 0/0, the plain share is exact.
  terms.noInterest = base == 1.0 && terms.exponent != 0.0;
  if (!terms.noInterest) {
    const double growth = WithX86DefaultNaN(CorrectlyRoundedPow(base, terms.exponent), base, terms.exponent);
    terms.describesLoan = terms.describesLoan && growth > 0;
    terms.denominator = 1 - 1 / Extended{growth};
  }
  return terms;
}

[[gnu::always_inline]] inline LoanFigures FiguresInline(const LoanInputs& in, const LoanTerms& terms) noexcept {
  // The running sum stays extended and is rounded once, when stored.
  const double totalnum = static_cast<double>(
      Extended{in.visanum} + in.mcnum + in.carnum + in.storecr1num + in.storecr2num +
      in.storecr3num + in.studentnum + in.childnum + in.othernum);

  const double paymentnum = terms.noInterest
                                ? static_cast<double>(Extended{in.principlenum} / terms.exponent)
                                : static_cast<double>(terms.monthlyRate * in.principlenum / terms.denominator);

  // Half-up on the magnitude: the sign of the payment is dropped here. The
  // cents over 100 round once in double as they would twice, to the
  // extended type and then to double: whole cents are m 2^e with m below
  // 2^53, so over 100 they are m / 25 times a power of two; past its integer
  // part (below 2^49) m / 25 is whole or its bits repeat with a period of 20
  // or 4 that holds no run of ten equal bits, so the extended rounding never
  // lands on a midpoint of two doubles.
  const double power = std::pow(10.0, 2.0);
  const double paymentrnd = HalfUpCents(paymentnum) / power;

  const double totalmonthexp = static_cast<double>(Extended{totalnum} + paymentrnd);
  const double percentnum = static_cast<double>(Extended{totalmonthexp} / in.incomenum);
  Verdict verdict;
  if (!terms.describesLoan || !std::isfinite(percentnum) || !(in.incomenum > 0)) {
    verdict = Verdict::kNone;
  } else if (percentnum > kIncomeShare) {
    verdict = Verdict::kAboveShare;
  } else {
    verdict = Verdict::kWithinShare;
  }
  return {totalnum, paymentrnd, percentnum, verdict};
}

}  // namespace

const FieldRead& ReadingOf(Field field) noexcept {
  for (const FieldRead& read : kReadOrder) {
    if (read.field == field) return read;
  }
  assert(false && "ReadingOf takes an input field");
  return kReadOrder[0];
}

LoanTerms TermsOf(double interestnum, double termnum) noexcept { return TermsInline(interestnum, termnum); }

#ifdef __EMSCRIPTEN__
// The page's module carries the figures' code once, not a second copy made
// into ComputeFigures(in): 13 kB of a page that a phone waits for, where
// the terms through memory cost nothing beside the software extended type.
[[gnu::noinline]] LoanFigures ComputeFigures(const LoanInputs& in, const LoanTerms& terms) noexcept {
  return FiguresInline(in, terms);
}

LoanFigures ComputeFigures(const LoanInputs& in) noexcept {
  return ComputeFigures(in, TermsInline(in.interestnum, in.termnum));
}
#else
LoanFigures ComputeFigures(const LoanInputs& in) noexcept {
  return FiguresInline(in, TermsInline(in.interestnum, in.termnum));
}

LoanFigures ComputeFigures(const LoanInputs& in, const LoanTerms& terms) noexcept { return FiguresInline(in, terms); }
#endif

Extended MonthlyRate(double interestnum) noexcept { return Extended{interestnum} / 100 / 12; }

double HalfUpCents(double amount) noexcept {
  const double tempnum = std::fabs(amount) * 100;
  // tempnum + 0.5 is exact in the extended type from 2^-11 to 2^63, so it
  // rounds once, as the double sum does; from 2^63 up both sums give tempnum,
  // and below 2^-11 both lie in [0.5, 1), where floor gives 0 however they round.
  return std::floor(tempnum + 0.5);
}

FigureTexts TextsOf(const LoanFigures& figures) noexcept {
  FigureTexts texts{};  // every byte set, for a caller that reads the buffers whole
  FormatSignificant(figures.totalnum, 7, texts.totaltxt);
  FormatSignificant(figures.paymentrnd, 7, texts.paymenttxt);
  texts.warning = nullptr;
  switch (figures.verdict) {
    case Verdict::kWithinShare:
      texts.solution = {kAffordable, sizeof kAffordable - 1};
      break;
    case Verdict::kAboveShare:
      texts.solution = {kNotAffordable, sizeof kNotAffordable - 1};
      break;
    case Verdict::kNone:
      texts.solution = "";
      texts.warning = kCannotJudge;
      break;
  }
  return texts;
}

LoanInputs Calculate(FieldOperations& fields) {
  const auto read = [&fields](Field field, char* buffer) {
    fields.Read(field, buffer, kFieldTextSize);
    assert(buffer[kCountedChars] == '\0');  // Read keeps to its count
    return std::string_view(buffer, kCountedChars);  // a zero ends what the field gave
  };
  const LoanInputs in = ReadInputs(read, [&fields](const char* text) { fields.Warn(text); });
  const FigureTexts texts = TextsOf(ComputeFigures(in));
  fields.Write(Field::Total, texts.totaltxt);
  fields.Write(Field::Payment, texts.paymenttxt);
  // The old verdict goes before the box opens, so it never stands beside
  // the new figures.
  fields.Write(Field::Solution, texts.solution.data());
  if (texts.warning != nullptr) fields.Warn(texts.warning);
  return in;
}

}  // namespace QUELBOR_EXTENDED_NAMESPACE
}  // namespace quelbor

// The affordability calculation, run over three operations on the dialog's
// fields so that it needs no window system.
#ifndef QUELBOR_ANALYSIS_CALCULATION_H
#define QUELBOR_ANALYSIS_CALCULATION_H

#include <cstddef>
#include <string_view>

#include "decimaltext.h"
#include "extended.h"
#include "fields.h"

namespace quelbor {

// What the calculation needs of whoever holds the fields.
class FieldOperations {
 public:
  virtual ~FieldOperations() = default;
  // Copies at most count - 1 characters of the field's text and a
  // terminating zero into buffer.
  virtual void Read(Field field, char* buffer, int count) = 0;
  // Replaces the field's text with text.
  virtual void Write(Field field, const char* text) = 0;
  // Tells the user text (a beep and a modal "ERROR" box in the dialog);
  // returns once the user has seen it.
  virtual void Warn(const char* text) = 0;
};

inline namespace QUELBOR_EXTENDED_NAMESPACE {

// The texts the calculation writes and warns with.
extern const char kAffordable[];
extern const char kNotAffordable[];
extern const char kCannotJudge[];

// The thirteen input values of a run, after the blank-field defaults.
struct LoanInputs {
  double childnum, carnum, incomenum, interestnum, mcnum, othernum, principlenum,
      storecr1num, storecr2num, storecr3num, studentnum, termnum, visanum;
};

enum class Verdict {
  kWithinShare,    // debts and payment stay within kIncomeShare of income
  kAboveShare,     // they do not
  kNone,           // the figures describe no loan, or no share of income
};

// What a run writes, before it is turned into text.
struct LoanFigures {
  double totalnum;
  double paymentrnd;
  double percentnum;
  Verdict verdict;
};

// How a run reads an input field: where its value goes, and what a blank
// field gives and, for the loan and income fields, warns.
struct FieldRead {
  Field field;
  double LoanInputs::*value;
  double blankValue;
  const char* blankWarning;  // nullptr: none
};
// The inputs in the order a run reads them, which fixes the order of its warnings.
extern const FieldRead kReadOrder[kInputFieldCount];
// How a run reads `field`: its entry in kReadOrder.
const FieldRead& ReadingOf(Field field) noexcept;

// What a loan's rate and term fix alone, whatever its amounts: the monthly
// rate, the payments and the annuity's denominator, which take three
// extended divisions and the growth factor. A batch, whose rows share a few
// rates and terms, works them out once for each.
struct LoanTerms {
  Extended monthlyRate;
  Extended denominator;  // 1 - 1/growth, unless noInterest
  double exponent;       // the number of payments
  bool noInterest;       // base 1 and payments: the payment is the principal over them
  bool describesLoan;    // the payments, the base and the growth allow a verdict
};
LoanTerms TermsOf(double interestnum, double termnum) noexcept;

// The arithmetic of a run, every rounding step in order. A verdict needs a
// positive number of payments, a positive base and growth factor (where the
// growth is computed), a finite share and a positive income: otherwise the
// annuity describes no loan and the share says nothing. Never throws.
LoanFigures ComputeFigures(const LoanInputs& in) noexcept;
// The same with `terms`, which are TermsOf(in.interestnum, in.termnum).
LoanFigures ComputeFigures(const LoanInputs& in, const LoanTerms& terms) noexcept;

// The monthly rate of a yearly rate in per cent: divided by 100, then by 12,
// each step in the extended type. Never throws.
Extended MonthlyRate(double interestnum) noexcept;

// The magnitude of `amount` in cents, rounded half up: the whole number
// floor(|amount| * 100 + 0.5), each step rounded to double (0.125 -> 13,
// -0.125 -> 13, 0.1249 -> 12). Never throws.
double HalfUpCents(double amount) noexcept;

// A field's text as a run reads it: kCountedChars characters at most, then a zero.
constexpr int kFieldTextSize = kCountedChars + 1;

// The value of `field` that a run reads from `text`: its first kCountedChars
// characters, up to a zero among them, through ParseDecimal, or the field's
// default when they are blank.
inline bool IsBlankText(std::string_view text) {
  return text.empty() || text[0] == '\0';
}
inline double ParseCounted(std::string_view text) {
  constexpr auto kCounted = static_cast<std::size_t>(kCountedChars);
  return ParseDecimal(text.data(), text.size() < kCounted ? text.size() : kCounted);
}
// The same, and whether the whole text was read: `whole` is false where the
// number ends before the text does (10,000 -> 10, 1234567890 -> 123456789).
inline double ParseCounted(std::string_view text, bool& whole) {
  constexpr auto kCounted = static_cast<std::size_t>(kCountedChars);
  std::size_t readLength;
  const double value = ParseDecimal(text.data(), text.size() < kCounted ? text.size() : kCounted, readLength);
  whole = readLength == text.size();
  return value;
}
inline double ValueOf(const FieldRead& field, std::string_view text) {
  return IsBlankText(text) ? field.blankValue : ParseCounted(text);
}

// Fields as bits of a mask, for ReadInputs.
constexpr unsigned FieldBit(Field field) { return 1u << static_cast<int>(field); }

// The thirteen inputs of a run in kReadOrder: `read(field, buffer)` gives
// the field's text as a view, of its own characters or of buffer
// (kFieldTextSize bytes, zero to begin with) after it has written the text
// there. The value is ValueOf that text, and `warn(text)` tells of each
// blank loan or income field before the next field is read. The fields in
// `skipped` are not parsed and keep the values of `in`, for a caller that
// has what it needs of them (a batch, their terms). `partial`, when not
// null, gets the bits of the fields parsed whose text was not read whole. A
// template, so that a batch reads its cells where they are, without a call
// a field (bench/batch_bench.cpp).
template <typename ReadText, typename WarnText>
LoanInputs ReadInputs(ReadText&& read, WarnText&& warn, LoanInputs in = {}, unsigned skipped = 0,
                      unsigned* partial = nullptr) {
  for (const FieldRead& field : kReadOrder) {
    char buffer[kFieldTextSize] = {};
    const std::string_view text = read(field.field, buffer);
    const bool parsed = (skipped & FieldBit(field.field)) == 0;
    if (IsBlankText(text)) {
      if (field.blankWarning != nullptr) warn(field.blankWarning);
      if (parsed) in.*field.value = field.blankValue;
    } else if (parsed && partial != nullptr) {
      bool whole;
      in.*field.value = ParseCounted(text, whole);
      if (!whole) *partial |= FieldBit(field.field);
    } else if (parsed) {
      in.*field.value = ParseCounted(text);
    }
  }
  return in;
}

// What a run writes for its figures: totaltxt and paymenttxt (7 significant
// digits) for Total and Payment, the verdict for Solution ("" when the
// figures allow none; its data ends in a zero) and the warning that then
// follows it (else nullptr).
struct FigureTexts {
  char totaltxt[16];
  char paymenttxt[16];
  std::string_view solution;
  const char* warning;
};
FigureTexts TextsOf(const LoanFigures& figures) noexcept;

// One Calculate run: reads the thirteen inputs (each cut to kCountedChars
// characters) in kReadOrder, warning at once for each blank loan or income field, then
// writes Total, Payment and the verdict in Solution. Figures that cannot be
// judged empty Solution first and then warn with kCannotJudge. Returns the
// inputs the run used, so that a caller can ask more of the same loan.
LoanInputs Calculate(FieldOperations& fields);

}  // namespace QUELBOR_EXTENDED_NAMESPACE

}  // namespace quelbor

#endif

// The dialog's sixteen fields as every front end knows them: their numbers,
// names and kinds, and the two rules of a run that the others repeat.
#ifndef QUELBOR_ANALYSIS_FIELDS_H
#define QUELBOR_ANALYSIS_FIELDS_H

namespace quelbor {

// The sixteen fields, in the order the dialog creates its edit members; the
// page's module numbers them the same way.
enum class Field : int {
  Child, Car, Income, Interest, Mastercard, Other, Payment, Principle,
  Solution, StoreCr1, StoreCr2, StoreCr3, Student, Term, Total, Visa,
};
constexpr int kFieldCount = 16;
constexpr int kInputFieldCount = 13;

// Characters of a field's text that a run reads.
constexpr int kCountedChars = 9;

// Bytes of a field's text as the dialog holds it, its terminating zero
// included: each edit control takes 254 characters, far past kCountedChars.
constexpr int kFieldTextLength = 255;

// The share of income that debts and the payment may take.
constexpr double kIncomeShare = 0.36;

struct FieldFacts {
  const char* key;   // the dialog member's name in lower case: the page's element id
  const char* name;  // quelbor-calc's option and CSV column, and the page module's name
  bool input;        // typed by the user, rather than written by the run
};

// In Field order.
constexpr FieldFacts kFields[kFieldCount] = {
  {"child",    "child",          true},
  {"car",      "car",            true},
  {"income",   "income",         true},
  {"interest", "interest",       true},
  {"mastercard", "mastercard",   true},
  {"other",    "other",          true},
  {"payment",  "payment",        false},
  {"principle", "principle",     true},
  {"solution", "solution",       false},
  {"storecr1", "store-credit-1", true},
  {"storecr2", "store-credit-2", true},
  {"storecr3", "store-credit-3", true},
  {"student",  "student",        true},
  {"term",     "term",           true},
  {"total",    "total",          false},
  {"visa",     "visa",           true},
};

constexpr const FieldFacts& FactsOf(Field field) { return kFields[static_cast<int>(field)]; }

}  // namespace quelbor

#endif

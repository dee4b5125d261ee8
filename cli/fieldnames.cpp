// The input fields' names, help and alias.
#include "fieldnames.h"


namespace quelbor {

// In the dialog's order of labels, which is how --help lists them.
const InputField kInputFields[kInputFieldCount] = {
  {FactsOf(Field::Visa).name,       Field::Visa,       "first credit card's minimum payment per month"},
  {FactsOf(Field::Mastercard).name, Field::Mastercard, "second credit card's minimum payment per month"},
  {FactsOf(Field::Car).name,        Field::Car,        "car payment per month"},
  {FactsOf(Field::StoreCr1).name,   Field::StoreCr1,   "first store-credit account, per month"},
  {FactsOf(Field::StoreCr2).name,   Field::StoreCr2,   "second store-credit account, per month"},
  {FactsOf(Field::StoreCr3).name,   Field::StoreCr3,   "third store-credit account, per month"},
  {FactsOf(Field::Student).name,    Field::Student,    "student loan payments per month"},
  {FactsOf(Field::Child).name,      Field::Child,      "child-care payment per month"},
  {FactsOf(Field::Other).name,      Field::Other,      "any other debt payment per month"},
  {FactsOf(Field::Principle).name,  Field::Principle,  "principal (amount borrowed) of the loan"},
  {FactsOf(Field::Interest).name,   Field::Interest,   "yearly interest rate in per cent"},
  {FactsOf(Field::Term).name,       Field::Term,       "term of the loan in years"},
  {FactsOf(Field::Income).name,     Field::Income,     "estimated pre-tax income per month"},
};

// Holds no dashes: main puts "--" before it to make a second name for the Principle option, and
// FindInputField compares it with bare names.
const char kPrincipalAlias[] = "principal";

// Matches whole names byte for byte, so "Visa" or " visa" does not find "visa". The result points
// into kInputFields, so the caller must not free it.
const InputField* FindInputField(std::string_view name) noexcept {
  // Swapped before the scan because the table has no row for the alias: "principal" finds the
  // Principle row, whose name is the field's own spelling, not the one passed in.
  if (name == kPrincipalAlias) name = FactsOf(Field::Principle).name;
  for (const InputField& input : kInputFields) {
    // Compares characters, not pointers, as name is a string_view.
    if (name == input.name) return &input;
  }
  return nullptr;
}

}  // namespace quelbor

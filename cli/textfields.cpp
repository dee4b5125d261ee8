// Field texts held as strings for quelbor-calc.
#include "textfields.h"

#include <algorithm>
#include <cstring>

namespace quelbor {

// In the dialog's order of labels, which is how --help lists them.
const InputField kInputFields[kInputFieldCount] = {
  {"visa",           Field::Visa,       "first credit card's minimum payment per month"},
  {"mastercard",     Field::Mastercard, "second credit card's minimum payment per month"},
  {"car",            Field::Car,        "car payment per month"},
  {"store-credit-1", Field::StoreCr1,   "first store-credit account, per month"},
  {"store-credit-2", Field::StoreCr2,   "second store-credit account, per month"},
  {"store-credit-3", Field::StoreCr3,   "third store-credit account, per month"},
  {"student",        Field::Student,    "student loan payments per month"},
  {"child",          Field::Child,      "child-care payment per month"},
  {"other",          Field::Other,      "any other debt payment per month"},
  {"principle",      Field::Principle,  "principal (amount borrowed) of the loan"},
  {"interest",       Field::Interest,   "yearly interest rate in per cent"},
  {"term",           Field::Term,       "term of the loan in years"},
  {"income",         Field::Income,     "estimated pre-tax income per month"},
};

const char kPrincipalAlias[] = "principal";

const InputField* FindInputField(std::string_view name) noexcept {
  if (name == kPrincipalAlias) name = "principle";
  for (const InputField& input : kInputFields) {
    if (name == input.name) return &input;
  }
  return nullptr;
}

void TextFields::Clear() noexcept {
  for (std::string_view& text : input_) text = {};
  for (std::string& text : output_) text.clear();
  warnings_.clear();
}

void TextFields::Read(Field field, char* buffer, int count) {
  if (count <= 0) return;
  const std::string_view text = input_[Index(field)];
  const size_t length = std::min(text.size(), static_cast<size_t>(count - 1));
  if (length > 0) std::memcpy(buffer, text.data(), length);  // a blank view has no data
  buffer[length] = '\0';
}

void TextFields::Write(Field field, const char* text) { output_[Index(field)].assign(text); }

void TextFields::Warn(const char* text) {
  if (!warnings_.empty()) warnings_ += '|';
  warnings_ += text;
}

}  // namespace quelbor

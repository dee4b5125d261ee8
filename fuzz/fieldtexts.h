// The thirteen input field texts as a fuzz input gives them, and the values a
// Calculate run must read from them; shared by the calculation fuzzers.
#ifndef QUELBOR_FUZZ_FIELDTEXTS_H
#define QUELBOR_FUZZ_FIELDTEXTS_H

#include <cstddef>
#include <cstring>
#include <string>

#include "calculation.h"
#include "decimaltext.h"

namespace quelbor::fuzz {

// The inputs in reading order, the order the fuzz input gives their texts in.
constexpr Field kReadOrder[] = {
    Field::Child,    Field::Car,      Field::Income,   Field::Interest, Field::Mastercard,
    Field::Other,    Field::Principle, Field::StoreCr1, Field::StoreCr2, Field::StoreCr3,
    Field::Student,  Field::Term,     Field::Visa,
};

// Splits `data` into the thirteen texts in reading order, separated by NUL
// bytes (no field text holds one); missing ones stay blank. Returns where
// the texts end: after the thirteenth text's NUL, or at the end.
inline const char* SplitFieldTexts(const char* data, std::size_t size, std::string (&text)[kFieldCount]) {
  const char* next = data;
  const char* const end = data + size;
  for (const Field field : kReadOrder) {
    if (next >= end) return end;
    const void* nul = std::memchr(next, '\0', static_cast<std::size_t>(end - next));
    const char* stop = nul != nullptr ? static_cast<const char*>(nul) : end;
    text[static_cast<int>(field)].assign(next, stop);
    next = stop == end ? end : stop + 1;
  }
  return next;
}

// The inputs a run reads from `text`: each field's first 9 characters
// through ParseDecimal, and for a blank field 1 (income and the loan's
// fields) or 0 (the debts).
inline LoanInputs InputsOfTexts(const std::string (&text)[kFieldCount]) {
  const auto value = [&text](Field field, double blank) {
    const std::string cut = text[static_cast<int>(field)].substr(0, 9);
    return cut.empty() ? blank : ParseDecimal(cut.c_str());
  };
  LoanInputs in;
  in.childnum = value(Field::Child, 0);
  in.carnum = value(Field::Car, 0);
  in.incomenum = value(Field::Income, 1);
  in.interestnum = value(Field::Interest, 1);
  in.mcnum = value(Field::Mastercard, 0);
  in.othernum = value(Field::Other, 0);
  in.principlenum = value(Field::Principle, 1);
  in.storecr1num = value(Field::StoreCr1, 0);
  in.storecr2num = value(Field::StoreCr2, 0);
  in.storecr3num = value(Field::StoreCr3, 0);
  in.studentnum = value(Field::Student, 0);
  in.termnum = value(Field::Term, 1);
  in.visanum = value(Field::Visa, 0);
  return in;
}

}  // namespace quelbor::fuzz

#endif

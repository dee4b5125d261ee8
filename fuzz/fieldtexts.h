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

// Splits `data` into the thirteen texts in the run's reading order, separated by NUL
// bytes (no field text holds one); missing ones stay blank. Returns where
// the texts end: after the thirteenth text's NUL, or at the end.
inline const char* SplitFieldTexts(const char* data, std::size_t size, std::string (&text)[kFieldCount]) {
  const char* next = data;
  const char* const end = data + size;
  for (const FieldRead& read : kReadOrder) {
    if (next >= end) return end;
    const void* nul = std::memchr(next, '\0', static_cast<std::size_t>(end - next));
    const char* stop = nul != nullptr ? static_cast<const char*>(nul) : end;
    text[static_cast<int>(read.field)].assign(next, stop);
    next = stop == end ? end : stop + 1;
  }
  return next;
}

// The inputs a run reads from `text`: each field's first kCountedChars
// characters through ParseDecimal, and for a blank field its blank value.
inline LoanInputs InputsOfTexts(const std::string (&text)[kFieldCount]) {
  LoanInputs in;
  for (const FieldRead& read : kReadOrder) {
    const std::string cut = text[static_cast<int>(read.field)].substr(0, kCountedChars);
    in.*read.value = cut.empty() ? read.blankValue : ParseDecimal(cut.c_str());
  }
  return in;
}

}  // namespace quelbor::fuzz

#endif

// Field texts held as strings for quelbor-calc.
#include "textfields.h"

#include <algorithm>
#include <cstring>

namespace quelbor {

void TextFields::Clear() noexcept {
  for (std::string_view& text : input_) text = {};
  for (std::string& text : output_) text.clear();
  warnings_.Clear();
}

// `count` is the size of `buffer` with the NUL included: "12345" read with a count of 4 gives
// "123". A count of zero or less leaves the buffer untouched. The inputs are views, so the text
// behind them must outlive the reads.
void TextFields::Read(Field field, char* buffer, int count) {
  if (count <= 0) return;
  const std::string_view text = input_[Index(field)];
  const size_t length = std::min(text.size(), static_cast<size_t>(count - 1));
  if (length > 0) std::memcpy(buffer, text.data(), length);  // a blank view has no data
  buffer[length] = '\0';
}

// Copies the text, so the caller may reuse its buffer; a second write to a field replaces the
// first.
void TextFields::Write(Field field, const char* text) { output_[Index(field)].assign(text); }

void TextFields::Warn(const char* text) { warnings_.Add(text); }

}  // namespace quelbor

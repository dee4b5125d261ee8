// One plain CSV line, eight bytes at a time.
#include "plainrow.h"

#include <cassert>
#include <cstdint>

#include "bytescan.h"
#include "rowcut.h"

namespace quelbor {

PlainLine ReadPlainLine(const char* line, const char* end, const char** starts, std::size_t columns) noexcept {
  assert(columns >= 1 && line <= end);
  constexpr PlainLine kNotPlain = {nullptr, 0, 0, false};
  // A cell begins after each comma: one comma fewer than the columns fits.
  const char** const lastStart = starts + columns - 1;
  const char** nextStart = starts;
  *nextStart = line;
  // Eight bytes at a time up to the first byte below '#': every byte of a
  // number or a name is '#' or above, and ',' the only one that counts. A
  // word's commas past the columns land in the room after them, then fail.
  const char* next = line;
  for (; next + 8 <= end; next += 8) {
    const std::uint64_t word = LoadWord(next);
    const std::uint64_t low = FirstBelow(word, '#');
    std::uint64_t marks = BytesEqual(word, ',');
    if (low != 0) marks = MarksBefore(marks, low);
    for (; marks != 0; marks &= marks - 1) *++nextStart = next + FirstMarked(marks) + 1;
    if (nextStart > lastStart) return kNotPlain;
    if (low != 0) {
      next += FirstMarked(low);
      break;
    }
  }
  // From there byte by byte: most often the line end comes at once.
  bool spaced = false;
  const char* lineEnd = nullptr;
  for (; next < end; ++next) {
    const char c = *next;
    if (c == ',') {
      if (nextStart == lastStart) return kNotPlain;
      *++nextStart = next + 1;
    } else if (static_cast<unsigned char>(c) >= '#') {
      continue;
    } else if (c == ' ' || c == '\t') {
      spaced = true;
    } else if (IsLineEnd(c)) {
      const std::size_t lineEndLength = LineEndLength(next, end);
      if (lineEndLength == 0) return kNotPlain;
      lineEnd = next;
      next += lineEndLength;
      break;
    } else if (c == '"') {
      return kNotPlain;
    }
  }
  if (lineEnd == nullptr) return kNotPlain;
  *++nextStart = lineEnd + 1;
  return {next, static_cast<std::size_t>(lineEnd - line), static_cast<std::size_t>(nextStart - starts), spaced};
}

}  // namespace quelbor

// Eight bytes at a time: where a byte occurs in a word of text, on any host.
#ifndef QUELBOR_CLI_BYTESCAN_H
#define QUELBOR_CLI_BYTESCAN_H

#include <cstdint>
#include <cstring>

namespace quelbor {

// The bytes of text in a word whose lowest byte is the first, whatever the
// host's byte order.
template <typename Word>
inline Word LoadLowFirst(const char* text) noexcept {
  Word word;
  std::memcpy(&word, text, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  if constexpr (sizeof word == 8) {
    word = __builtin_bswap64(word);
  } else if constexpr (sizeof word == 4) {
    word = __builtin_bswap32(word);
  } else if constexpr (sizeof word == 2) {
    word = __builtin_bswap16(word);
  }
#endif
  return word;
}

// Eight bytes of text as a word, the first in the lowest byte.
inline std::uint64_t LoadWord(const char* text) noexcept { return LoadLowFirst<std::uint64_t>(text); }

// Bit 7 of each byte of the result is set exactly where that byte of `word`
// is `byte`: no carry crosses from one byte to the next.
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte) noexcept {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
  const std::uint64_t differ = word ^ (0x0101010101010101u * byte);
  return ~(((differ & kLow7) + kLow7) | differ | kLow7);
}

// Bit 7 of a byte of the result is set for the first byte of `word` below
// `byte` (at most 0x80), and may be for bytes after it, whose borrow it
// takes: the result is zero exactly when no byte is below.
inline std::uint64_t FirstBelow(std::uint64_t word, unsigned char byte) noexcept {
  return (word - 0x0101010101010101u * byte) & ~word & 0x8080808080808080u;
}

// The marks of `marks` on the bytes before the first one marked in `stop`,
// which is not zero.
inline std::uint64_t MarksBefore(std::uint64_t marks, std::uint64_t stop) noexcept {
  return marks & (((stop & (0 - stop)) >> 7) - 1);
}

// The place of the first byte marked in a nonzero result of BytesEqual.
inline int FirstMarked(std::uint64_t marks) noexcept {
#if defined(__GNUC__)
  return __builtin_ctzll(marks) >> 3;
#else
  int place = 0;
  while ((marks & 0x80u) == 0) {
    marks >>= 8;
    ++place;
  }
  return place;
#endif
}

}  // namespace quelbor

#endif

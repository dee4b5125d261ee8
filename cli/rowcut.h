// Where a CSV line and a CSV row end: the one rule the batch's readers, its
// parallel cut and its writer share.
#ifndef QUELBOR_CLI_ROWCUT_H
#define QUELBOR_CLI_ROWCUT_H

#include <cstddef>
#include <cstring>

namespace quelbor {

// A line ends at LF, at CRLF (one line end) or at a lone CR. A row ends at
// a line end outside quotes; inside a quoted cell a line end is the cell's.
inline bool IsLineEnd(char c) noexcept { return c == '\n' || c == '\r'; }

// The length of the line end that starts at `at` (a LF or a CR) in input
// that goes on to `end`: 2 for CRLF, 1 for LF or a lone CR, and 0 for a CR
// as the input's last byte, which may be the start of a CRLF.
inline std::size_t LineEndLength(const char* at, const char* end) noexcept {
  if (*at == '\n') return 1;
  if (at + 1 == end) return 0;
  return at[1] == '\n' ? 2 : 1;
}

// The length of the line end that ends `length` bytes (at least 1) whose
// last byte is a LF or a CR: 2 for CRLF, else 1.
inline std::size_t LineEndBefore(const char* data, std::size_t length) noexcept {
  return data[length - 1] == '\n' && length > 1 && data[length - 2] == '\r' ? 2 : 1;
}

// A UTF-8 byte-order mark, which a batch's input may begin with and which
// is no part of its header; a read must bring all three bytes to tell.
constexpr std::size_t kByteOrderMarkBytes = 3;
inline bool StartsWithByteOrderMark(const char* data, std::size_t size) noexcept {
  return size >= kByteOrderMarkBytes && std::memcmp(data, "\xEF\xBB\xBF", kByteOrderMarkBytes) == 0;
}

// The next piece of input to hand libcsv whole, from `next` in input that
// goes on to `end`: up to and with the next line end, or to `end` where no
// line end comes first. `*lineFeed` is the first LF at or after `next` (or
// nullptr), kept between calls so that a run of lone CRs costs no rescans;
// `*endsLine` tells whether the piece ends a line. A CR as the input's
// last byte ends its line: the LF that may come next belongs to it, which
// the caller skips (see SkipsSplitLineFeed).
inline const char* NextLinePiece(const char* next, const char* end, const char** lineFeed, bool* endsLine) noexcept {
  if (*lineFeed != nullptr && *lineFeed < next) {
    *lineFeed = static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
  }
  const char* const limit = *lineFeed != nullptr ? *lineFeed : end;
  const void* cr = std::memchr(next, '\r', static_cast<std::size_t>(limit - next));
  *endsLine = true;
  if (cr != nullptr && static_cast<const char*>(cr) + 1 < limit) return static_cast<const char*>(cr) + 1;  // a lone CR
  if (*lineFeed != nullptr) return *lineFeed + 1;  // LF, or CRLF as one line end
  if (cr == nullptr) *endsLine = false;           // the line goes on in the next input
  return end;
}

// The first LF of input read after input that ended in a CR: that CR and
// this LF are one line end, which the CR has already counted.
inline bool SkipsSplitLineFeed(bool previousEndedInCr, const char* data, std::size_t size) noexcept {
  return previousEndedInCr && size > 0 && data[0] == '\n';
}

// Where rows end in input read so far. The scan goes on from `from` with
// each read; `boundary` is just after the last line end outside quotes
// that is known to be whole, or 0. A CR as the last byte is whole only once
// the byte after it is known, unless the caller takes it as whole
// (`crAtEnd`: the input has nothing more to give for now). A quote toggles
// between inside and outside, as it does in a well-formed file; in a
// malformed one the first quote that misleads is itself the fault, which
// the reader of the rows finds where it would without the cut.
struct RowBoundaryScan {
  std::size_t from = 0;
  bool quoted = false;
  std::size_t boundary = 0;

  void Scan(const char* data, std::size_t size) noexcept {
    std::size_t start = from;
    while (start < size) {
      const void* quote = std::memchr(data + start, '"', size - start);
      const std::size_t stop = quote != nullptr ? static_cast<std::size_t>(static_cast<const char*>(quote) - data) : size;
      if (!quoted) {
        for (std::size_t i = stop; i > start; --i) {
          const char c = data[i - 1];
          // A CR that a LF follows meets the LF first.
          if (c == '\n' || (c == '\r' && i < size)) {
            boundary = i;
            break;
          }
        }
      }
      if (quote == nullptr) break;
      quoted = !quoted;
      start = stop + 1;
    }
    // A CR at the end is looked at again once the byte after it has come.
    from = EndsInCrOutsideQuotes(data, size) ? size - 1 : size;
  }
  // True when the input scanned so far ends in a CR outside quotes, which
  // ends a row whatever comes next.
  bool EndsInCrOutsideQuotes(const char* data, std::size_t size) const noexcept {
    return !quoted && size > 0 && data[size - 1] == '\r';
  }
  // The input before `cut` has gone: what is scanned moves with the rest.
  void Cut(std::size_t cut) noexcept {
    from = from > cut ? from - cut : 0;
    boundary = 0;
  }
};

// The length of the whole rows at the start of `size` bytes of CSV.
inline std::size_t WholeCsvRows(const char* data, std::size_t size) noexcept {
  RowBoundaryScan scan;
  scan.Scan(data, size);
  return scan.boundary;
}

}  // namespace quelbor

#endif

// A batch's output rows gathered in one flat buffer and handed to a RowSink
// in whole rows only, so that output cut short anywhere ends at a row
// boundary; CSV and JSON Lines write the rows.
#ifndef QUELBOR_CLI_ROWWRITER_H
#define QUELBOR_CLI_ROWWRITER_H

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "reporttext.h"
#include "textlist.h"

namespace quelbor {

// A set of bytes that a writer looks for in a cell while it copies it.
struct ByteSet {
  bool has[256] = {};
  constexpr ByteSet() = default;
  constexpr explicit ByteSet(std::string_view bytes) {
    for (const char c : bytes) has[static_cast<unsigned char>(c)] = true;
  }
  constexpr bool Has(char c) const { return has[static_cast<unsigned char>(c)]; }
};

// Copies `text` to `to`, which has room for it; true when any byte of it is
// in `set`. One pass, since the cell is most often copied as it is.
inline bool CopyFinding(std::string_view text, char* to, const ByteSet& set) {
  bool found = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    to[i] = c;
    found |= set.Has(c);
  }
  return found;
}

// Copies `size` bytes, at most 32, from `text` to `to`: each row's result
// texts are this short, and a call to memcpy costs more than the copy
// (bench/batch_bench.cpp). The loads and stores overlap, never pass the end.
inline void CopyShort(char* to, const char* text, std::size_t size) {
  assert(size <= 32);
  char head[16];
  char tail[16];
  if (size >= 16) {
    std::memcpy(head, text, 16);
    std::memcpy(tail, text + size - 16, 16);
    std::memcpy(to, head, 16);
    std::memcpy(to + size - 16, tail, 16);
  } else if (size >= 8) {
    std::memcpy(head, text, 8);
    std::memcpy(tail, text + size - 8, 8);
    std::memcpy(to, head, 8);
    std::memcpy(to + size - 8, tail, 8);
  } else if (size >= 4) {
    std::memcpy(head, text, 4);
    std::memcpy(tail, text + size - 4, 4);
    std::memcpy(to, head, 4);
    std::memcpy(to + size - 4, tail, 4);
  } else if (size > 0) {
    const char first = text[0];
    const char middle = text[size / 2];
    const char last = text[size - 1];
    to[0] = first;
    to[size / 2] = middle;
    to[size - 1] = last;
  }
}

// The columns a batch adds to each row, in order: total, payment, verdict,
// warnings and, when asked for, max_principle, share_percent with
// headroom, and total_paid with total_interest.
std::vector<const char*> ResultColumns(bool maxPrinciple, bool share, bool totals);

// What a batch adds to a row after its cells.
struct RowResults {
  bool calculated;           // false when --strict refused the row: only warnings holds
  std::string_view total;
  std::string_view payment;
  std::string_view verdict;  // empty when the figures allow none
  const TextList* warnings;
  const char* maxPrinciple;  // nullptr without the column; else the figure, "" for none
  const char* share;              // nullptr without share_percent; else the text, "" for none
  const char* headroom;           // beside share: nullptr without it, else the text, "" for none
  const LoanReport* totals;       // nullptr without total_paid and total_interest
};

class RowWriter {
 public:
  explicit RowWriter(RowSink& sink);
  virtual ~RowWriter() = default;
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  // What ends every row from here on: the input's "\n" or "\r\n".
  virtual void SetLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }
  // Takes the header's column names and the result columns that follow
  // them; returns why the rows cannot be written under them, or "".
  virtual std::string Header(const std::vector<std::string>& names,
                             const std::vector<const char*>& resultColumns) = 0;
  // The next cell of the row in progress, in header order.
  virtual void Cell(std::string_view text) = 0;
  // The next cells, joined by commas as a CSV line holds them, none with a
  // quote, CR, LF, space or tab: written at once where the format allows;
  // false when they must come cell by cell.
  virtual bool JoinedCells(std::string_view) { return false; }
  // The results, after the row's last cell.
  virtual void Results(const RowResults& results) = 0;

  // Ends the row in progress; writes the rows gathered once they fill the
  // buffer. A failure to write shows in Failed().
  void EndRow();
  // Forgets the row in progress.
  void DropRow() noexcept;
  // Writes every whole row gathered so far.
  void Flush();
  // From here on Header() learns the columns without writing a row.
  void OmitHeaderRow() { headerRow_ = false; }
  // Takes rows that another writer of the same format made whole, and
  // writes them as its own.
  void AppendRows(std::string_view rows);

  // True when whole rows wait to be written.
  bool HasRows() const { return rowStart_ > 0 && !Failed(); }

  // Once a write has failed nothing more is written; Error() says why, and
  // ErrorCode() gives the errno of the write.
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  int ErrorCode() const { return errorCode_; }

 protected:
  // At least `count` writable bytes at the end; Commit says how many were used.
  // Inline: JSON Lines append many short pieces per row.
  char* Room(std::size_t count) {
    if (capacity_ - size_ < count) Grow(count);
    return data_.get() + size_;
  }
  void Commit(std::size_t count) { size_ += count; }
  void Append(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(Room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  bool WritesHeaderRow() const { return headerRow_; }
  // True for the first cell of a row, once.
  bool FirstCell() {
    const bool first = rowEmpty_;
    rowEmpty_ = false;
    return first;
  }
  // The length of the whole rows at the start of `data`.
  virtual std::size_t WholeRows(const char* data, std::size_t size) const = 0;

 private:
  void Grow(std::size_t count);
  // Writes `size` bytes of whole rows; false, with Error() set, when they
  // did not all go out.
  bool WriteWholeRows(const char* data, std::size_t size);

  RowSink& sink_;
  std::string_view lineEnd_ = "\n";
  // From malloc, so that growing a long row's buffer is a realloc, which
  // moves large blocks without a copy beside the old one.
  struct Free {
    void operator()(char* data) const noexcept { std::free(data); }
  };
  std::unique_ptr<char, Free> data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  std::size_t rowStart_ = 0;  // where the row in progress begins
  bool rowEmpty_ = true;      // no cell yet in the row in progress
  bool headerRow_ = true;
  std::string error_;
  int errorCode_ = 0;
};

}  // namespace quelbor

#endif

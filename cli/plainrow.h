// The plain-row reader: a CSV line without quotes, the form most rows take,
// read in one pass that finds its cells, where libcsv would take 1.5 times
// as long (bench/batch_bench.cpp). Every other line is libcsv's.
#ifndef QUELBOR_CLI_PLAINROW_H
#define QUELBOR_CLI_PLAINROW_H

#include <cstddef>

namespace quelbor {

// A plain line as ReadPlainLine found it.
struct PlainLine {
  // Where the next line begins; nullptr when the line is not plain: it
  // holds a quote, has more than the header's cells, or its line end is
  // not in the input given (a CR as the last byte included, whose LF may
  // follow). libcsv then reads it.
  const char* next;
  std::size_t length;  // before its line end; 0 for an empty line, which is no row
  std::size_t cells;
  // A space or a tab, which a writer may have to quote, is in some cell.
  bool spaced;
};

// Reads the line that starts at `line`, in input that goes on to `end`,
// for a header of `columns` cells (at least 1). Cell i begins at
// starts[i], and starts[cells] is one past the line's last byte as if a
// comma ended the last cell: cell i is [starts[i], starts[i + 1] - 1).
// `starts` has room for columns + 8 entries. Never allocates.
PlainLine ReadPlainLine(const char* line, const char* end, const char** starts, std::size_t columns) noexcept;

}  // namespace quelbor

#endif

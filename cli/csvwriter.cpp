// CSV cells, quoted only where they must be.
#include "csvwriter.h"

#include <cstring>

namespace quelbor {
namespace {

// Bytes that make a cell go out quoted: , " CR LF anywhere, and a space or
// tab at either end, which a reader might strip.
constexpr ByteSet kQuoteAnywhere(",\"\r\n");
constexpr ByteSet kQuoteAtEdge(" \t");

}  // namespace

// Every line break inside a cell is quoted and every quote in a cell
// doubled, so a line feed outside quotes ends a row.
std::size_t CsvRowWriter::WholeRows(const char* data, std::size_t size) const {
  bool quoted = false;
  std::size_t rows = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '"') {
      quoted = !quoted;
    } else if (data[i] == '\n' && !quoted) {
      rows = i + 1;
    }
  }
  return rows;
}

std::string CsvRowWriter::Header(const std::vector<std::string>& names,
                                 const std::vector<const char*>& resultColumns) {
  for (const std::string& name : names) Cell(name);
  for (const char* column : resultColumns) Cell(column);
  EndRow();
  return {};
}

void CsvRowWriter::Cell(std::string_view text) {
  // One pass copies the cell and looks for what forces quotes; the cell is
  // written again, quoted, only when it has any. Room for the comma, the
  // quotes and every byte doubled.
  const std::size_t length = text.size();
  char* const begin = Room(2 * length + 3);
  char* next = begin;
  if (!FirstCell()) *next++ = ',';
  char* const cell = next;
  bool special = CopyFinding(text, cell, kQuoteAnywhere);
  if (length > 0) special |= kQuoteAtEdge.Has(text.front()) || kQuoteAtEdge.Has(text.back());
  if (!special) {
    Commit(static_cast<std::size_t>(cell - begin) + length);
    return;
  }
  *next++ = '"';
  for (const char c : text) {
    if (c == '"') *next++ = '"';
    *next++ = c;
  }
  *next++ = '"';
  Commit(static_cast<std::size_t>(next - begin));
}

bool CsvRowWriter::JoinedCells(std::string_view cells) {
  // memchr looks at many bytes at once; numbers hold none of these.
  for (const char c : {'"', '\r', '\n', ' ', '\t'}) {
    if (std::memchr(cells.data(), c, cells.size()) != nullptr) return false;
  }
  char* const begin = Room(cells.size() + 1);
  char* next = begin;
  if (!FirstCell()) *next++ = ',';
  std::memcpy(next, cells.data(), cells.size());
  Commit(static_cast<std::size_t>(next - begin) + cells.size());
  return true;
}

void CsvRowWriter::Results(const RowResults& results) {
  Cell(results.calculated ? results.total : std::string_view());
  Cell(results.calculated ? results.payment : std::string_view());
  Cell(results.calculated ? results.verdict : std::string_view());
  Cell(results.warnings->Joined());
  if (results.maxPrinciple != nullptr) Cell(results.calculated ? results.maxPrinciple : "");
}

}  // namespace quelbor

// CSV cells, quoted only where they must be.
#include "csvwriter.h"

#include <cstring>

#include "rowcut.h"

namespace quelbor {
namespace {

// Bytes that make a cell go out quoted: , " CR LF anywhere, and a space or
// tab at either end, which a reader might strip.
constexpr ByteSet kQuoteAnywhere(",\"\r\n");
constexpr ByteSet kQuoteAtEdge(" \t");

}  // namespace

// Every line break inside a cell is quoted and every quote in a cell
// doubled, so a line end outside quotes ends a row.
std::size_t CsvRowWriter::WholeRows(const char* data, std::size_t size) const { return WholeCsvRows(data, size); }

std::string CsvRowWriter::Header(const std::vector<std::string>& names,
                                 const std::vector<const char*>& resultColumns) {
  if (!WritesHeaderRow()) return {};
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
  PlainCell(cells);
  return true;
}

void CsvRowWriter::PlainCell(std::string_view text) {
  char* const begin = Room(text.size() + 1);
  char* next = begin;
  if (!FirstCell()) *next++ = ',';
  if (!text.empty()) std::memcpy(next, text.data(), text.size());  // an empty view may have no data
  Commit(static_cast<std::size_t>(next - begin) + text.size());
}

void CsvRowWriter::Results(const RowResults& results) {
  // Figures and verdicts are the program's own texts, which never need
  // quotes: they go out as one piece after the row's cells, which come
  // first. Warnings under --strict quote the input.
  if (results.calculated) {
    const std::string_view figures[] = {results.total, results.payment, results.verdict};
    char* const begin = Room(figures[0].size() + figures[1].size() + figures[2].size() + 3);
    char* next = begin;
    for (const std::string_view figure : figures) {
      *next++ = ',';
      CopyShort(next, figure.data(), figure.size());
      next += figure.size();
    }
    Commit(static_cast<std::size_t>(next - begin));
  } else {
    for (int i = 0; i < 3; ++i) PlainCell({});
  }
  if (results.warnings->Empty()) {
    PlainCell({});
  } else {
    Cell(results.warnings->Joined());
  }
  if (results.maxPrinciple != nullptr) PlainCell(results.calculated ? results.maxPrinciple : "");
  if (results.share != nullptr) {
    PlainCell(results.calculated ? results.share : "");
    PlainCell(results.calculated ? results.headroom : "");
  }
  if (results.totals != nullptr) {
    PlainCell(results.calculated ? results.totals->totalPaid : "");
    PlainCell(results.calculated ? results.totals->totalInterest : "");
  }
}

}  // namespace quelbor

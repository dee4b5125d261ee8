// CSV cells into a flat buffer; whole rows out through the sink.
#include "csvwriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quelbor {
namespace {

// Enough rows per write that the write costs nothing beside the rows
// (bench/batch_bench.cpp); the buffer grows only for a row longer than this.
constexpr std::size_t kFlushSize = std::size_t{1} << 20;

// Bytes that make a cell go out quoted: , " CR LF anywhere, and a space or
// tab at either end, which a reader might strip.
struct QuoteBytes {
  bool anywhere[256] = {};
  bool atEdge[256] = {};
  constexpr QuoteBytes() {
    for (const char c : {',', '"', '\r', '\n'}) anywhere[static_cast<unsigned char>(c)] = true;
    for (const char c : {' ', '\t'}) atEdge[static_cast<unsigned char>(c)] = true;
  }
};
constexpr QuoteBytes kQuoteBytes;

// The length of the whole rows at the start of `data`. Every line break
// inside a cell is quoted and every quote in a cell doubled, so a line feed
// outside quotes ends a row.
std::size_t WholeRows(const char* data, std::size_t size) {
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

}  // namespace

CsvRowWriter::CsvRowWriter(RowSink& sink)
    : sink_(sink), data_(new char[kFlushSize + kFlushSize / 4]), capacity_(kFlushSize + kFlushSize / 4) {}

char* CsvRowWriter::Room(std::size_t count) {
  if (capacity_ - size_ < count) Grow(count);
  return data_.get() + size_;
}

void CsvRowWriter::Grow(std::size_t count) {
  const std::size_t capacity = std::max(capacity_ * 2, size_ + count);
  std::unique_ptr<char[]> data(new char[capacity]);
  std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void CsvRowWriter::Cell(std::string_view text) {
  // One pass copies the cell and looks for what forces quotes; the cell is
  // written again, quoted, only when it has any. Room for the comma, the
  // quotes and every byte doubled.
  const std::size_t length = text.size();
  char* const begin = Room(2 * length + 3);
  char* next = begin;
  if (!rowEmpty_) *next++ = ',';
  rowEmpty_ = false;
  char* const cell = next;
  bool special = false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    cell[i] = c;
    special |= kQuoteBytes.anywhere[static_cast<unsigned char>(c)];
  }
  if (length > 0) {
    special |= kQuoteBytes.atEdge[static_cast<unsigned char>(text.front())] ||
               kQuoteBytes.atEdge[static_cast<unsigned char>(text.back())];
  }
  if (!special) {
    size_ += static_cast<std::size_t>(cell - begin) + length;
    return;
  }
  *next++ = '"';
  for (const char c : text) {
    if (c == '"') *next++ = '"';
    *next++ = c;
  }
  *next++ = '"';
  size_ += static_cast<std::size_t>(next - begin);
}

void CsvRowWriter::EndRow() {
  const std::size_t length = std::strlen(lineEnd_);
  std::memcpy(Room(length), lineEnd_, length);
  size_ += length;
  rowStart_ = size_;
  rowEmpty_ = true;
  if (size_ >= kFlushSize) Flush();
}

void CsvRowWriter::DropRow() noexcept {
  size_ = rowStart_;
  rowEmpty_ = true;
}

void CsvRowWriter::Flush() {
  if (Failed() || rowStart_ == 0) return;
  std::size_t written = 0;
  const int code = sink_.Write(data_.get(), rowStart_, written);
  if (code != 0) {
    error_ = std::string("cannot write the output: ") + std::strerror(code);
    // A write cut short (a disk that filled up) ends inside a row: take that
    // row back where the output allows it.
    const std::size_t partial = written - WholeRows(data_.get(), written);
    if (partial > 0 && !sink_.Unwrite(partial)) error_ += "; the last row written is incomplete";
    return;
  }
  std::memmove(data_.get(), data_.get() + rowStart_, size_ - rowStart_);
  size_ -= rowStart_;
  rowStart_ = 0;
}

}  // namespace quelbor

// The flat buffer of whole rows behind both output formats.
#include "rowwriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace quelbor {
namespace {

// Enough rows per write that the write costs nothing beside the rows
// (bench/batch_bench.cpp); the buffer grows only for a row longer than this.
constexpr std::size_t kFlushSize = std::size_t{1} << 20;

// `size` bytes in place of `data` (nullptr for none), as realloc gives them.
char* Allocated(char* data, std::size_t size) {
  void* const allocated = std::realloc(data, size);
  if (allocated == nullptr) throw std::bad_alloc();
  return static_cast<char*>(allocated);
}

}  // namespace

std::vector<const char*> ResultColumns(bool maxPrinciple, bool share, bool totals) {
  std::vector<const char*> columns = {"total", "payment", "verdict", "warnings"};
  if (maxPrinciple) columns.push_back("max_principle");
  if (share) columns.insert(columns.end(), {"share_percent", "headroom"});
  if (totals) columns.insert(columns.end(), {"total_paid", "total_interest"});
  return columns;
}

RowWriter::RowWriter(RowSink& sink)
    : sink_(sink), data_(Allocated(nullptr, kFlushSize + kFlushSize / 4)), capacity_(kFlushSize + kFlushSize / 4) {}

void RowWriter::Grow(std::size_t count) {
  const std::size_t capacity = std::max(capacity_ * 2, size_ + count);
  // On failure the old block stays, with the rows gathered in it.
  char* const data = Allocated(data_.get(), capacity);
  static_cast<void>(data_.release());
  data_.reset(data);
  capacity_ = capacity;
}

void RowWriter::EndRow() {
  // One byte or two, as the input's line end.
  char* const end = Room(2);
  end[0] = lineEnd_[0];
  end[lineEnd_.size() - 1] = lineEnd_.back();
  Commit(lineEnd_.size());
  rowStart_ = size_;
  rowEmpty_ = true;
  if (size_ >= kFlushSize) Flush();
}

void RowWriter::DropRow() noexcept {
  size_ = rowStart_;
  rowEmpty_ = true;
}

void RowWriter::AppendRows(std::string_view rows) {
  // Straight from where they are, the rows gathered before them first.
  Flush();
  if (!Failed() && !rows.empty()) WriteWholeRows(rows.data(), rows.size());
}

bool RowWriter::WriteWholeRows(const char* data, std::size_t size) {
  std::size_t written = 0;
  const int code = sink_.Write(data, size, written);
  if (code == 0) return true;
  errorCode_ = code;
  error_ = std::string("cannot write the output: ") + std::strerror(code);
  // A write cut short (a disk that filled up) ends inside a row: take that
  // row back where the output allows it.
  const std::size_t partial = written - WholeRows(data, written);
  if (partial > 0 && !sink_.Unwrite(partial)) error_ += "; the last row written is incomplete";
  return false;
}

void RowWriter::Flush() {
  if (Failed() || rowStart_ == 0) return;
  if (!WriteWholeRows(data_.get(), rowStart_)) return;
  std::memmove(data_.get(), data_.get() + rowStart_, size_ - rowStart_);
  size_ -= rowStart_;
  rowStart_ = 0;
}

}  // namespace quelbor

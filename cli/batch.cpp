// quelbor-calc --csv: libcsv reads, each complete row is calculated and
// written into one large output buffer that is flushed only between rows.
#include "batch.h"

#include <csv.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculation.h"
#include "textfields.h"

namespace quelbor {
namespace {

constexpr size_t kBlockSize = size_t{1} << 20;  // input read at a time
constexpr size_t kFlushSize = size_t{1} << 20;  // output gathered before a write
constexpr size_t kCellGrowth = size_t{64} << 10;  // libcsv's cell buffer steps
constexpr int kNoField = -1;

const char* const kResultColumns[] = {"total", "payment", "verdict", "warnings"};

// Spaces and tabs at either end belong to the cell: libcsv would strip them.
int NothingIsSpace(unsigned char) { return 0; }

// The output gathered between writes: room is checked once per piece, and
// the buffer grows only for a row longer than it.
class OutBuffer {
 public:
  explicit OutBuffer(size_t capacity) : data_(new char[capacity]), capacity_(capacity) {}

  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }
  // At least `count` writable bytes at the end; Commit says how many were used.
  char* Room(size_t count) {
    if (capacity_ - size_ < count) Grow(count);
    return data_.get() + size_;
  }
  void Commit(size_t count) { size_ += count; }
  void Put(char c) {
    *Room(1) = c;
    ++size_;
  }
  void Append(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  void Truncate(size_t size) { size_ = size; }
  // Forgets the first `count` bytes, once they are written.
  void Drop(size_t count) {
    std::memmove(data_.get(), data_.get() + count, size_ - count);
    size_ -= count;
  }

 private:
  void Grow(size_t count) {
    const size_t capacity = std::max(capacity_ * 2, size_ + count);
    std::unique_ptr<char[]> data(new char[capacity]);
    std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  size_t capacity_;
  size_t size_ = 0;
};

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

// Where a field's text of the current row is: in the output as written, or,
// when it had to be quoted there, in a copy.
struct FieldCell {
  size_t offset;  // in the output buffer
  size_t length;
  bool copied;
};

class Batch {
 public:
  Batch(int input, std::FILE* output) : input_(input), output_(output) {}
  ~Batch() { csv_free(&parser_); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  ExitStatus Run();

 private:
  static void OnCell(void* data, size_t length, void* self) {
    static_cast<Batch*>(self)->Cell(std::string_view(static_cast<const char*>(data), length));
  }
  static void OnRowEnd(int terminator, void* self) { static_cast<Batch*>(self)->RowEnd(terminator); }

  void Cell(std::string_view cell);
  void RowEnd(int terminator);
  void HeaderEnd(int terminator);
  // Returns true when the cell went out as it is, at `offset` in out_.
  bool WriteCell(std::string_view cell, size_t* offset = nullptr);
  // Feeds one piece of input that ends at a line feed or at the block's end.
  bool Parse(const char* data, size_t length, bool endsLine);
  // Remembers the first fault; later ones follow from it.
  void Fail(uint64_t line, const std::string& message);
  // Writes the rows completed so far; false when the output failed.
  bool Flush();
  ExitStatus Finish();
  size_t ReadBlock(char* block);

  int input_;
  std::FILE* output_;
  csv_parser parser_{};
  TextFields fields_;

  bool inHeader_ = true;
  std::vector<std::string> header_;
  std::vector<int> columnField_;  // per column: the Field it gives, or kNoField
  const char* lineEnd_ = "\n";    // output rows end as the header does

  size_t column_ = 0;     // cells seen in the current row
  FieldCell fieldCells_[kFieldCount] = {};
  std::string fieldCopies_[kFieldCount];
  Field givenFields_[kFieldCount] = {};  // the fields the current row has given
  int givenCount_ = 0;
  OutBuffer out_{kFlushSize + kFlushSize / 4};
  size_t rowStart_ = 0;   // where the current, incomplete row begins in out_

  // Where the input stands, for messages. Lines count line feeds.
  uint64_t line_ = 1;
  uint64_t rowLine_ = 1;    // line on which the current row began
  uint64_t quoteLine_ = 0;  // line on which the open quoted cell began
  uint64_t events_ = 0;     // cells and row ends reported so far
  uint64_t lineEvents_ = 0; // events_ when the current line began
  bool lineStartedQuoted_ = false;
  bool atLineStart_ = true;

  bool failed_ = false;
  bool outputFailed_ = false;  // nothing more may be written
  std::string error_;
};

void Batch::Fail(uint64_t line, const std::string& message) {
  if (failed_) return;
  failed_ = true;
  error_ = "line " + std::to_string(line) + ": " + message;
}

bool Batch::WriteCell(std::string_view cell, size_t* offset) {
  // One pass copies the cell and looks for what forces quotes; the cell is
  // written again, quoted, only when it has any.
  const size_t length = cell.size();
  char* const begin = out_.Room(2 * length + 2);
  bool special = false;
  for (size_t i = 0; i < length; ++i) {
    const char c = cell[i];
    begin[i] = c;
    special |= kQuoteBytes.anywhere[static_cast<unsigned char>(c)];
  }
  if (length > 0) {
    special |= kQuoteBytes.atEdge[static_cast<unsigned char>(cell.front())] ||
               kQuoteBytes.atEdge[static_cast<unsigned char>(cell.back())];
  }
  if (!special) {
    if (offset != nullptr) *offset = out_.size();
    out_.Commit(length);
    return true;
  }
  char* next = begin;
  *next++ = '"';
  for (const char c : cell) {
    if (c == '"') *next++ = '"';
    *next++ = c;
  }
  *next++ = '"';
  out_.Commit(static_cast<size_t>(next - begin));
  return false;
}

void Batch::Cell(std::string_view cell) {
  ++events_;
  if (failed_) return;
  if (inHeader_) {
    if (column_ > 0) out_.Put(',');
    WriteCell(cell);
    header_.emplace_back(cell);
    ++column_;
    return;
  }
  if (column_ == columnField_.size()) {
    // Keeping the cell would put it under "total"; dropping it would lose it.
    Fail(rowLine_, "row has more cells than the header's " + std::to_string(columnField_.size()));
    return;
  }
  if (column_ > 0) out_.Put(',');
  const int field = columnField_[column_++];
  if (field == kNoField) {
    WriteCell(cell);
    return;
  }
  // The text is handed over at the row's end: out_ may move until then.
  FieldCell& spot = fieldCells_[field];
  spot.copied = !WriteCell(cell, &spot.offset);
  spot.length = cell.size();
  if (spot.copied) fieldCopies_[field].assign(cell);
  givenFields_[givenCount_++] = static_cast<Field>(field);
}

void Batch::HeaderEnd(int terminator) {
  inHeader_ = false;
  if (terminator == '\r') lineEnd_ = "\r\n";
  columnField_.assign(header_.size(), kNoField);
  const std::string* given[kFieldCount] = {};
  for (size_t column = 0; column < header_.size(); ++column) {
    const std::string& name = header_[column];
    for (const char* result : kResultColumns) {
      if (name == result) {
        return Fail(rowLine_, "the header already has a column \"" + name +
                                  "\", which the results would repeat");
      }
    }
    const InputField* input = FindInputField(name);
    if (input == nullptr) continue;
    const int field = static_cast<int>(input->field);
    if (given[field] != nullptr) {
      return Fail(rowLine_, *given[field] == name
                                ? "the header has the column \"" + name + "\" twice"
                                : "the header has both \"" + *given[field] + "\" and \"" + name +
                                      "\", which name the same field");
    }
    given[field] = &name;
    columnField_[column] = field;
  }
  for (const char* result : kResultColumns) {
    out_.Put(',');
    out_.Append(result);
  }
  out_.Append(lineEnd_);
}

void Batch::RowEnd(int terminator) {
  ++events_;
  if (failed_) return;
  // A row ended by a lone carriage return lets the next begin on this line.
  rowLine_ = line_;
  if (inHeader_) {
    HeaderEnd(terminator);
  } else {
    // A short row: the missing cells are empty, so its results still line up.
    for (; column_ < columnField_.size(); ++column_) out_.Put(',');
    for (int i = 0; i < givenCount_; ++i) {
      const int field = static_cast<int>(givenFields_[i]);
      const FieldCell& spot = fieldCells_[field];
      fields_.SetInput(givenFields_[i], spot.copied ? std::string_view(fieldCopies_[field])
                                                    : std::string_view(out_.data() + spot.offset, spot.length));
    }
    givenCount_ = 0;
    Calculate(fields_);
    out_.Put(',');
    WriteCell(fields_.Output(Field::Total));
    out_.Put(',');
    WriteCell(fields_.Output(Field::Payment));
    out_.Put(',');
    WriteCell(fields_.Output(Field::Solution));
    out_.Put(',');
    WriteCell(fields_.Warnings());
    out_.Append(lineEnd_);
    fields_.Clear();
  }
  if (failed_) return;
  column_ = 0;
  rowStart_ = out_.size();
  if (out_.size() >= kFlushSize) Flush();
}

bool Batch::Flush() {
  if (rowStart_ == 0) return true;
  if (std::fwrite(out_.data(), 1, rowStart_, output_) != rowStart_) {
    const int code = errno;
    failed_ = true;
    outputFailed_ = true;
    error_ = std::string("cannot write the output: ") + std::strerror(code);
    return false;
  }
  out_.Drop(rowStart_);
  rowStart_ = 0;
  return true;
}

bool Batch::Parse(const char* data, size_t length, bool endsLine) {
  if (atLineStart_) {
    atLineStart_ = false;
    lineStartedQuoted_ = parser_.quoted != 0;
    lineEvents_ = events_;
    if (!lineStartedQuoted_) rowLine_ = line_;
  }
  const size_t parsed = csv_parse(&parser_, data, length, OnCell, OnRowEnd, this);
  if (failed_) return false;
  if (parsed < length) {
    if (csv_error(&parser_) != CSV_EPARSE) {
      Fail(line_, "cell too large for memory");
    } else if (data[parsed] == '"') {
      Fail(line_, "quote inside an unquoted cell");
    } else {
      Fail(line_, "text after a closing quote");
    }
    return false;
  }
  if (endsLine) {
    // Only a quoted cell carries a line feed over; if anything was reported
    // on this line, the cell still open began here.
    if (parser_.quoted != 0 && (!lineStartedQuoted_ || events_ != lineEvents_)) quoteLine_ = line_;
    ++line_;
    atLineStart_ = true;
  }
  return true;
}

size_t Batch::ReadBlock(char* block) {
  size_t filled = 0;
  while (filled < kBlockSize) {
    const ssize_t got = read(input_, block + filled, kBlockSize - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      failed_ = true;
      error_ = std::string("cannot read the input: ") + std::strerror(code);
      break;
    }
    filled += static_cast<size_t>(got);
  }
  return filled;
}

ExitStatus Batch::Finish() {
  // Only complete rows leave: a fault drops the row it was found in.
  if (!outputFailed_) {
    out_.Truncate(rowStart_);
    if (Flush() && std::fflush(output_) != 0 && !failed_) {
      failed_ = true;
      error_ = std::string("cannot write the output: ") + std::strerror(errno);
    }
  }
  if (!failed_) return kExitOk;
  std::fprintf(stderr, "quelbor-calc: %s\n", error_.c_str());
  return kExitBadInput;
}

ExitStatus Batch::Run() {
  if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    std::fprintf(stderr, "quelbor-calc: out of memory\n");
    return kExitBadInput;
  }
  csv_set_space_func(&parser_, NothingIsSpace);
  csv_set_blk_size(&parser_, kCellGrowth);
  const std::unique_ptr<char[]> block(new char[kBlockSize]);

  bool first = true;
  for (;;) {
    const size_t filled = ReadBlock(block.get());
    if (failed_ || filled == 0) break;
    const char* next = block.get();
    const char* const end = next + filled;
    if (first) {
      first = false;
      // Blocks are full until the last, so a byte-order mark is never split.
      if (filled >= 3 && std::memcmp(next, "\xEF\xBB\xBF", 3) == 0) next += 3;
    }
    while (next < end && !failed_) {
      const void* lineFeed = std::memchr(next, '\n', static_cast<size_t>(end - next));
      const char* pieceEnd = lineFeed != nullptr ? static_cast<const char*>(lineFeed) + 1 : end;
      if (!Parse(next, static_cast<size_t>(pieceEnd - next), lineFeed != nullptr)) break;
      next = pieceEnd;
    }
    if (failed_ || filled < kBlockSize) break;
  }
  if (failed_) return Finish();

  if (csv_fini(&parser_, OnCell, OnRowEnd, this) != 0 && !failed_) {
    const bool openedHere = !atLineStart_ && (!lineStartedQuoted_ || events_ != lineEvents_);
    Fail(openedHere ? line_ : quoteLine_, "unterminated quoted cell");
  }
  if (!failed_ && inHeader_) {
    failed_ = true;
    error_ = "no header row in the input";
  }
  return Finish();
}

}  // namespace

ExitStatus RunBatch(int input, std::FILE* output) {
  Batch batch(input, output);
  return batch.Run();
}

}  // namespace quelbor

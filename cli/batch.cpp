// quelbor-calc --csv: libcsv reads (a line without quotes is split here),
// each complete row is calculated as soon as a read brings it, and the row
// writer hands the output on in whole rows.
#include "batch.h"

#include <csv.h>
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bytescan.h"
#include "calculation.h"
#include "csvwriter.h"
#include "jsonwriter.h"
#include "maxprinciple.h"
#include "textfields.h"

namespace quelbor {

volatile std::sig_atomic_t gBatchStop = 0;

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;  // the most input one read takes
constexpr std::size_t kCellGrowth = std::size_t{64} << 10;  // libcsv's cell buffer steps
constexpr int kNoField = -1;

// Spaces and tabs at either end belong to the cell: libcsv would strip them.
int NothingIsSpace(unsigned char) { return 0; }

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// `name` without white space at either end and in ASCII lower case.
std::string Loosened(std::string_view name) {
  while (!name.empty() && IsWhiteSpace(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsWhiteSpace(name.back())) name.remove_suffix(1);
  std::string loose(name);
  for (char& c : loose) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return loose;
}

// A field's text of the current row: its start, enough for the calculation
// and for a message quoting it, and its full length. The start is copied
// only from libcsv, which reuses its cell buffer; a plain line stays put in
// the input block until its row has been written.
struct FieldText {
  const char* data;
  std::size_t length;
  char copy[kQuotedBytes];
  std::string_view Kept() const { return {data, std::min(length, kQuotedBytes)}; }
};

class Batch {
 public:
  Batch(int input, RowSink& output, const RunOptions& options)
      : input_(input),
        options_(options),
        resultColumns_(ResultColumns(options.maxPrinciple, options.totals, options.totals)),
        writer_(options.json ? std::unique_ptr<RowWriter>(new JsonRowWriter(output))
                             : std::unique_ptr<RowWriter>(new CsvRowWriter(output))),
        out_(*writer_) {}
  ~Batch() { csv_free(&parser_); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  ExitStatus Run();

 private:
  // No exception may cross libcsv, which is C: memory running out is a
  // fault of the row, like a quote left open.
  static void OnCell(void* data, std::size_t length, void* self) {
    Batch& batch = *static_cast<Batch*>(self);
    try {
      batch.Cell<From::kLibcsv>(std::string_view(static_cast<const char*>(data), length));
    } catch (const std::bad_alloc&) {
      batch.FailOutOfMemory();
    }
  }
  static void OnRowEnd(int terminator, void* self) {
    Batch& batch = *static_cast<Batch*>(self);
    try {
      batch.RowEnd(terminator);
    } catch (const std::bad_alloc&) {
      batch.FailOutOfMemory();
    }
  }

  // Where a cell comes from: libcsv's buffer, which it reuses, or a plain
  // line, which stays put until its row is written and may have gone to the
  // writer whole.
  enum class From { kLibcsv, kLine, kWrittenLine };
  template <From kFrom>
  void Cell(std::string_view cell);
  // The cells that are no row's, out of line, so that the path every other
  // cell takes needs no stack frame (bench/batch_bench.cpp).
  [[gnu::noinline]] void HeaderCell(std::string_view cell);
  [[gnu::noinline]] void FailTooManyCells();
  void RowEnd(int terminator);
  void HeaderEnd(int terminator);
  void WriteResults();
  // Feeds one piece of input that ends at a line end or at the block's end.
  bool Parse(const char* data, std::size_t length, bool endsLine);
  // Reports the cells and the end of a whole line that holds no quote.
  void ParsePlainLine(const char* data, std::size_t length);
  // Reports the cells of such a line, without its line end.
  template <From kFrom>
  void SplitPlainLine(const char* data, std::size_t length);
  // Parses `size` bytes of input, line ends counted, and answers every row
  // they complete; a row they leave open goes on in the next call.
  void ParseBlock(const char* block, std::size_t size);
  // Remembers the first fault; later ones follow from it.
  void Fail(std::uint64_t line, const std::string& message);
  void FailOutOfMemory() noexcept;
  [[gnu::noinline]] void FailTooLong();
  bool Stopped() const { return failed_ || stopped_ || out_.Failed(); }
  ExitStatus Finish();
  void ReadAll();
  // One read or more, until at least `least` bytes or the input's end; 0
  // when it ends, a stop was asked for or the read failed.
  std::size_t Read(char* block, std::size_t least);
  // True when a read would not wait: input is there, or its end.
  bool InputReady() const;

  int input_;
  RunOptions options_;
  std::vector<const char*> resultColumns_;
  csv_parser parser_{};
  TextFields fields_;
  LoanTotalsText totals_;  // kept from row to row, with its refusal's capacity
  std::unique_ptr<RowWriter> writer_;
  RowWriter& out_;

  bool inHeader_ = true;
  std::vector<std::string> header_;
  std::vector<int> columnField_;        // per column: the Field it gives, or kNoField
  std::size_t fieldColumn_[kFieldCount] = {};  // per given field: its column

  std::size_t column_ = 0;  // cells seen in the current row
  FieldText fieldTexts_[kFieldCount] = {};
  Field givenFields_[kFieldCount] = {};  // the fields the current row has given
  int givenCount_ = 0;
  TextList refusals_;      // --strict's reasons for the current row
  bool refusedAny_ = false;

  // Where the input stands, for messages. Lines end at LF, CRLF or a lone CR.
  std::uint64_t line_ = 1;
  std::uint64_t rowLine_ = 1;    // line on which the current row began
  std::uint64_t quoteLine_ = 0;  // line on which the open quoted cell began
  std::uint64_t events_ = 0;     // cells and row ends reported so far
  std::uint64_t lineEvents_ = 0; // events_ when the current line began
  bool lineStartedQuoted_ = false;
  bool atLineStart_ = true;
  bool crEndedBlock_ = false;    // the last block ended in CR, which ended a line
  bool fedLineEnd_ = true;       // libcsv's last byte was a line end, or it has had none
  std::size_t rowBytes_ = 0;     // of the current row, before the line now parsed
  bool inputEnded_ = false;

  bool failed_ = false;
  bool stopped_ = false;  // a stop was asked for
  std::string error_;
};

void Batch::Fail(std::uint64_t line, const std::string& message) {
  if (failed_) return;
  failed_ = true;
  error_ = "line " + std::to_string(line) + ": " + message;
}

void Batch::FailOutOfMemory() noexcept {
  // The message is short: after a large request has failed, a small one
  // still succeeds; if even that fails, Finish says only "out of memory".
  failed_ = true;
  try {
    error_.clear();
    error_ = "line " + std::to_string(rowLine_) + ": not enough memory for " + (inHeader_ ? "the header" : "the row");
  } catch (const std::bad_alloc&) {
    error_.clear();
  }
}

void Batch::FailTooLong() {
  Fail(rowLine_, std::string(inHeader_ ? "the header" : "the row") + " is longer than " +
                     std::to_string(options_.maxRowBytes) + " bytes (--max-row-bytes raises the limit)");
}

template <Batch::From kFrom>
void Batch::Cell(std::string_view cell) {
  ++events_;
  if (failed_) return;
  if (inHeader_) return HeaderCell(cell);
  if (column_ == columnField_.size()) return FailTooManyCells();
  if (kFrom != From::kWrittenLine) out_.Cell(cell);
  const int field = columnField_[column_++];
  if (field == kNoField) return;
  FieldText& text = fieldTexts_[field];
  text.length = cell.size();
  text.data = cell.data();
  if (kFrom == From::kLibcsv) {
    if (!cell.empty()) std::memcpy(text.copy, cell.data(), std::min(cell.size(), kQuotedBytes));
    text.data = text.copy;
  }
  givenFields_[givenCount_++] = static_cast<Field>(field);
}

void Batch::HeaderCell(std::string_view cell) {
  header_.emplace_back(cell);
  ++column_;
}

void Batch::FailTooManyCells() {
  // Keeping the cell would put it under "total"; dropping it would lose it.
  Fail(rowLine_, "row has more cells than the header's " + std::to_string(columnField_.size()));
}

void Batch::HeaderEnd(int terminator) {
  inHeader_ = false;
  if (terminator == '\r') out_.SetLineEnd("\r\n");
  columnField_.assign(header_.size(), kNoField);
  const std::string* given[kFieldCount] = {};
  for (std::size_t column = 0; column < header_.size(); ++column) {
    const std::string& name = header_[column];
    for (const char* result : resultColumns_) {
      if (name == result) {
        return Fail(rowLine_, "the header already has a column " + MessageQuote(name) + ", which the results would repeat");
      }
    }
    const InputField* input = FindInputField(name);
    if (input == nullptr) {
      // Passed through, such a column would leave its field blank unseen.
      const std::string loose = Loosened(name);
      if (FindInputField(loose) != nullptr) {
        return Fail(rowLine_, "the header column " + MessageQuote(name) + " differs from the field \"" + loose +
                                  "\" only in case or white space");
      }
      continue;
    }
    const int field = static_cast<int>(input->field);
    if (given[field] != nullptr) {
      return Fail(rowLine_, *given[field] == name
                                ? "the header has the column " + MessageQuote(name) + " twice"
                                : "the header has both " + MessageQuote(*given[field]) + " and " + MessageQuote(name) +
                                      ", which name the same field");
    }
    given[field] = &name;
    columnField_[column] = field;
    fieldColumn_[field] = column;
  }
  if (std::all_of(columnField_.begin(), columnField_.end(), [](int field) { return field == kNoField; })) {
    // Every row would be calculated as all blank.
    std::string message = "the header names no field (such as principle, interest, term or income)";
    for (const std::string& name : header_) {
      if (name.find(';') != std::string::npos) return Fail(rowLine_, message + "; is the file separated by semicolons?");
      if (name.find('\t') != std::string::npos) return Fail(rowLine_, message + "; is the file separated by tabs?");
    }
    return Fail(rowLine_, message);
  }
  const std::string refusal = out_.Header(header_, resultColumns_);
  if (!refusal.empty()) Fail(rowLine_, refusal);
}

void Batch::WriteResults() {
  if (options_.strict) {
    refusals_.Clear();
    for (int i = 0; i < givenCount_; ++i) {
      const int field = static_cast<int>(givenFields_[i]);
      const FieldText& text = fieldTexts_[field];
      const std::string reason = StrictRefusal(header_[fieldColumn_[field]], text.Kept(), text.length);
      if (!reason.empty()) refusals_.Add(reason);
    }
    if (!refusals_.Empty()) {
      refusedAny_ = true;
      out_.Results({false, {}, {}, {}, &refusals_, options_.maxPrinciple ? "" : nullptr,
                    options_.totals ? "" : nullptr, options_.totals ? &totals_ : nullptr});
      return;
    }
  }
  for (int i = 0; i < givenCount_; ++i) {
    fields_.SetInput(givenFields_[i], fieldTexts_[static_cast<int>(givenFields_[i])].Kept());
  }
  const LoanInputs inputs = Calculate(fields_);
  char maxPrinciple[kCentsTextSize];
  if (options_.maxPrinciple) MaxPrincipleText(inputs, maxPrinciple);
  if (options_.totals) {
    LoanTotals(inputs, totals_);
    if (!totals_.refusal.empty()) fields_.Warn(totals_.refusal.c_str());
  }
  out_.Results({true, fields_.Output(Field::Total), fields_.Output(Field::Payment), fields_.Output(Field::Solution),
                &fields_.Warnings(), options_.maxPrinciple ? maxPrinciple : nullptr,
                options_.totals ? totals_.share : nullptr, options_.totals ? &totals_ : nullptr});
  fields_.Clear();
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
    for (; column_ < columnField_.size(); ++column_) out_.Cell({});
    WriteResults();
    givenCount_ = 0;
    out_.EndRow();
  }
  column_ = 0;
}

bool Batch::Parse(const char* data, std::size_t length, bool endsLine) {
  if (atLineStart_) {
    atLineStart_ = false;
    lineStartedQuoted_ = parser_.quoted != 0;
    lineEvents_ = events_;
    if (!lineStartedQuoted_) rowLine_ = line_;
  }
  // libcsv is at a row's start exactly when its last byte ended a line
  // outside quotes; from there a line without quotes is its cells split at
  // every comma, which is faster done here (bench/batch_bench.cpp).
  const bool atRowStart = fedLineEnd_ && parser_.quoted == 0;
  const char last = data[length - 1];
  const bool endsInLineEnd = last == '\n' || last == '\r';
  // The bound holds before libcsv or the writer copies a byte of the row,
  // so that an endless line ends in memory of a few times the bound. The
  // line end that may end the row is not the row's.
  std::size_t rowBytes = rowBytes_ + length;
  if (endsLine) rowBytes -= last == '\n' && length > 1 && data[length - 2] == '\r' ? 2 : 1;
  if (rowBytes > options_.maxRowBytes) {
    FailTooLong();
    return false;
  }
  std::size_t parsed = length;
  if (endsLine && atRowStart && std::memchr(data, '"', length) == nullptr) {
    try {
      ParsePlainLine(data, length);
    } catch (const std::bad_alloc&) {
      FailOutOfMemory();
    }
  } else {
    fedLineEnd_ = endsInLineEnd;
    parsed = csv_parse(&parser_, data, length, OnCell, OnRowEnd, this);
  }
  if (failed_ || out_.Failed()) return false;
  // A line end outside quotes has ended the row, or was an empty line.
  rowBytes_ = endsInLineEnd && parser_.quoted == 0 ? 0 : rowBytes_ + length;
  if (parsed < length) {
    if (csv_error(&parser_) != CSV_EPARSE) {
      FailOutOfMemory();
    } else if (data[parsed] == '"') {
      Fail(line_, "quote inside an unquoted cell");
    } else {
      Fail(line_, "text after a closing quote");
    }
    return false;
  }
  if (endsLine) {
    // Only a quoted cell carries a line end over; if anything was reported
    // on this line, the cell still open began here.
    if (parser_.quoted != 0 && (!lineStartedQuoted_ || events_ != lineEvents_)) quoteLine_ = line_;
    ++line_;
    atLineStart_ = true;
  }
  return true;
}

void Batch::ParsePlainLine(const char* data, std::size_t length) {
  // Its line end is LF, CRLF or a lone CR; libcsv reports the first byte of
  // it, and an empty line is no row.
  int terminator = static_cast<unsigned char>(data[--length]);
  if (terminator == '\n' && length > 0 && data[length - 1] == '\r') terminator = data[--length];
  if (length == 0) return;
  if (!inHeader_ && out_.JoinedCells(std::string_view(data, length))) {
    SplitPlainLine<From::kWrittenLine>(data, length);
  } else {
    SplitPlainLine<From::kLine>(data, length);
  }
  RowEnd(terminator);
}

template <Batch::From kFrom>
void Batch::SplitPlainLine(const char* data, std::size_t length) {
  // Cells are short: one memchr per cell would cost more than the bytes.
  const char* cell = data;
  const auto cellTo = [&](const char* comma) {
    Cell<kFrom>(std::string_view(cell, static_cast<std::size_t>(comma - cell)));
    cell = comma + 1;
  };
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    for (std::uint64_t commas = BytesEqual(LoadWord(data + i), ','); commas != 0; commas &= commas - 1) {
      cellTo(data + i + FirstMarked(commas));
    }
  }
  for (; i < length; ++i) {
    if (data[i] == ',') cellTo(data + i);
  }
  Cell<kFrom>(std::string_view(cell, static_cast<std::size_t>(data + length - cell)));
}

void Batch::ParseBlock(const char* block, std::size_t size) {
  const char* next = block;
  const char* const end = block + size;
  // The LF of a CRLF that the block boundary split: its CR ended the line.
  if (crEndedBlock_ && *next == '\n') {
    if (!Parse(next, 1, false)) return;
    ++next;
  }
  crEndedBlock_ = end[-1] == '\r';
  // The next line feed is looked up again only once passed, so that a run of
  // lone CRs costs no rescans.
  const char* lineFeed = static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
  while (next < end && !Stopped()) {
    if (lineFeed != nullptr && lineFeed < next) {
      lineFeed = static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
    }
    const char* const limit = lineFeed != nullptr ? lineFeed : end;
    const void* cr = std::memchr(next, '\r', static_cast<std::size_t>(limit - next));
    const char* pieceEnd = end;
    bool endsLine = true;
    if (cr != nullptr && static_cast<const char*>(cr) + 1 < limit) {
      pieceEnd = static_cast<const char*>(cr) + 1;  // a lone CR
    } else if (lineFeed != nullptr) {
      pieceEnd = lineFeed + 1;  // LF, or CRLF as one line end
    } else if (cr == nullptr) {
      endsLine = false;  // the line goes on in the next block (a CR there ends it)
    }
    if (!Parse(next, static_cast<std::size_t>(pieceEnd - next), endsLine)) return;
    next = pieceEnd;
  }
}

std::size_t Batch::Read(char* block, std::size_t least) {
  std::size_t filled = 0;
  while (filled < least) {
    // Seen here, a request that came between reads need not wait for input.
    if (gBatchStop != 0) {
      stopped_ = true;
      return 0;
    }
    const ssize_t got = read(input_, block + filled, kBlockSize - filled);
    if (got == 0) {
      inputEnded_ = true;
      break;
    }
    if (got < 0) {
      if (errno == EINTR) continue;  // a stop shows at the top of the loop
      const int code = errno;
      failed_ = true;
      error_ = std::string("cannot read the input: ") + std::strerror(code);
      return 0;
    }
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

bool Batch::InputReady() const {
  pollfd ready{input_, POLLIN, 0};
  // An error or a descriptor poll cannot watch: the read will tell.
  return poll(&ready, 1, 0) != 0;
}

void Batch::ReadAll() {
  const std::unique_ptr<char[]> block(new char[kBlockSize]);
  // The first read waits for three bytes, so that a byte-order mark is
  // never split.
  for (std::size_t least = 3; !Stopped() && !inputEnded_; least = 1) {
    // Every row that came is answered before the batch waits for more: a
    // producer that sends a few rows and pauses has their results at once.
    // A file or a busy pipe never waits, and writes in whole blocks.
    if (out_.HasRows() && !InputReady()) {
      out_.Flush();
      if (out_.Failed()) return;
    }
    std::size_t size = Read(block.get(), least);
    const char* data = block.get();
    if (least == 3 && size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
      data += 3;
      size -= 3;
    }
    if (size > 0) ParseBlock(data, size);
  }
}

ExitStatus Batch::Finish() {
  // Only complete rows leave: a fault drops the row it was found in.
  out_.DropRow();
  out_.Flush();
  if (out_.Failed()) {
    // A reader that went away asked for no more: the program ends quietly,
    // by the signal.
    if (!(out_.ErrorCode() == EPIPE && gBatchStop == SIGPIPE)) {
      std::fprintf(stderr, "quelbor-calc: %s\n", out_.Error().c_str());
    }
    return kExitBadInput;
  }
  if (failed_) {
    const std::string prefix = options_.inputName.empty() ? "" : options_.inputName + ": ";
    std::fprintf(stderr, "quelbor-calc: %s%s\n", prefix.c_str(), error_.empty() ? "out of memory" : error_.c_str());
    return kExitBadInput;
  }
  if (stopped_) return kExitBadInput;
  return refusedAny_ ? kExitRefused : kExitOk;
}

ExitStatus Batch::Run() {
  if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    std::fprintf(stderr, "quelbor-calc: out of memory\n");
    return kExitBadInput;
  }
  csv_set_space_func(&parser_, NothingIsSpace);
  csv_set_blk_size(&parser_, kCellGrowth);
  try {
    ReadAll();
  } catch (const std::bad_alloc&) {
    FailOutOfMemory();
  }
  if (Stopped()) return Finish();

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

ExitStatus RunBatch(int input, RowSink& output, const RunOptions& options) {
  try {
    Batch batch(input, output, options);
    return batch.Run();
  } catch (const std::bad_alloc&) {
    // Only before the first row: the batch catches it from there on.
    std::fprintf(stderr, "quelbor-calc: out of memory\n");
    return kExitBadInput;
  }
}

}  // namespace quelbor

// quelbor-calc --csv, one pipeline: input is read, cut into lines and rows,
// each row calculated as soon as a read brings it whole, and the row writer
// hands the output on in whole rows. Each path and what it is measured to
// earn (bench/batch_bench.cpp, generated rows on one thread):
// - A row on one line without quotes (PlainRow) is read here in one pass,
//   eight bytes at a time, that finds its commas and its line end and sees
//   whether its cells need quotes: libcsv alone takes 1.5 times as long.
// - libcsv reads every other line: the header, quoted cells, line breaks
//   inside them, a line that a read cut, and the faults of strict RFC 4180.
// - The writer takes a plain line's cells at once where none needs quotes
//   (CsvRowWriter::JoinedCells), and each result cell as it is.
// - A row's rate and term texts fix half of its calculation, which a cache
//   of the pairs met (LoanTermsCache, one a thread) reads and works out once
//   a pair: 0.78 times the row's time.
// - With --jobs N (ParallelBatch), the header's batch reads it, and blocks
//   of whole rows, cut where a line end lies outside quotes, go to N
//   threads that each run the same steps and are written in input order:
//   8 threads ran 5.2 times as fast as one. A row longer than a few blocks,
//   or a shortage of threads or memory, sends the rest to one thread.
#include "batch.h"

#include <csv.h>
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bytescan.h"
#include "calculation.h"
#include "csvwriter.h"
#include "jsonwriter.h"
#include "loanterms.h"
#include "maxprinciple.h"
#include "textfields.h"

namespace quelbor {

volatile std::sig_atomic_t gBatchStop = 0;

namespace {

constexpr std::size_t kCellGrowth = std::size_t{64} << 10;  // libcsv's cell buffer steps
constexpr int kNoField = -1;
constexpr std::size_t kNoColumn = SIZE_MAX;

// True when a read of `fd` would not wait: input is there, or its end.
bool InputReady(int fd) {
  pollfd ready{fd, POLLIN, 0};
  // An error or a descriptor poll cannot watch: the read will tell.
  return poll(&ready, 1, 0) != 0;
}

// The length of a figure's text: where the zero is in its buffer, whose
// bytes are all set.
std::size_t FigureLength(const char (&text)[sizeof FigureTexts::totaltxt]) {
  static_assert(sizeof text == 16, "two words");
  const std::uint64_t zeros = FirstBelow(LoadWord(text), 1);
  return zeros != 0 ? static_cast<std::size_t>(FirstMarked(zeros))
                    : 8 + static_cast<std::size_t>(FirstMarked(FirstBelow(LoadWord(text + 8), 1)));
}

// A plain line's cell whose start is `start[0]`: it ends at the comma or
// line end one byte before the next cell's start.
std::string_view CellFrom(const char* const* start) {
  return {start[0], static_cast<std::size_t>(start[1] - 1 - start[0])};
}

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
// from libcsv, which reuses its cell buffer; a plain line stays put in the
// input block until its row has been written.
struct CellText {
  const char* data;
  std::size_t length;
  std::string_view Kept() const { return {data, std::min(length, kQuotedBytes)}; }
};
struct FieldText : CellText {
  char copy[kQuotedBytes];
  void Copy(std::string_view cell) {
    length = cell.size();
    if (!cell.empty()) std::memcpy(copy, cell.data(), std::min(cell.size(), kQuotedBytes));
    data = copy;
  }
};

class Batch {
 public:
  // `terms`: the cache of loan terms this thread keeps from batch to batch,
  // or nullptr for one of the batch's own, made at its first row.
  Batch(int input, RowSink& output, const RunOptions& options, LoanTermsCache* terms = nullptr)
      : input_(input),
        options_(options),
        resultColumns_(ResultColumns(options.maxPrinciple, options.totals, options.totals)),
        writer_(options.json ? std::unique_ptr<RowWriter>(new JsonRowWriter(output))
                             : std::unique_ptr<RowWriter>(new CsvRowWriter(output))),
        out_(*writer_),
        terms_(terms) {
    std::fill(std::begin(fieldColumn_), std::end(fieldColumn_), kNoColumn);
    if (options.omitHeader) out_.OmitHeaderRow();
  }
  ~Batch() { csv_free(&parser_); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // The whole input on one thread: each read's rows answered before the
  // next read waits.
  ExitStatus Run();

  // The same steps for one block at a time, which ParallelBatch hands out.
  // Sets the CSV parser up; false (the batch failed) without memory for it.
  bool Start();
  // Takes the header of `head`, whose rows this batch goes on with: its
  // blocks start at a row boundary after the header.
  void TakeHeader(const Batch& head);
  // Feeds a block of input; one that is not the last ends at a row boundary
  // (or holds a row longer than the bound, which fails it).
  void Feed(const char* block, std::size_t size) {
    if (size > 0) ParseBlock(block, size);
  }
  // After the last block: what the end of the input finds wrong.
  void EndInput();
  // Writes the whole rows gathered, dropping the row a fault cut.
  void Close();
  bool InHeader() const { return inHeader_; }
  bool Ended() const { return Stopped(); }
  bool RefusedAny() const { return refusedAny_; }
  // Lines ended so far.
  std::uint64_t LinesRead() const { return line_ - 1; }
  // The message and the status of the run, its lines counted after the
  // first `lineOffset`.
  ExitStatus Report(std::uint64_t lineOffset = 0) const;
  void FailOutOfMemory() noexcept;
  // Goes on with the input where `lines` lines have been read and parsed
  // elsewhere, at a row boundary, on this thread to the input's end; `data`
  // is what came after the last whole row.
  ExitStatus RunRest(std::uint64_t lines, bool refusedAny, std::string& data);

 private:
  // No exception may cross libcsv, which is C: memory running out is a
  // fault of the row, like a quote left open.
  static void OnCell(void* data, std::size_t length, void* self) {
    Batch& batch = *static_cast<Batch*>(self);
    try {
      batch.Cell(std::string_view(static_cast<const char*>(data), length));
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

  // A cell from libcsv's buffer, which it reuses.
  void Cell(std::string_view cell);
  // The cells that are no row's, out of line, so that the path every other
  // cell takes needs no stack frame (bench/batch_bench.cpp).
  [[gnu::noinline]] void HeaderCell(std::string_view cell);
  [[gnu::noinline]] void FailTooManyCells();
  void RowEnd(int terminator);
  void HeaderEnd(int terminator);
  // The results of a row of `cells` cells: a field whose column lies
  // beyond them is blank.
  void WriteResults(std::size_t cells);
  // The calculated results, each field's text from `read` as ReadInputs
  // takes it; a template, so that a plain line's whole row reads each
  // field with two loads: 5% fewer instructions a row and 2.5% less time
  // (bench/batch_bench.cpp).
  template <typename ReadText>
  void WriteFigures(ReadText&& read);
  // Feeds one piece of input that ends at a line end or at the block's end.
  bool Parse(const char* data, std::size_t length, bool endsLine);
  // A row on one line without quotes, which most rows are, read in one
  // pass from its start at `line` in a block ending at `end`: its cells go
  // to the writer, its results after them. Returns where the next line
  // begins, or nullptr for a line that Parse takes instead: one that holds
  // a quote, more cells than the header, or more bytes than the bound, or
  // whose line end the block leaves out.
  const char* PlainRow(const char* line, const char* end);
  // Pads a row of `cells` cells to the header's, and adds its results.
  void EndCells(std::size_t cells);
  // Parses `size` bytes of input, line ends counted, and answers every row
  // they complete; a row they leave open goes on in the next call.
  void ParseBlock(const char* block, std::size_t size);
  // Remembers the first fault; later ones follow from it.
  void Fail(std::uint64_t line, const std::string& message);
  [[gnu::noinline]] void FailTooLong();
  bool Stopped() const { return failed_ || stopped_ || out_.Failed(); }
  ExitStatus Finish();
  // Reads and parses to the input's end; `atStart`: from its first byte.
  void ReadAll(bool atStart = true);
  // One read or more, until at least `least` bytes or the input's end; 0
  // when it ends, a stop was asked for or the read failed.
  std::size_t Read(char* block, std::size_t least);

  int input_;
  RunOptions options_;
  std::vector<const char*> resultColumns_;
  csv_parser parser_{};
  LoanTotalsText totals_;  // kept from row to row, with its refusal's capacity
  std::unique_ptr<RowWriter> writer_;
  RowWriter& out_;
  std::unique_ptr<LoanTermsCache> ownTerms_;
  LoanTermsCache* terms_;

  bool inHeader_ = true;
  std::vector<std::string> header_;
  std::vector<int> columnField_;        // per column: the Field it gives, or kNoField
  std::size_t fieldColumn_[kFieldCount];  // per field: its column, or kNoColumn
  std::vector<Field> columnOrder_;      // the fields the header names, in column order
  // Where each cell of a plain row starts, and one past the end of its
  // last: room for one more than the columns, and for the commas of a word
  // past them, which are counted once the word is read.
  std::vector<const char*> cellStarts_;
  // Per field: where its cell's start is in cellStarts_, or a blank cell's
  // start where the header has no column for it.
  const char* const* fieldStarts_[kFieldCount] = {};
  // Sizes cellStarts_ for the header's columns and points fieldStarts_ there.
  void PlaceCells();

  std::size_t column_ = 0;  // cells seen in the current row
  // Per field: its text in the current row, where its column has come,
  // unless the row's cells are read where they are in a plain line.
  FieldText fieldTexts_[kFieldCount] = {};
  bool cellsInLine_ = false;
  // The text of a field whose column the current row reaches.
  CellText TextOf(int field) const {
    if (!cellsInLine_) return fieldTexts_[field];
    const std::string_view cell = CellFrom(&cellStarts_[fieldColumn_[field]]);
    return {cell.data(), cell.size()};
  }
  TextList warnings_;      // the current row's, or --strict's reasons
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
  std::uint64_t errorLine_ = 0;  // the line the fault names, or 0
  std::string error_;
  bool crlf_ = false;  // the header ended in CR or CRLF
};

void Batch::Fail(std::uint64_t line, const std::string& message) {
  if (failed_) return;
  failed_ = true;
  errorLine_ = line;
  error_ = message;
}

void Batch::FailOutOfMemory() noexcept {
  // The message is short: after a large request has failed, a small one
  // still succeeds; if even that fails, Finish says only "out of memory".
  failed_ = true;
  errorLine_ = rowLine_;
  try {
    error_.clear();
    error_ = std::string("not enough memory for ") + (inHeader_ ? "the header" : "the row");
  } catch (const std::bad_alloc&) {
    error_.clear();
    errorLine_ = 0;
  }
}

void Batch::FailTooLong() {
  Fail(rowLine_, std::string(inHeader_ ? "the header" : "the row") + " is longer than " +
                     std::to_string(options_.maxRowBytes) + " bytes (--max-row-bytes raises the limit)");
}

void Batch::Cell(std::string_view cell) {
  ++events_;
  if (failed_) return;
  if (inHeader_) return HeaderCell(cell);
  if (column_ == columnField_.size()) return FailTooManyCells();
  out_.Cell(cell);
  const int field = columnField_[column_++];
  if (field == kNoField) return;
  fieldTexts_[field].Copy(cell);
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
  crlf_ = terminator == '\r';
  if (crlf_) out_.SetLineEnd("\r\n");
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
    columnOrder_.push_back(input->field);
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
  PlaceCells();
  const std::string refusal = out_.Header(header_, resultColumns_);
  if (!refusal.empty()) Fail(rowLine_, refusal);
}

void Batch::PlaceCells() {
  // A blank cell: its end, one past the comma after it, is one past its start.
  static const char kNoText[2] = "";
  static const char* const kBlankCell[2] = {kNoText, kNoText + 1};
  cellStarts_.resize(header_.size() + 1 + 8);
  for (int field = 0; field < kFieldCount; ++field) {
    fieldStarts_[field] = fieldColumn_[field] == kNoColumn ? kBlankCell : &cellStarts_[fieldColumn_[field]];
  }
}

void Batch::WriteResults(std::size_t cells) {
  warnings_.Clear();
  if (options_.strict) {
    for (const Field field : columnOrder_) {
      const std::size_t column = fieldColumn_[static_cast<int>(field)];
      if (column >= cells) break;
      const CellText text = TextOf(static_cast<int>(field));
      const std::string reason = StrictRefusal(header_[column], text.Kept(), text.length);
      if (!reason.empty()) warnings_.Add(reason);
    }
    if (!warnings_.Empty()) {
      refusedAny_ = true;
      out_.Results({false, {}, {}, {}, &warnings_, options_.maxPrinciple ? "" : nullptr,
                    options_.totals ? "" : nullptr, options_.totals ? &totals_ : nullptr});
      return;
    }
  }
  if (cellsInLine_ && cells == columnField_.size()) {
    return WriteFigures([this](Field field, char*) { return CellFrom(fieldStarts_[static_cast<int>(field)]); });
  }
  WriteFigures([this, cells](Field field, char*) {
    const int index = static_cast<int>(field);
    if (fieldColumn_[index] >= cells) return std::string_view();
    const CellText text = TextOf(index);
    return std::string_view(text.data, text.length);
  });
}

template <typename ReadText>
void Batch::WriteFigures(ReadText&& read) {
  // The rate and the term first: their values and terms come from the cache.
  if (terms_ == nullptr) {
    ownTerms_.reset(new LoanTermsCache);
    terms_ = ownTerms_.get();
  }
  const LoanTermsCache::Probe probe = terms_->Look(read(Field::Interest, nullptr), read(Field::Term, nullptr));
  // Where the cache can have their terms, the rate's and the term's values
  // are read only for the searches that judge the loan again from its
  // inputs; meanwhile the terms' cache line comes.
  const bool valuesRead = probe.slot == nullptr || options_.maxPrinciple || options_.totals;
  const LoanInputs inputs = ReadInputs(read, [this](const char* text) { warnings_.Add(text); }, LoanInputs{},
                                       valuesRead ? 0 : FieldBit(Field::Interest) | FieldBit(Field::Term));
  const LoanFigures figures =
      probe.slot != nullptr ? ComputeFigures(inputs, terms_->Of(probe)) : ComputeFigures(inputs);
  const FigureTexts texts = TextsOf(figures);
  if (texts.warning != nullptr) warnings_.Add(texts.warning);
  char maxPrinciple[kCentsTextSize];
  if (options_.maxPrinciple) MaxPrincipleText(inputs, maxPrinciple);
  if (options_.totals) {
    LoanTotals(inputs, figures, totals_);
    if (!totals_.refusal.empty()) warnings_.Add(totals_.refusal);
  }
  out_.Results({true, {texts.totaltxt, FigureLength(texts.totaltxt)},
                {texts.paymenttxt, FigureLength(texts.paymenttxt)}, texts.solution, &warnings_,
                options_.maxPrinciple ? maxPrinciple : nullptr, options_.totals ? totals_.share : nullptr,
                options_.totals ? &totals_ : nullptr});
}

void Batch::RowEnd(int terminator) {
  ++events_;
  if (failed_) return;
  // A row ended by a lone carriage return lets the next begin on this line.
  rowLine_ = line_;
  if (inHeader_) {
    HeaderEnd(terminator);
  } else {
    EndCells(column_);
  }
  column_ = 0;
}

void Batch::EndCells(std::size_t cells) {
  // A short row: the missing cells are empty, so its results still line up.
  for (std::size_t column = cells; column < columnField_.size(); ++column) out_.Cell({});
  WriteResults(cells);
  out_.EndRow();
}

bool Batch::Parse(const char* data, std::size_t length, bool endsLine) {
  if (atLineStart_) {
    atLineStart_ = false;
    lineStartedQuoted_ = parser_.quoted != 0;
    lineEvents_ = events_;
    if (!lineStartedQuoted_) rowLine_ = line_;
  }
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
  fedLineEnd_ = endsInLineEnd;
  const std::size_t parsed = csv_parse(&parser_, data, length, OnCell, OnRowEnd, this);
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

const char* Batch::PlainRow(const char* line, const char* end) {
  const char** const starts = cellStarts_.data();
  // A cell begins after each comma: one comma fewer than the columns fits.
  const char** const lastStart = starts + columnField_.size() - 1;
  const char** nextStart = starts;
  *nextStart = line;
  // Eight bytes at a time up to the first byte below '#': every byte of a
  // number or a name is '#' or above, and ',' the only one that counts.
  const char* next = line;
  for (; next + 8 <= end; next += 8) {
    const std::uint64_t word = LoadWord(next);
    const std::uint64_t low = FirstBelow(word, '#');
    std::uint64_t marks = BytesEqual(word, ',');
    if (low != 0) marks = MarksBefore(marks, low);
    for (; marks != 0; marks &= marks - 1) *++nextStart = next + FirstMarked(marks) + 1;
    if (nextStart > lastStart) return nullptr;
    if (low != 0) {
      next += FirstMarked(low);
      break;
    }
  }
  // From there byte by byte: most often the line end comes at once.
  bool spaced = false;  // a space or a tab, which the writer may have to quote
  const char* lineEnd = nullptr;
  for (; next < end; ++next) {
    const char c = *next;
    if (c == ',') {
      if (nextStart == lastStart) return nullptr;
      *++nextStart = next + 1;
    } else if (static_cast<unsigned char>(c) >= '#') {
      continue;
    } else if (c == ' ' || c == '\t') {
      spaced = true;
    } else if (c == '\n' || c == '\r') {
      // A CR that a block ends is Parse's, which knows the next block.
      if (c == '\r' && next + 1 == end) return nullptr;
      lineEnd = next;
      next += c == '\r' && next[1] == '\n' ? 2 : 1;
      break;
    } else if (c == '"') {
      return nullptr;
    }
  }
  if (lineEnd == nullptr) return nullptr;
  const auto length = static_cast<std::size_t>(lineEnd - line);
  if (length > options_.maxRowBytes) return nullptr;
  rowLine_ = line_++;
  // An empty line is no row.
  if (length == 0) return next;
  *++nextStart = lineEnd + 1;  // as if a comma ended the last cell
  const auto cells = static_cast<std::size_t>(nextStart - starts);
  if (spaced || !out_.JoinedCells(std::string_view(line, length))) {
    for (std::size_t column = 0; column < cells; ++column) out_.Cell(CellFrom(starts + column));
  }
  cellsInLine_ = true;
  EndCells(cells);
  cellsInLine_ = false;
  return next;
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
    // libcsv is at a row's start exactly when its last byte ended a line
    // outside quotes.
    if (atLineStart_ && !inHeader_ && fedLineEnd_ && parser_.quoted == 0) {
      const char* after;
      try {
        after = PlainRow(next, end);
      } catch (const std::bad_alloc&) {
        return FailOutOfMemory();
      }
      if (after != nullptr) {
        next = after;
        continue;
      }
    }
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
    const ssize_t got = ReadWaiting(input_, block + filled, options_.blockSize - filled, gBatchStop);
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


void Batch::ReadAll(bool atStart) {
  const std::unique_ptr<char[]> block(new char[options_.blockSize]);
  // The first read waits for three bytes, so that a byte-order mark is
  // never split.
  for (std::size_t least = atStart ? 3 : 1; !Stopped() && !inputEnded_; least = 1) {
    // Every row that came is answered before the batch waits for more: a
    // producer that sends a few rows and pauses has their results at once.
    // A file or a busy pipe never waits, and writes in whole blocks.
    if (out_.HasRows() && !InputReady(input_)) {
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

void Batch::Close() {
  // Only complete rows leave: a fault drops the row it was found in.
  out_.DropRow();
  out_.Flush();
}

ExitStatus Batch::Report(std::uint64_t lineOffset) const {
  if (out_.Failed()) {
    // A reader that went away asked for no more: the program ends quietly,
    // by the signal.
    if (!(out_.ErrorCode() == EPIPE && gBatchStop == SIGPIPE)) {
      std::fprintf(stderr, "quelbor-calc: %s\n", out_.Error().c_str());
    }
    return kExitBadInput;
  }
  if (failed_) {
    std::string message = options_.inputName.empty() ? "" : options_.inputName + ": ";
    if (error_.empty()) {
      message += "out of memory";
    } else {
      if (errorLine_ != 0) message += "line " + std::to_string(lineOffset + errorLine_) + ": ";
      message += error_;
    }
    std::fprintf(stderr, "quelbor-calc: %s\n", message.c_str());
    return kExitBadInput;
  }
  if (stopped_) return kExitBadInput;
  return refusedAny_ ? kExitRefused : kExitOk;
}

ExitStatus Batch::Finish() {
  Close();
  return Report();
}

bool Batch::Start() {
  if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    failed_ = true;
    return false;
  }
  csv_set_space_func(&parser_, NothingIsSpace);
  csv_set_blk_size(&parser_, kCellGrowth);
  return true;
}

void Batch::TakeHeader(const Batch& head) {
  inHeader_ = false;
  header_ = head.header_;
  columnField_ = head.columnField_;
  std::copy(std::begin(head.fieldColumn_), std::end(head.fieldColumn_), fieldColumn_);
  columnOrder_ = head.columnOrder_;
  PlaceCells();
  crlf_ = head.crlf_;
  if (crlf_) out_.SetLineEnd("\r\n");
  // The writer learns the columns as the head's did; the header row is the
  // head's to write.
  out_.OmitHeaderRow();
  out_.Header(header_, resultColumns_);
}

void Batch::EndInput() {
  if (Stopped()) return;
  if (csv_fini(&parser_, OnCell, OnRowEnd, this) != 0 && !failed_) {
    const bool openedHere = !atLineStart_ && (!lineStartedQuoted_ || events_ != lineEvents_);
    Fail(openedHere ? line_ : quoteLine_, "unterminated quoted cell");
  }
  if (!failed_ && inHeader_) {
    failed_ = true;
    error_ = "no header row in the input";
  }
}

ExitStatus Batch::RunRest(std::uint64_t lines, bool refusedAny, std::string& data) {
  line_ = rowLine_ = lines + 1;
  refusedAny_ = refusedAny_ || refusedAny;
  try {
    Feed(data.data(), data.size());
    std::string().swap(data);
    ReadAll(false);
  } catch (const std::bad_alloc&) {
    FailOutOfMemory();
  }
  EndInput();
  return Finish();
}

ExitStatus Batch::Run() {
  if (!Start()) {
    std::fprintf(stderr, "quelbor-calc: out of memory\n");
    return kExitBadInput;
  }
  try {
    ReadAll();
  } catch (const std::bad_alloc&) {
    FailOutOfMemory();
  }
  EndInput();
  return Finish();
}


// A sink that keeps what it is given, for a block's rows until their turn.
class StringSink : public RowSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  int Write(const char* data, std::size_t size, std::size_t& written) override {
    text_.append(data, size);
    written = size;
    return 0;
  }
  bool Unwrite(std::size_t) override { return false; }

 private:
  std::string& text_;
};

// Where rows end in input read so far: the scan goes on from `from` with
// each read, and `boundary` is just after the last line end outside quotes
// that is known to be whole (a CR needs the byte after it), or 0. A quote
// toggles between inside and outside, as it does in a well-formed file; in
// a malformed one the first quote that misleads is itself the fault, which
// the block that holds it finds where one thread would.
struct RowScan {
  std::size_t from = 0;
  bool quoted = false;
  std::size_t boundary = 0;

  void Scan(const char* data, std::size_t size) {
    std::size_t start = from;
    while (start < size) {
      const void* quote = std::memchr(data + start, '"', size - start);
      const std::size_t end = quote != nullptr ? static_cast<std::size_t>(static_cast<const char*>(quote) - data) : size;
      if (!quoted) {
        for (std::size_t i = end; i > start; --i) {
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
      start = end + 1;
    }
    // A CR at the end is looked at again once the byte after it has come.
    from = !quoted && size > 0 && data[size - 1] == '\r' ? size - 1 : size;
  }
  // The input before `cut` has gone: what is scanned moves with the rest.
  void Cut(std::size_t cut) {
    from = from > cut ? from - cut : 0;
    boundary = 0;
  }
};

// Blocks a row may fill before it goes to one thread.
constexpr std::size_t kLongRowBlocks = 4;
// A calculating thread's stack.
constexpr std::size_t kThreadStack = std::size_t{256} << 10;

// The batch on several threads. The input is cut into blocks at row
// boundaries; the first block, or as many as the header takes, goes through
// one Batch, and every later block through a Batch of its own that takes
// that header, on a pool of threads. Blocks are written in input order, each
// one's fault reported as one thread would: the rows before it, then the
// message, its line counted over the blocks before.
class ParallelBatch {
 public:
  ParallelBatch(int input, RowSink& output, const RunOptions& options)
      : input_(input),
        output_(output),
        options_(options),
        writer_(options.json ? std::unique_ptr<RowWriter>(new JsonRowWriter(output))
                             : std::unique_ptr<RowWriter>(new CsvRowWriter(output))) {}
  ~ParallelBatch() { StopThreads(); }
  ParallelBatch(const ParallelBatch&) = delete;
  ParallelBatch& operator=(const ParallelBatch&) = delete;

  ExitStatus Run();

 private:
  struct Block {
    std::string input;
    std::string output;
    bool last = false;
    // Set by the thread that calculates it.
    std::unique_ptr<Batch> batch;
    bool noMemory = false;
    bool done = false;
  };

  enum class Read {
    kBlock,    // a block, the last one when the input has ended
    kNone,     // after the last block, or at a read fault or a stop
    kLongRow,  // a row that goes on beyond a few blocks, left in carry_
  };
  // Reads the next block: as soon as it holds a whole row and either a
  // block's worth or all the input there is.
  Read ReadNext(Block& block);
  Read ReadInto(Block& block);
  void Calculate(Block& block, LoanTermsCache* terms) noexcept;
  void Work();
  void StopThreads();
  // Writes a calculated block's rows; false when the run ends with it.
  bool Write(Block& block);
  ExitStatus Finish(const Batch* ending);

  int input_;
  RowSink& output_;
  RunOptions options_;
  std::unique_ptr<RowWriter> writer_;
  // The header's batch, which goes on alone with a row too long for a block,
  // or where no thread can be had.
  std::unique_ptr<Batch> head_;
  std::string carry_;  // read after the last whole row
  RowScan scan_;
  bool atStart_ = true;
  bool atEnd_ = false;
  std::string readError_;
  bool noMemory_ = false;

  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable finished_;
  std::deque<Block*> queue_;
  bool quit_ = false;
  std::vector<pthread_t> threads_;

  std::uint64_t lineOffset_ = 0;
  bool refusedAny_ = false;
};

ParallelBatch::Read ParallelBatch::ReadNext(Block& block) {
  if (atEnd_) return Read::kNone;
  std::string& data = block.input;
  data.swap(carry_);
  carry_.clear();
  try {
    return ReadInto(block);
  } catch (const std::bad_alloc&) {
    // Memory has run short: one thread goes on, and finds out as it would
    // have alone.
    data.swap(carry_);
    return Read::kLongRow;
  }
}

ParallelBatch::Read ParallelBatch::ReadInto(Block& block) {
  std::string& data = block.input;
  const std::size_t blockSize = options_.blockSize;
  for (;;) {
    if (gBatchStop != 0) return Read::kNone;
    const std::size_t had = data.size();
    data.resize(had + blockSize);
    const ssize_t got = ReadWaiting(input_, &data[had], blockSize, gBatchStop);
    data.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got < 0) {
      if (errno == EINTR) continue;  // a stop shows at the top of the loop
      readError_ = std::string("cannot read the input: ") + std::strerror(errno);
      return Read::kNone;
    }
    if (got == 0) {
      atEnd_ = true;
      block.last = true;
      return Read::kBlock;
    }
    if (atStart_) {
      // A byte-order mark is never split.
      if (data.size() < 3) continue;
      atStart_ = false;
      if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
    }
    scan_.Scan(data.data(), data.size());
    if (scan_.boundary != 0 && (data.size() >= blockSize || !InputReady(input_))) break;
    // A long row is one thread's, with its bound and its memory as there.
    if (scan_.boundary == 0 && data.size() > kLongRowBlocks * blockSize) {
      data.swap(carry_);
      return Read::kLongRow;
    }
  }
  carry_.assign(data, scan_.boundary, std::string::npos);
  data.resize(scan_.boundary);
  scan_.Cut(scan_.boundary);
  return Read::kBlock;
}

void ParallelBatch::Calculate(Block& block, LoanTermsCache* terms) noexcept {
  try {
    StringSink sink(block.output);
    // Room for the rows and their results, which seldom outgrow the input twice.
    block.output.reserve(2 * block.input.size());
    block.batch.reset(new Batch(-1, sink, options_, terms));
    Batch& batch = *block.batch;
    // A parser that could not be set up has failed the block.
    if (batch.Start()) batch.TakeHeader(*head_);
    try {
      batch.Feed(block.input.data(), block.input.size());
      if (block.last) batch.EndInput();
    } catch (const std::bad_alloc&) {
      batch.FailOutOfMemory();
    }
    batch.Close();
  } catch (const std::bad_alloc&) {
    block.noMemory = true;
  }
  std::string().swap(block.input);
}

void ParallelBatch::Work() {
  // The thread's blocks share the loan terms it has met; without the memory
  // for them, each block's batch tries for its own.
  std::unique_ptr<LoanTermsCache> terms;
  try {
    terms.reset(new LoanTermsCache);
  } catch (const std::bad_alloc&) {
  }
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (quit_) return;
    Block* block = queue_.front();
    queue_.pop_front();
    lock.unlock();
    Calculate(*block, terms.get());
    lock.lock();
    block->done = true;
    finished_.notify_all();
  }
}

void ParallelBatch::StopThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  queued_.notify_all();
  for (const pthread_t thread : threads_) pthread_join(thread, nullptr);
  threads_.clear();
}

bool ParallelBatch::Write(Block& block) {
  if (block.noMemory) {
    noMemory_ = true;
    return false;
  }
  Batch& batch = *block.batch;
  writer_->AppendRows(block.output);
  std::string().swap(block.output);
  if (writer_->Failed() || batch.Ended()) return false;
  refusedAny_ |= batch.RefusedAny();
  lineOffset_ += batch.LinesRead();
  return !block.last;
}

ExitStatus ParallelBatch::Finish(const Batch* ending) {
  // The first block that ended the run reports it as one thread would.
  writer_->Flush();
  if (writer_->Failed()) {
    if (!(writer_->ErrorCode() == EPIPE && gBatchStop == SIGPIPE)) {
      std::fprintf(stderr, "quelbor-calc: %s\n", writer_->Error().c_str());
    }
    return kExitBadInput;
  }
  if (ending != nullptr) return ending->Report(lineOffset_);
  const std::string prefix = options_.inputName.empty() ? "" : options_.inputName + ": ";
  if (noMemory_ || !readError_.empty()) {
    std::fprintf(stderr, "quelbor-calc: %s%s\n", prefix.c_str(), noMemory_ ? "out of memory" : readError_.c_str());
    return kExitBadInput;
  }
  if (gBatchStop != 0) return kExitBadInput;
  return refusedAny_ ? kExitRefused : kExitOk;
}

ExitStatus ParallelBatch::Run() {
  // The header first, on this thread: every other block needs it.
  head_.reset(new Batch(input_, output_, options_));
  if (!head_->Start()) {
    std::fprintf(stderr, "quelbor-calc: out of memory\n");
    return kExitBadInput;
  }
  bool more = true;
  try {
    Block block;
    while (more && head_->InHeader() && !head_->Ended()) {
      const Read read = ReadNext(block);
      if (read == Read::kLongRow) return head_->RunRest(head_->LinesRead(), false, carry_);
      more = read == Read::kBlock;
      if (!more) break;
      head_->Feed(block.input.data(), block.input.size());
      if (block.last) {
        head_->EndInput();
        more = false;
      }
    }
  } catch (const std::bad_alloc&) {
    head_->FailOutOfMemory();
  }
  head_->Close();
  refusedAny_ = head_->RefusedAny();
  if (head_->Ended() || !more) return Finish(head_->Ended() ? head_.get() : nullptr);
  lineOffset_ = head_->LinesRead();
  // A thread needs little stack; a small one leaves the address space to
  // the blocks. As many threads as there can be, up to the jobs asked for.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kThreadStack);
  threads_.reserve(options_.jobs);
  // Stop requests are the reading thread's to see, where a read waits: the
  // threads start with them blocked, as this one is while it makes them.
  sigset_t stops;
  sigset_t before;
  sigemptyset(&stops);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  for (unsigned i = 0; i < options_.jobs; ++i) {
    pthread_t thread;
    const auto work = [](void* self) -> void* {
      static_cast<ParallelBatch*>(self)->Work();
      return nullptr;
    };
    if (pthread_create(&thread, &attributes, work, this) != 0) break;
    threads_.push_back(thread);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attributes);
  if (threads_.empty()) return head_->RunRest(lineOffset_, refusedAny_, carry_);

  // Two blocks a thread in flight: one calculated, one waiting, which keeps
  // every thread busy while this one reads and writes.
  const std::size_t inFlight = 2 * threads_.size();
  std::deque<std::unique_ptr<Block>> blocks;
  bool reading = true;
  bool longRow = false;
  const Batch* ending = nullptr;
  for (;;) {
    // Rows that have come are answered before a read waits for more.
    while (reading && blocks.size() < inFlight && (blocks.empty() || InputReady(input_))) {
      std::unique_ptr<Block> next(new (std::nothrow) Block);
      const Read read = next != nullptr ? ReadNext(*next) : Read::kLongRow;
      if (read != Read::kBlock) {
        reading = false;
        longRow = read == Read::kLongRow;
        break;
      }
      reading = !next->last;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(next.get());
      }
      queued_.notify_one();
      blocks.push_back(std::move(next));
    }
    if (blocks.empty()) break;
    Block& front = *blocks.front();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      finished_.wait(lock, [&front] { return front.done; });
    }
    if (!Write(front)) {
      if (front.batch != nullptr && front.batch->Ended()) ending = front.batch.get();
      break;
    }
    blocks.pop_front();
    if (gBatchStop != 0) break;
  }
  // Blocks still in flight are dropped once their threads let them go.
  StopThreads();
  if (longRow && ending == nullptr && !writer_->Failed() && gBatchStop == 0) {
    return head_->RunRest(lineOffset_, refusedAny_, carry_);
  }
  return Finish(ending);
}

}  // namespace

unsigned AvailableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  const int count = CPU_COUNT(&cores);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

ExitStatus RunBatch(int input, RowSink& output, const RunOptions& options) {
  try {
    if (options.jobs > 1) return ParallelBatch(input, output, options).Run();
    Batch batch(input, output, options);
    return batch.Run();
  } catch (const std::bad_alloc&) {
    // Only before the first row: the batch catches it from there on.
    std::fprintf(stderr, "quelbor-calc: out of memory\n");
    return kExitBadInput;
  }
}

}  // namespace quelbor

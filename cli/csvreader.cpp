// Bytes to rows: plain lines read in place, the rest through libcsv, each
// fault named by its line and found in input order.
#include "csvreader.h"

#include <csv.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "plainrow.h"
#include "rowcut.h"

namespace quelbor {

namespace {

constexpr std::size_t kCellGrowth = std::size_t{64} << 10;  // libcsv's cell buffer steps
// Room for the longest message a fault writes, so that writing the one for
// memory running out needs no more.
constexpr std::size_t kMessageRoom = 160;

// Spaces and tabs at either end belong to the cell: libcsv would strip them.
int NothingIsSpace(unsigned char) { return 0; }

}  // namespace

void PrintInputFault(const std::string& inputName, const InputFault& fault, std::uint64_t lineOffset) noexcept {
  const char* const separator = inputName.empty() ? "" : ": ";
  if (fault.message.empty()) {
    std::fprintf(stderr, "quelbor-calc: %s%sout of memory\n", inputName.c_str(), separator);
  } else if (fault.line == 0) {
    std::fprintf(stderr, "quelbor-calc: %s%s%s\n", inputName.c_str(), separator, fault.message.c_str());
  } else {
    std::fprintf(stderr, "quelbor-calc: %s%sline %llu: %s\n", inputName.c_str(), separator,
                 static_cast<unsigned long long>(lineOffset + fault.line), fault.message.c_str());
  }
}

void CsvReader::Free::operator()(csv_parser* parser) const noexcept {
  csv_free(parser);
  delete parser;
}

CsvReader::CsvReader(RowHandler& handler, std::size_t maxRowBytes) : handler_(handler), maxRowBytes_(maxRowBytes) {
  fault_.message.reserve(kMessageRoom);
}

CsvReader::~CsvReader() = default;

bool CsvReader::Start() {
  std::unique_ptr<csv_parser, Free> parser(new (std::nothrow) csv_parser{});
  if (parser == nullptr || csv_init(parser.get(), CSV_STRICT | CSV_STRICT_FINI) != 0) {
    // csv_init leaves nothing to free when it fails.
    if (parser != nullptr) delete parser.release();
    FailOutOfMemory();
    return false;
  }
  csv_set_space_func(parser.get(), NothingIsSpace);
  csv_set_blk_size(parser.get(), kCellGrowth);
  parser_ = std::move(parser);
  return true;
}

const char* const* CsvReader::TakeColumns(std::size_t columns) {
  // Room for the commas of a word past the columns, which are counted once
  // the word is read.
  cellStarts_.resize(columns + 8);
  columns_ = columns;
  return cellStarts_.data();
}

void CsvReader::StartBlock(bool afterCr) noexcept {
  line_ = rowLine_ = 1;
  quoteLine_ = 0;
  atLineStart_ = true;
  crEnded_ = afterCr;
  fedLineEnd_ = true;
  rowBytes_ = 0;
  fed_ = 0;
  rowOffset_ = 0;
  quoted_ = parser_ != nullptr && parser_->quoted != 0;
}

void CsvReader::FailAt(std::uint64_t line, std::string_view message) {
  if (failed_) return;
  failed_ = true;
  fault_.line = line;
  fault_.message.assign(message.data(), message.size());
}

void CsvReader::FailRow(std::string_view message) {
  if (failed_) return;
  FailAt(rowLine_, message);
  fault_.rowOffset = rowOffset_;
}

void CsvReader::FailOutOfMemory() noexcept {
  if (failed_) return;
  failed_ = true;
  fault_.noMemory = true;
  fault_.rowOffset = rowOffset_;
  // The room was set aside; should it be gone, only "out of memory" is said.
  const std::string_view message = InHeader() ? "not enough memory for the header" : "not enough memory for the row";
  fault_.line = rowLine_;
  if (fault_.message.capacity() >= message.size()) {
    fault_.message.assign(message.data(), message.size());
  } else {
    fault_.message.clear();
  }
}

void CsvReader::FailTooLong() {
  FailRow(std::string(InHeader() ? "the header" : "the row") + " is longer than " + std::to_string(maxRowBytes_) +
          " bytes (--max-row-bytes raises the limit)");
}

// No exception may cross libcsv, which is C: memory running out is a fault
// of the row, like a quote left open.
void CsvReader::OnCell(void* data, std::size_t length, void* self) {
  CsvReader& reader = *static_cast<CsvReader*>(self);
  ++reader.events_;
  if (reader.failed_) return;
  try {
    reader.handler_.Cell(std::string_view(static_cast<const char*>(data), length));
  } catch (const std::bad_alloc&) {
    reader.FailOutOfMemory();
  }
}

void CsvReader::OnRowEnd(int terminator, void* self) {
  CsvReader& reader = *static_cast<CsvReader*>(self);
  ++reader.events_;
  if (reader.failed_) return;
  // A row ended by a lone carriage return lets the next begin on this line.
  reader.handedRowLine_ = reader.rowLine_;
  reader.rowLine_ = reader.line_;
  try {
    reader.handler_.RowEnd(terminator);
  } catch (const std::bad_alloc&) {
    reader.FailOutOfMemory();
  }
}

bool CsvReader::ParseWithin(const char* data, std::size_t length) {
  const std::size_t parsed = csv_parse(parser_.get(), data, length, OnCell, OnRowEnd, this);
  quoted_ = parser_->quoted != 0;
  if (failed_ || stopped_) return false;
  if (parsed < length) {
    if (csv_error(parser_.get()) != CSV_EPARSE) {
      FailOutOfMemory();
    } else {
      FailAt(line_, data[parsed] == '"' ? "quote inside an unquoted cell" : "text after a closing quote");
    }
    return false;
  }
  return true;
}

bool CsvReader::Parse(const char* data, std::size_t length, bool endsLine) {
  if (atLineStart_) {
    atLineStart_ = false;
    lineStartedQuoted_ = parser_->quoted != 0;
    lineEvents_ = events_;
    if (!lineStartedQuoted_) {
      rowLine_ = line_;
      rowOffset_ = fed_ + static_cast<std::size_t>(data - feedStart_);
    }
  }
  const char last = data[length - 1];
  const bool endsInLineEnd = IsLineEnd(last);
  // The bound holds before libcsv or the writer copies a byte past it, so
  // that an endless line ends in memory of a few times the bound. The line
  // end that may end the row is not the row's.
  std::size_t rowBytes = rowBytes_ + length;
  if (endsLine) rowBytes -= LineEndBefore(data, length);
  if (rowBytes > maxRowBytes_) {
    // The bytes within the bound first: a fault among them comes before
    // the overrun in the input, whatever the reads' cut.
    const std::size_t within = rowBytes_ < maxRowBytes_ ? maxRowBytes_ - rowBytes_ : 0;
    if (within > 0 && !ParseWithin(data, within)) return false;
    FailTooLong();
    return false;
  }
  fedLineEnd_ = endsInLineEnd;
  if (!ParseWithin(data, length)) return false;
  // A line end outside quotes has ended the row, or was an empty line.
  rowBytes_ = endsInLineEnd && parser_->quoted == 0 ? 0 : rowBytes_ + length;
  if (endsLine) {
    // Only a quoted cell carries a line end over; if anything was reported
    // on this line, the cell still open began here.
    if (parser_->quoted != 0 && (!lineStartedQuoted_ || events_ != lineEvents_)) quoteLine_ = line_;
    ++line_;
    atLineStart_ = true;
  }
  return true;
}

void CsvReader::FeedPieces(const char* data, std::size_t size) {
  feedStart_ = data;
  const char* next = data;
  const char* const end = data + size;
  if (SkipsSplitLineFeed(crEnded_, data, size)) {
    if (!Parse(next, 1, false)) return;
    ++next;
  }
  crEnded_ = end[-1] == '\r';
  const char* lineFeed = static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
  while (next < end && !failed_ && !stopped_) {
    // Plain lines one after another, most often to the input's end; a row
    // leaves the reader at a row's start.
    if (AtRowStart()) {
      for (;;) {
        const PlainLine plain = ReadPlainLine(next, end, cellStarts_.data(), columns_);
        if (plain.next == nullptr || plain.length > maxRowBytes_) break;
        handedRowLine_ = rowLine_ = line_++;
        rowOffset_ = fed_ + static_cast<std::size_t>(next - data);
        // An empty line is no row.
        if (plain.length != 0) handler_.PlainRow(cellStarts_.data(), plain.cells, {next, plain.length}, plain.spaced);
        next = plain.next;
        if (next == end || failed_ || stopped_) return;
      }
    }
    bool endsLine = false;
    const char* const pieceEnd = NextLinePiece(next, end, &lineFeed, &endsLine);
    if (!Parse(next, static_cast<std::size_t>(pieceEnd - next), endsLine)) return;
    next = pieceEnd;
  }
}

void CsvReader::Feed(const char* data, std::size_t size) noexcept {
  if (size == 0 || failed_) return;
  try {
    FeedPieces(data, size);
  } catch (const std::bad_alloc&) {
    FailOutOfMemory();
  }
  fed_ += size;
}

void CsvReader::EndInput() noexcept {
  if (failed_ || stopped_) return;
  try {
    if (csv_fini(parser_.get(), OnCell, OnRowEnd, this) != 0 && !failed_) {
      const bool openedHere = !atLineStart_ && (!lineStartedQuoted_ || events_ != lineEvents_);
      FailAt(openedHere ? line_ : quoteLine_, "unterminated quoted cell");
    }
    if (!failed_ && InHeader()) FailInput("no header row in the input");
  } catch (const std::bad_alloc&) {
    FailOutOfMemory();
  }
}

}  // namespace quelbor

// The reader of a batch's input: bytes in, rows out to a RowHandler, lines
// counted for messages and the row bound held. A plain line goes through
// the plain-row reader; libcsv reads the header, quoted cells, line breaks
// inside them, a line that a read cut, and the faults of strict RFC 4180.
#ifndef QUELBOR_CLI_CSVREADER_H
#define QUELBOR_CLI_CSVREADER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct csv_parser;

namespace quelbor {

// What the reader hands the rows it reads to.
class RowHandler {
 public:
  virtual ~RowHandler() = default;
  // A cell libcsv read, in a buffer it reuses, then the row's end:
  // `terminator` is the byte that ended it, or -1 at the input's end.
  virtual void Cell(std::string_view cell) = 0;
  virtual void RowEnd(int terminator) = 0;
  // A plain line's row, as ReadPlainLine left it in `starts`.
  virtual void PlainRow(const char* const* starts, std::size_t cells, std::string_view line, bool spaced) = 0;
};

// The first fault of the input, in input order.
struct InputFault {
  std::uint64_t line = 0;  // the line it names, 0 for none
  std::string message;     // empty where even the message found no memory
  bool noMemory = false;   // the row found no memory, which another try may have
  std::size_t rowOffset = 0;  // where that row began, in bytes fed since StartBlock
};

// Writes "quelbor-calc: [NAME: ][line N: ]MESSAGE" on stderr, its line
// counted after the first `lineOffset`; "out of memory" where the fault
// found no room for its message. Allocates nothing.
void PrintInputFault(const std::string& inputName, const InputFault& fault, std::uint64_t lineOffset) noexcept;

class CsvReader {
 public:
  CsvReader(RowHandler& handler, std::size_t maxRowBytes);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Sets libcsv up; false, the reader failed, without memory for it.
  bool Start();
  // The header's `columns` cells have come: plain lines are read from here
  // on, their cells' starts into the array returned, which stays put.
  const char* const* TakeColumns(std::size_t columns);
  bool InHeader() const { return columns_ == 0; }

  // Reads `size` bytes, answering every row they complete; a row they
  // leave open goes on with the next call. Memory running out is a fault
  // of the row.
  void Feed(const char* data, std::size_t size) noexcept;
  // After the last byte: what the end of the input finds wrong.
  void EndInput() noexcept;
  // Input that starts at a row boundary, its lines counted from 1 again;
  // `afterCr`: the input before ended in a CR, whose LF this may bring.
  void StartBlock(bool afterCr) noexcept;
  // The lines before the next byte fed are `lines`.
  void CountLinesFrom(std::uint64_t lines) noexcept { line_ = rowLine_ = lines + 1; }

  // The row now read is at fault: the first fault of the input stays.
  void FailRow(std::string_view message);
  void FailAt(std::uint64_t line, std::string_view message);
  void FailInput(std::string_view message) { FailAt(0, message); }
  void FailOutOfMemory() noexcept;
  bool Failed() const { return failed_; }
  // The rows can go nowhere (the output failed): reading ends, no fault.
  void Stop() { stopped_ = true; }
  const InputFault& Fault() const { return fault_; }

  // The line on which the row handed over last began.
  std::uint64_t RowLine() const { return handedRowLine_; }
  // Lines ended so far.
  std::uint64_t LinesRead() const { return line_ - 1; }

 private:
  struct Free {
    void operator()(csv_parser* parser) const noexcept;
  };
  static void OnCell(void* data, std::size_t length, void* self);
  static void OnRowEnd(int terminator, void* self);
  void FeedPieces(const char* data, std::size_t size);
  // Feeds libcsv one piece that ends at a line end or at the input's end;
  // false once the input is at fault or the rows are stopped.
  bool Parse(const char* data, std::size_t length, bool endsLine);
  // Feeds libcsv, the row bound aside.
  bool ParseWithin(const char* data, std::size_t length);
  void FailTooLong();
  // libcsv is at a row's start exactly when its last byte ended a line
  // outside quotes.
  bool AtRowStart() const { return atLineStart_ && columns_ != 0 && fedLineEnd_ && !quoted_; }

  RowHandler& handler_;
  std::size_t maxRowBytes_;
  std::unique_ptr<csv_parser, Free> parser_;
  std::size_t columns_ = 0;
  std::vector<const char*> cellStarts_;

  // Lines end at LF, CRLF or a lone CR.
  std::uint64_t line_ = 1;
  std::uint64_t rowLine_ = 1;    // line on which the current row began
  std::uint64_t handedRowLine_ = 1;  // rowLine_ of the row handed over last
  std::uint64_t quoteLine_ = 0;  // line on which the open quoted cell began
  std::uint64_t events_ = 0;     // cells and row ends reported so far
  std::uint64_t lineEvents_ = 0; // events_ when the current line began
  bool lineStartedQuoted_ = false;
  bool atLineStart_ = true;
  bool crEnded_ = false;         // the last input fed ended in CR, which ended a line
  bool fedLineEnd_ = true;       // libcsv's last byte was a line end, or it has had none
  bool quoted_ = false;          // libcsv is inside a quoted cell
  std::size_t rowBytes_ = 0;     // of the current row, before the piece now parsed
  std::size_t fed_ = 0;          // bytes fed since StartBlock, before the current call
  const char* feedStart_ = nullptr;  // the current call's first byte
  std::size_t rowOffset_ = 0;    // where the current row began, as fed_ counts

  bool failed_ = false;
  bool stopped_ = false;
  InputFault fault_;
};

}  // namespace quelbor

#endif

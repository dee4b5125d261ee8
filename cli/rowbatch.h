// One thread's batch: the header's columns, and each row's Calculate run,
// its cells and results handed to the row writer. The whole input on one
// thread, or the blocks of rows the parallel driver gives it.
#ifndef QUELBOR_CLI_ROWBATCH_H
#define QUELBOR_CLI_ROWBATCH_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "calculation.h"
#include "csvreader.h"
#include "fieldnames.h"
#include "loanterms.h"
#include "messagequote.h"
#include "output.h"
#include "reporttext.h"
#include "rowwriter.h"
#include "strictcheck.h"
#include "textlist.h"

namespace quelbor {

constexpr int kNoField = -1;
constexpr std::size_t kNoColumn = SIZE_MAX;

// What the header row tells, shared by every thread's batch.
struct HeaderColumns {
  std::vector<std::string> names;
  std::vector<int> columnField;        // per column: the Field it gives, or kNoField
  std::size_t fieldColumn[kFieldCount];  // per field: its column, or kNoColumn
  std::vector<Field> columnOrder;      // the fields the header names, in column order
  bool crlf = false;                   // the header ended in CR or CRLF
};

// The notes on cells read in part, in input order: the first kShownNotes
// each on a line of their own, then how many more. A batch on one thread
// and the parallel driver, which gives it each block's notes as it writes
// the block, share one.
class NoteLog {
 public:
  static constexpr std::size_t kShownNotes = 10;
  explicit NoteLog(std::string inputName) : inputName_(std::move(inputName)) {}
  // A note on the cell of line `line`: "<column> \"<text>\" was read as ...".
  void Add(std::uint64_t line, const std::string& note);
  // `count` notes more that another log left unsaid.
  void AddUnsaid(std::uint64_t count) { unsaid_ += count; }
  // The line of how many more were not shown, once.
  void Finish();

 private:
  std::string inputName_;
  std::size_t shown_ = 0;
  std::uint64_t unsaid_ = 0;
};

// A block's notes, kept for the driver to give its log in input order.
struct BlockNotes {
  std::vector<std::pair<std::uint64_t, std::string>> shown;  // the first kShownNotes: line in the block, note
  std::uint64_t unsaid = 0;
  void Clear() {
    shown.clear();
    unsaid = 0;
  }
};

class Batch : private RowHandler {
 public:
  // `terms`: the cache of loan terms this thread keeps from block to
  // block, or nullptr for one of the batch's own, made at its first row.
  Batch(RowSink& output, const RunOptions& options, LoanTermsCache* terms = nullptr);
  ~Batch() override;
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // The whole input from `input` on this thread: each read's rows answered
  // before the next read waits.
  ExitStatus Run(int input);

  // Blocks of input, for the parallel driver. Start sets the CSV parser
  // up; false (the batch failed) without memory for it.
  bool Start();
  // Takes the header that `head` read; this batch's rows follow it.
  void TakeHeader(const Batch& head);
  // A block that starts at a row boundary, its lines counted from 1 and no
  // row refused yet; `afterCr`: the block before ended in a CR.
  void StartBlock(bool afterCr);
  // Input that is not the last ends at a row boundary, or holds a row
  // longer than the bound, which fails it.
  void Feed(const char* data, std::size_t size) { reader_.Feed(data, size); }
  // After the last input: what the end of the input finds wrong.
  void EndInput() { reader_.EndInput(); }
  // Writes the whole rows gathered, dropping the row a fault cut.
  void Close();
  // Goes on alone from where `lines` lines have been read elsewhere, at a
  // row boundary: `pieces` first (the first after a CR when `afterCr`),
  // then `input` to its end; without one (-1), `inputEnded` tells whether
  // the input ended after the pieces.
  ExitStatus RunRest(std::uint64_t lines, bool refusedAny, bool afterCr,
                     const std::vector<std::string_view>& pieces, int input, bool inputEnded);

  bool InHeader() const { return reader_.InHeader(); }
  // The input is at fault, a stop came, or the output failed.
  bool Ended() const { return reader_.Failed() || stopped_ || out_.Failed(); }
  bool OutputFailed() const { return out_.Failed(); }
  // Writes rows that another batch of the same format made whole, after
  // the rows gathered here.
  void AppendRows(std::string_view rows) { out_.AppendRows(rows); }
  // Says how the output failed, if it did: true when it did.
  bool ReportOutputFault() const { return ReportOutputFault(out_); }
  const InputFault& Fault() const { return reader_.Fault(); }
  bool RefusedAny() const { return refusedAny_; }
  // About the memory a thread's batch holds for the header's columns.
  std::size_t HeaderFootprint() const;
  std::uint64_t LinesRead() const { return reader_.LinesRead(); }
  // Says on stderr how the run ended, its lines counted after the first
  // `lineOffset`, and gives its status.
  ExitStatus Report(std::uint64_t lineOffset = 0) const;
  // Where the notes on cells read in part go: printed through `log` (this
  // batch's own until then), or, with nullptr, kept per block for NotesOfBlock.
  void SetNoteLog(NoteLog* log) { log_ = log; }
  NoteLog* Log() const { return log_; }
  BlockNotes& NotesOfBlock() { return blockNotes_; }

 private:
  // The row writer's failure, as Report says it: true when it failed.
  static bool ReportOutputFault(const RowWriter& writer);
  void Cell(std::string_view cell) override;
  void RowEnd(int terminator) override;
  void PlainRow(const char* const* starts, std::size_t cells, std::string_view line, bool spaced) override;

  // The cells that are no row's, out of line, so that the path every other
  // cell takes needs no stack frame (bench/batch_bench.cpp).
  [[gnu::noinline]] void HeaderCell(std::string_view cell);
  [[gnu::noinline]] void FailTooManyCells();
  void HeaderEnd(int terminator);
  void UseHeader();
  // Pads a row of `cells` cells to the header's, and adds its results.
  void EndCells(std::size_t cells);
  // The results of a row of `cells` cells: a field whose column lies
  // beyond them is blank.
  void WriteResults(std::size_t cells);
  // The calculated results, each field's text from `read` as ReadInputs
  // takes it; a template, so that a plain line's whole row reads each
  // field with two loads: 5% fewer instructions a row and 2.5% less time
  // (bench/batch_bench.cpp).
  template <typename ReadText>
  void WriteFigures(ReadText&& read);
  // The results of the loan `inputs` whose figures are `figures`, after the
  // totals, if asked for, are in totals_.
  void WriteCalculated(const LoanInputs& inputs, const LoanFigures& figures);
  // Notes each field in `partial` (FieldBit bits) of the row, whose texts
  // `read` gives; out of line, as few rows have any.
  template <typename ReadText>
  [[gnu::noinline]] void NoteCells(unsigned partial, ReadText& read);
  // Reads and parses to the input's end; `atStart`: from its first byte.
  void ReadAll(int input, bool atStart);

  // A field's text of the current row: its start, enough for the
  // calculation and for a message quoting it, and its full length. The
  // start is copied from libcsv, which reuses its cell buffer; a plain line
  // stays put in the input until its row has been written.
  struct CellText {
    const char* data;
    std::size_t length;
    std::string_view Kept() const;
  };
  struct FieldText : CellText {
    char copy[kQuotedBytes];
    void Copy(std::string_view cell);
  };
  CellText TextOf(int field) const;

  RunOptions options_;
  std::vector<const char*> resultColumns_;
  LoanTotalsText totals_;  // kept from row to row, with its refusal's capacity
  std::unique_ptr<RowWriter> writer_;
  RowWriter& out_;
  std::unique_ptr<LoanTermsCache> ownTerms_;
  LoanTermsCache* terms_;
  CsvReader reader_;

  std::vector<std::string> headerNames_;  // while the header row is read
  std::shared_ptr<const HeaderColumns> header_;
  const char* const* cellStarts_ = nullptr;  // the reader's, for a plain line
  // Per field: where its cell's start is in cellStarts_, or a blank cell's
  // start where the header has no column for it.
  const char* const* fieldStarts_[kFieldCount] = {};

  std::size_t column_ = 0;  // cells seen in the current row
  // Per field: its text in the current row, where its column has come,
  // unless the row's cells are read where they are in a plain line.
  FieldText fieldTexts_[kFieldCount] = {};
  bool cellsInLine_ = false;
  TextList warnings_;  // the current row's, or --strict's reasons
  bool refusedAny_ = false;
  bool stopped_ = false;  // a stop was asked for
  NoteLog ownLog_;
  NoteLog* log_ = &ownLog_;
  BlockNotes blockNotes_;
};

}  // namespace quelbor

#endif

// One thread's batch. Each path and what it is measured to earn
// (bench/batch_bench.cpp, generated rows on one thread):
// - The writer takes a plain line's cells at once where none needs quotes
//   (CsvRowWriter::JoinedCells), and each result cell as it is.
// - A row's rate and term texts fix half of its calculation, which a cache
//   of the pairs met (LoanTermsCache, one a thread) reads and works out once
//   a pair: 0.78 times the row's time.
#include "rowbatch.h"

#include <errno.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "bytescan.h"
#include "csvwriter.h"
#include "jsonwriter.h"
#include "maxprinciple.h"
#include "rowcut.h"

namespace quelbor {

namespace {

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

std::unique_ptr<RowWriter> WriterFor(RowSink& output, const RunOptions& options) {
  if (options.json) return std::unique_ptr<RowWriter>(new JsonRowWriter(output));
  return std::unique_ptr<RowWriter>(new CsvRowWriter(output));
}

}  // namespace

std::string_view Batch::CellText::Kept() const { return {data, std::min(length, kQuotedBytes)}; }

void Batch::FieldText::Copy(std::string_view cell) {
  length = cell.size();
  if (!cell.empty()) std::memcpy(copy, cell.data(), std::min(cell.size(), kQuotedBytes));
  data = copy;
}

Batch::Batch(RowSink& output, const RunOptions& options, LoanTermsCache* terms)
    : options_(options),
      resultColumns_(ResultColumns(options.maxPrinciple, options.totals, options.totals)),
      writer_(WriterFor(output, options)),
      out_(*writer_),
      terms_(terms),
      reader_(*this, options.maxRowBytes),
      ownLog_(options.inputName) {
  if (options.omitHeader) out_.OmitHeaderRow();
}

Batch::~Batch() = default;

bool Batch::Start() { return reader_.Start(); }

void Batch::Cell(std::string_view cell) {
  if (InHeader()) return HeaderCell(cell);
  if (column_ == header_->columnField.size()) return FailTooManyCells();
  out_.Cell(cell);
  const int field = header_->columnField[column_++];
  if (field == kNoField) return;
  fieldTexts_[field].Copy(cell);
}

void Batch::HeaderCell(std::string_view cell) {
  headerNames_.emplace_back(cell);
  ++column_;
}

void Batch::FailTooManyCells() {
  // Keeping the cell would put it under "total"; dropping it would lose it.
  reader_.FailRow("row has more cells than the header's " + std::to_string(header_->columnField.size()));
}

void Batch::RowEnd(int terminator) {
  if (InHeader()) {
    HeaderEnd(terminator);
  } else {
    EndCells(column_);
  }
  column_ = 0;
}

void Batch::HeaderEnd(int terminator) {
  auto header = std::make_shared<HeaderColumns>();
  header->names = std::move(headerNames_);
  header->crlf = terminator == '\r';
  std::fill(std::begin(header->fieldColumn), std::end(header->fieldColumn), kNoColumn);
  const std::vector<std::string>& names = header->names;
  header->columnField.assign(names.size(), kNoField);
  const std::string* given[kFieldCount] = {};
  for (std::size_t column = 0; column < names.size(); ++column) {
    const std::string& name = names[column];
    for (const char* result : resultColumns_) {
      if (name == result) {
        return reader_.FailRow("the header already has a column " + MessageQuote(name) +
                               ", which the results would repeat");
      }
    }
    const InputField* input = FindInputField(name);
    if (input == nullptr) {
      // Passed through, such a column would leave its field blank unseen.
      const std::string loose = Loosened(name);
      if (FindInputField(loose) != nullptr) {
        return reader_.FailRow("the header column " + MessageQuote(name) + " differs from the field \"" + loose +
                               "\" only in case or white space");
      }
      continue;
    }
    const int field = static_cast<int>(input->field);
    if (given[field] != nullptr) {
      return reader_.FailRow(*given[field] == name
                                 ? "the header has the column " + MessageQuote(name) + " twice"
                                 : "the header has both " + MessageQuote(*given[field]) + " and " +
                                       MessageQuote(name) + ", which name the same field");
    }
    given[field] = &name;
    header->columnField[column] = field;
    header->fieldColumn[field] = column;
    header->columnOrder.push_back(input->field);
  }
  if (header->columnOrder.empty()) {
    // Every row would be calculated as all blank.
    const std::string message = "the header names no field (such as principle, interest, term or income)";
    for (const std::string& name : names) {
      if (name.find(';') != std::string::npos) return reader_.FailRow(message + "; is the file separated by semicolons?");
      if (name.find('\t') != std::string::npos) return reader_.FailRow(message + "; is the file separated by tabs?");
    }
    return reader_.FailRow(message);
  }
  header_ = std::move(header);
  UseHeader();
  const std::string refusal = out_.Header(header_->names, resultColumns_);
  if (!refusal.empty()) reader_.FailRow(refusal);
}

void Batch::UseHeader() {
  if (header_->crlf) out_.SetLineEnd("\r\n");
  cellStarts_ = reader_.TakeColumns(header_->names.size());
  // A blank cell: its end, one past the comma after it, is one past its start.
  static const char kNoText[2] = "";
  static const char* const kBlankCell[2] = {kNoText, kNoText + 1};
  for (int field = 0; field < kFieldCount; ++field) {
    const std::size_t column = header_->fieldColumn[field];
    fieldStarts_[field] = column == kNoColumn ? kBlankCell : &cellStarts_[column];
  }
}

void Batch::TakeHeader(const Batch& head) {
  header_ = head.header_;
  UseHeader();
  // The writer learns the columns as the head's did; the header row is the
  // head's to write.
  out_.OmitHeaderRow();
  out_.Header(header_->names, resultColumns_);
}

void Batch::StartBlock(bool afterCr) {
  reader_.StartBlock(afterCr);
  refusedAny_ = false;
  blockNotes_.Clear();
}

void NoteLog::Add(std::uint64_t line, const std::string& note) {
  if (shown_ == kShownNotes) {
    ++unsaid_;
    return;
  }
  ++shown_;
  std::fprintf(stderr, "quelbor-calc: note: %s%sline %llu: %s (--strict refuses such a text)\n", inputName_.c_str(),
               inputName_.empty() ? "" : ": ", static_cast<unsigned long long>(line), note.c_str());
}

void NoteLog::Finish() {
  if (unsaid_ == 0) return;
  std::fprintf(stderr, "quelbor-calc: note: %s%s%llu more cells were read in part\n", inputName_.c_str(),
               inputName_.empty() ? "" : ": ", static_cast<unsigned long long>(unsaid_));
  unsaid_ = 0;
}

Batch::CellText Batch::TextOf(int field) const {
  if (!cellsInLine_) return fieldTexts_[field];
  const std::string_view cell = CellFrom(&cellStarts_[header_->fieldColumn[field]]);
  return {cell.data(), cell.size()};
}

void Batch::WriteResults(std::size_t cells) {
  warnings_.Clear();
  if (options_.strict) {
    for (const Field field : header_->columnOrder) {
      const std::size_t column = header_->fieldColumn[static_cast<int>(field)];
      if (column >= cells) break;
      const CellText text = TextOf(static_cast<int>(field));
      const std::string reason = StrictRefusal(header_->names[column], text.Kept(), text.length);
      if (!reason.empty()) warnings_.Add(reason);
    }
    if (!warnings_.Empty()) {
      refusedAny_ = true;
      out_.Results({false, {}, {}, {}, &warnings_, options_.maxPrinciple ? "" : nullptr,
                    options_.totals ? "" : nullptr, options_.totals ? "" : nullptr,
                    options_.totals ? &totals_ : nullptr});
      return;
    }
  }
  if (cellsInLine_ && cells == header_->columnField.size()) {
    return WriteFigures([this](Field field, char*) { return CellFrom(fieldStarts_[static_cast<int>(field)]); });
  }
  WriteFigures([this, cells](Field field, char*) {
    const int index = static_cast<int>(field);
    if (header_->fieldColumn[index] >= cells) return std::string_view();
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
  unsigned partial = 0;
  const LoanInputs inputs = ReadInputs(read, [this](const char* text) { warnings_.Add(text); }, LoanInputs{},
                                       valuesRead ? 0 : FieldBit(Field::Interest) | FieldBit(Field::Term), &partial);
  if (options_.totals) {
    // The report's headroom judges the loan again under its terms.
    const LoanTerms terms = probe.slot != nullptr ? terms_->Of(probe) : TermsOf(inputs.interestnum, inputs.termnum);
    // The rate and the term that the cache had are not parsed: it keeps
    // only those read whole.
    if (partial != 0 || (probe.slot != nullptr && terms_->TakePartial())) {
      NoteCells(partial | (probe.slot != nullptr ? FieldBit(Field::Interest) | FieldBit(Field::Term) : 0u), read);
    }
    const LoanFigures figures = ComputeFigures(inputs, terms);
    LoanTotals(inputs, figures, terms, ExactLoanOf(read(Field::Principle, nullptr), read(Field::Interest, nullptr)),
               totals_);
    return WriteCalculated(inputs, figures);
  }
  if (probe.slot == nullptr) {
    if (partial != 0) NoteCells(partial, read);
    return WriteCalculated(inputs, ComputeFigures(inputs));
  }
  const LoanFigures figures = ComputeFigures(inputs, terms_->Of(probe));
  if (partial != 0 || terms_->TakePartial()) NoteCells(partial | FieldBit(Field::Interest) | FieldBit(Field::Term), read);
  WriteCalculated(inputs, figures);
}

template <typename ReadText>
void Batch::NoteCells(unsigned partial, ReadText& read) {
  for (const Field field : header_->columnOrder) {
    if ((partial & FieldBit(field)) == 0) continue;
    bool whole = true;
    // The rate and the term may only be unsure: parsed here to know.
    ParseCounted(read(field, nullptr), whole);
    if (whole) continue;
    const int index = static_cast<int>(field);
    const CellText text = TextOf(index);
    const std::string note = ReadingNote(header_->names[header_->fieldColumn[index]], text.Kept(), text.length);
    if (log_ != nullptr) {
      log_->Add(reader_.RowLine(), note);
    } else if (blockNotes_.shown.size() < NoteLog::kShownNotes) {
      blockNotes_.shown.emplace_back(reader_.RowLine(), note);
    } else {
      ++blockNotes_.unsaid;
    }
  }
}

void Batch::WriteCalculated(const LoanInputs& inputs, const LoanFigures& figures) {
  const FigureTexts texts = TextsOf(figures);
  if (texts.warning != nullptr) warnings_.Add(texts.warning);
  char maxPrinciple[kCentsTextSize];
  if (options_.maxPrinciple) MaxPrincipleText(inputs, maxPrinciple);
  if (options_.totals && !totals_.refusal.empty()) warnings_.Add(totals_.refusal);
  out_.Results({true, {texts.totaltxt, FigureLength(texts.totaltxt)},
                {texts.paymenttxt, FigureLength(texts.paymenttxt)}, texts.solution, &warnings_,
                options_.maxPrinciple ? maxPrinciple : nullptr, options_.totals ? totals_.share : nullptr,
                options_.totals ? totals_.headroom : nullptr, options_.totals ? &totals_ : nullptr});
}

void Batch::PlainRow(const char* const* starts, std::size_t cells, std::string_view line, bool spaced) {
  if (spaced || !out_.JoinedCells(line)) {
    for (std::size_t column = 0; column < cells; ++column) out_.Cell(CellFrom(starts + column));
  }
  cellsInLine_ = true;
  EndCells(cells);
  cellsInLine_ = false;
}

void Batch::EndCells(std::size_t cells) {
  // A short row: the missing cells are empty, so its results still line up.
  for (std::size_t column = cells; column < header_->columnField.size(); ++column) out_.Cell({});
  WriteResults(cells);
  out_.EndRow();
  if (out_.Failed()) reader_.Stop();
}

void Batch::ReadAll(int input, bool atStart) {
  const std::size_t blockSize = std::max(options_.blockSize, kByteOrderMarkBytes);
  const std::unique_ptr<char[]> block(new char[blockSize]);
  // The first read waits for three bytes, so that a byte-order mark is
  // never split.
  std::size_t least = atStart ? kByteOrderMarkBytes : 1;
  while (!Ended()) {
    // Every row that came is answered before the batch waits for more: a
    // producer that sends a few rows and pauses has their results at once.
    // A file or a busy pipe never waits, and writes in whole blocks.
    if (out_.HasRows() && !InputReady(input)) {
      out_.Flush();
      if (out_.Failed()) return;
    }
    std::size_t size = 0;
    bool ended = false;
    while (size < least) {
      // Seen here, a request that came between reads need not wait for input.
      if (gBatchStop != 0) {
        stopped_ = true;
        break;
      }
      const ssize_t got = ReadWaiting(input, block.get() + size, blockSize - size, gBatchStop);
      if (got == 0) {
        ended = true;
        break;
      }
      if (got < 0) {
        if (errno == EINTR) continue;  // a stop shows at the top of the loop
        // The rows before it are answered; the error ends the run.
        reader_.FailInput(std::string("cannot read the input: ") + std::strerror(errno));
        break;
      }
      size += static_cast<std::size_t>(got);
    }
    const char* data = block.get();
    if (least == kByteOrderMarkBytes && StartsWithByteOrderMark(data, size)) {
      data += kByteOrderMarkBytes;
      size -= kByteOrderMarkBytes;
    }
    least = 1;
    // Bytes a stop or a read error cut short still end whole rows.
    Feed(data, size);
    if (ended) {
      EndInput();
      return;
    }
  }
}

void Batch::Close() {
  // Only complete rows leave: a fault drops the row it was found in.
  out_.DropRow();
  out_.Flush();
}

bool Batch::ReportOutputFault(const RowWriter& writer) {
  if (!writer.Failed()) return false;
  // A reader that went away asked for no more: the program ends quietly,
  // by the signal.
  if (!(writer.ErrorCode() == EPIPE && gBatchStop == SIGPIPE)) {
    std::fprintf(stderr, "quelbor-calc: %s\n", writer.Error().c_str());
  }
  return true;
}

ExitStatus Batch::Report(std::uint64_t lineOffset) const {
  if (log_ != nullptr) log_->Finish();
  if (ReportOutputFault(out_)) return kExitBadInput;
  if (reader_.Failed()) {
    PrintInputFault(options_.inputName, reader_.Fault(), lineOffset);
    return kExitBadInput;
  }
  if (stopped_) return kExitBadInput;
  return refusedAny_ ? kExitRefused : kExitOk;
}

ExitStatus Batch::Run(int input) {
  if (Start()) {
    try {
      ReadAll(input, true);
    } catch (const std::bad_alloc&) {
      reader_.FailOutOfMemory();
    }
  }
  Close();
  return Report();
}

ExitStatus Batch::RunRest(std::uint64_t lines, bool refusedAny, bool afterCr,
                          const std::vector<std::string_view>& pieces, int input, bool inputEnded) {
  reader_.StartBlock(afterCr);
  reader_.CountLinesFrom(lines);
  refusedAny_ = refusedAny_ || refusedAny;
  for (const std::string_view piece : pieces) Feed(piece.data(), piece.size());
  if (input >= 0) {
    try {
      ReadAll(input, false);
    } catch (const std::bad_alloc&) {
      reader_.FailOutOfMemory();
    }
  } else if (inputEnded) {
    EndInput();
  }
  Close();
  return Report();
}

std::size_t Batch::HeaderFootprint() const {
  if (header_ == nullptr) return 0;
  // A cell's start, and the writer's copy of each name with its quoting.
  std::size_t bytes = header_->names.size() * (sizeof(const char*) + 2 * sizeof(std::string));
  for (const std::string& name : header_->names) bytes += 2 * name.size();
  return bytes;
}

}  // namespace quelbor

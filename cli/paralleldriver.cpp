// The batch on several threads. This thread reads the input, cuts it into
// blocks of whole rows (a quoted cell's line breaks included), hands them to
// a pool of threads that each run one Batch, and writes their output in
// input order, a piece at a time. What holds memory is bounded: two blocks
// a thread, and per thread one piece of output waiting beside the one its
// writer fills; a thread whose piece is not yet written waits. On 10^7
// generated rows, 8 threads ran 7.3 times and 15 threads 9.3 times as fast
// as one, in 55 and 92 MiB (bench/batch_bench.cpp).
//
// Every path ends as one thread would: a stop (SIGINT, SIGTERM, SIGHUP, a
// SIGPIPE sent by hand) or a read error ends the reading, and the whole
// rows already read are still answered and written; the first fault in
// input order is reported with its line; a row that found no memory is
// tried again on this thread alone, once the others have let theirs go.
#include "paralleldriver.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "loanterms.h"
#include "rowbatch.h"
#include "rowcut.h"

namespace quelbor {

namespace {

// A calculating thread's stack: it needs little, and a small one leaves the
// address space to the blocks.
constexpr std::size_t kThreadStack = std::size_t{256} << 10;
// A piece of output: the row writer hands on its rows once they fill 1 MiB.
// A block's output that fits in the writer's buffer and one piece, as a
// 1 MiB block of typical rows does (1.4 MiB), never waits for the blocks
// before it; a wider one waits, which is what bounds its memory. Blocks of
// 4 MiB, whose output takes five pieces, ran 1.6 times as long on 2 threads.
constexpr std::size_t kPieceBytes = (std::size_t{1} << 20) + (std::size_t{1} << 18);
// Blocks a row may fill before it goes to one thread.
constexpr std::size_t kLongRowBlocks = 4;
// A thread's cache of loan terms, once all its entries are touched.
constexpr std::size_t kTermsBytes = std::size_t{1} << 20;

class Driver;

// A block of input and what became of it.
struct Block {
  std::string input;
  bool afterCr = false;  // the block before ended in a CR, whose LF this may bring
  bool last = false;     // the input ended after it
  // Under the driver's lock:
  struct Worker* worker = nullptr;  // the thread that calculates it
  std::string piece;                // output of whole rows, for this thread to write
  bool hasPiece = false;
  bool done = false;
  // Set by its thread before done:
  bool failed = false;
  InputFault fault;
  std::uint64_t lines = 0;
  bool refusedAny = false;
  BlockNotes notes;  // on cells read in part, its lines counted in the block

  void Reset() {
    input.clear();
    notes.Clear();
    afterCr = last = hasPiece = done = failed = refusedAny = false;
    worker = nullptr;
    lines = 0;
    fault = InputFault{};
  }
};

// Where a worker's Batch writes: into its block's piece, once this thread
// has written the piece before.
class BlockSink : public RowSink {
 public:
  explicit BlockSink(Driver& driver) : driver_(driver) {}
  int Write(const char* data, std::size_t size, std::size_t& written) override;
  bool Unwrite(std::size_t) override { return false; }
  Driver& driver() const { return driver_; }
  Block* block = nullptr;
  struct Worker* worker = nullptr;

 private:
  Driver& driver_;
};

struct Worker {
  explicit Worker(Driver& driver) : sink(driver) {}
  BlockSink sink;
  std::unique_ptr<LoanTermsCache> terms;
  std::unique_ptr<Batch> batch;
  std::string spare;       // the piece buffer, when this thread has it
  bool hasSpare = true;    // under the driver's lock
  std::condition_variable spareBack;  // hasSpare, or the run's end
  pthread_t thread{};
};

class Driver {
 public:
  Driver(int input, RowSink& output, const RunOptions& options)
      : input_(input), output_(output), options_(options) {}
  ~Driver() { StopThreads(); }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  ExitStatus Run();
  // A worker's piece of whole rows, handed over once its piece before is
  // written; 0, or ENOMEM where a row longer than a piece found no room.
  int WritePiece(Worker& worker, Block& block, const char* data, std::size_t size);
  void Work(Worker& worker);

 private:
  enum class Cut {
    kBlock,    // a block, the last one when reading has ended
    kNothing,  // no whole row is left to answer: reading has ended
    kAlone,    // a row longer than a few blocks, or memory running short:
               // this thread goes on alone with what is read
  };
  // Reads until a block can be cut: whole rows, and either a block's worth
  // or all the input there is for now. At a stop, a read error or the
  // input's end, the block holds the whole rows read and reading ends.
  Cut ReadBlock(Block& block);
  void CutBlock(Block& block, std::size_t cut);
  unsigned ThreadsWithin() const;
  bool StartWorker();
  void Calculate(Worker& worker, Block& block) noexcept;
  void StopThreads();
  // This thread alone from the input not yet in a block, or from the row
  // of `failed` that found no memory.
  ExitStatus GoOnAlone();
  ExitStatus GoOnAlone(const Block& failed);
  // The header's batch from `lines` on, as Batch::RunRest, and the run's end.
  ExitStatus RunAlone(std::uint64_t lines, bool afterCr, const std::vector<std::string_view>& pieces, int input,
                      bool inputEnded);
  // The run's message and status once its rows are written; `rows`: the
  // status of the rows answered alone, if any.
  ExitStatus Finish(const Block* ending, ExitStatus rows = kExitOk);
  // Gives the log the notes of `block` on lines before `beforeLine`, in
  // the block's count, and those it left unsaid.
  void LogNotes(const Block& block, std::uint64_t beforeLine);

  int input_;
  RowSink& output_;
  RunOptions options_;
  // The header's batch, on this thread; it goes on alone where memory or
  // threads run short.
  std::unique_ptr<Batch> head_;

  // Input read and not yet in a block, and where rows end in it.
  std::string pending_;
  RowBoundaryScan scan_;
  bool atStart_ = true;
  bool nextAfterCr_ = false;
  bool reading_ = true;
  bool inputEnded_ = false;
  bool stopped_ = false;
  std::string readError_;

  // One lock; each waits on its own condition, so that a change wakes only
  // the thread it concerns.
  std::mutex mutex_;
  std::condition_variable queued_;    // a block for the workers, or quit_
  std::condition_variable progress_;  // the front block has a piece or is done
  std::deque<Block*> queue_;
  bool quit_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::deque<std::unique_ptr<Block>> blocks_;  // in flight, in input order

  std::uint64_t lineOffset_ = 0;
  bool refusedAny_ = false;
};

int BlockSink::Write(const char* data, std::size_t size, std::size_t& written) {
  written = size;
  return driver_.WritePiece(*worker, *block, data, size);
}

int Driver::WritePiece(Worker& worker, Block& block, const char* data, std::size_t size) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    worker.spareBack.wait(lock, [&] { return worker.hasSpare || quit_; });
    // The run has ended: nothing more is written.
    if (quit_) return 0;
  }
  // The buffer keeps its room from piece to piece; only a row longer than
  // a piece asks for more.
  try {
    worker.spare.assign(data, size);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  block.piece.swap(worker.spare);
  block.hasPiece = true;
  worker.hasSpare = false;
  progress_.notify_one();
  return 0;
}

void Driver::CutBlock(Block& block, std::size_t cut) {
  block.input.swap(pending_);
  pending_.assign(block.input, cut, std::string::npos);
  block.input.resize(cut);
  scan_.Cut(cut);
  block.afterCr = nextAfterCr_;
  nextAfterCr_ = false;
}

Driver::Cut Driver::ReadBlock(Block& block) {
  const std::size_t blockSize = options_.blockSize;
  for (;;) {
    if (gBatchStop != 0 || !readError_.empty() || inputEnded_) {
      // Reading ends; every whole row read is still answered. A CR at the
      // end has ended its row, whatever would have come after it.
      reading_ = false;
      stopped_ = gBatchStop != 0 && readError_.empty() && !inputEnded_;
      if (inputEnded_) {
        CutBlock(block, pending_.size());
        block.last = true;
        return Cut::kBlock;
      }
      const std::size_t cut = scan_.EndsInCrOutsideQuotes(pending_.data(), pending_.size()) ? pending_.size()
                                                                                            : scan_.boundary;
      if (cut == 0) return Cut::kNothing;
      CutBlock(block, cut);
      return Cut::kBlock;
    }
    const bool ready = InputReady(input_);
    // A row ended by a lone CR is answered before the next byte comes.
    if (!ready && scan_.EndsInCrOutsideQuotes(pending_.data(), pending_.size())) {
      CutBlock(block, pending_.size());
      nextAfterCr_ = true;
      return Cut::kBlock;
    }
    if (scan_.boundary != 0 && (pending_.size() >= blockSize || !ready)) {
      CutBlock(block, scan_.boundary);
      return Cut::kBlock;
    }
    // A long row is one thread's, with its bound and its memory as there.
    if (scan_.boundary == 0 && pending_.size() > kLongRowBlocks * blockSize) {
      reading_ = false;
      return Cut::kAlone;
    }
    const std::size_t had = pending_.size();
    try {
      pending_.resize(had + blockSize);
    } catch (const std::bad_alloc&) {
      reading_ = false;
      return Cut::kAlone;
    }
    const ssize_t got = ReadWaiting(input_, &pending_[had], blockSize, gBatchStop);
    const int code = errno;
    pending_.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got == 0) {
      inputEnded_ = true;
      continue;
    }
    if (got < 0) {
      if (code != EINTR) readError_ = std::string("cannot read the input: ") + std::strerror(code);
      continue;  // a stop shows at the top of the loop
    }
    if (atStart_) {
      // A byte-order mark is never split.
      if (pending_.size() < kByteOrderMarkBytes) continue;
      atStart_ = false;
      if (StartsWithByteOrderMark(pending_.data(), pending_.size())) pending_.erase(0, kByteOrderMarkBytes);
    }
    scan_.Scan(pending_.data(), pending_.size());
  }
}

unsigned Driver::ThreadsWithin() const {
  // Per thread: two input blocks, its writer's buffer, its piece and the
  // one it waits to have written, its loan terms, and its share of the
  // header's columns (their cells' starts and the writer's names).
  const std::size_t perThread = 2 * options_.blockSize + 3 * kPieceBytes + kTermsBytes + head_->HeaderFootprint();
  return static_cast<unsigned>(std::max<std::size_t>(1, kParallelMemoryBudget / perThread));
}

bool Driver::StartWorker() {
  std::unique_ptr<Worker> worker(new (std::nothrow) Worker(*this));
  if (worker == nullptr) return false;
  try {
    worker->terms.reset(new LoanTermsCache);
    worker->batch.reset(new Batch(worker->sink, options_, worker->terms.get()));
    if (!worker->batch->Start()) return false;
    worker->batch->TakeHeader(*head_);
    worker->batch->SetNoteLog(nullptr);
    worker->spare.reserve(kPieceBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  worker->sink.worker = worker.get();
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kThreadStack);
  const auto work = [](void* self) -> void* {
    Worker& me = *static_cast<Worker*>(self);
    me.sink.driver().Work(me);
    return nullptr;
  };
  const bool started = pthread_create(&worker->thread, &attributes, work, worker.get()) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return false;
  // Room was reserved for every worker.
  workers_.push_back(std::move(worker));
  return true;
}

void Driver::Calculate(Worker& worker, Block& block) noexcept {
  Batch& batch = *worker.batch;
  worker.sink.block = &block;
  batch.StartBlock(block.afterCr);
  batch.Feed(block.input.data(), block.input.size());
  if (block.last) batch.EndInput();
  batch.Close();
  block.failed = batch.Ended();
  block.lines = batch.LinesRead();
  block.refusedAny = batch.RefusedAny();
  // Swapped, so that neither allocates.
  std::swap(block.notes, batch.NotesOfBlock());
  if (block.failed) {
    try {
      block.fault = batch.Fault();
    } catch (const std::bad_alloc&) {
      // The fault's message is the one thing lost: its line stays.
      block.fault.line = batch.Fault().line;
      block.fault.noMemory = true;
      block.fault.rowOffset = batch.Fault().rowOffset;
    }
    if (batch.OutputFailed() && !batch.Fault().noMemory) {
      // The piece found no memory: the block goes again on one thread, from
      // its start.
      block.fault.noMemory = true;
      block.fault.line = 1;
      block.fault.rowOffset = 0;
    }
  }
}

void Driver::Work(Worker& worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (quit_) return;
    Block* block = queue_.front();
    queue_.pop_front();
    block->worker = &worker;
    lock.unlock();
    Calculate(worker, *block);
    lock.lock();
    block->done = true;
    progress_.notify_one();
  }
}

void Driver::StopThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    for (const std::unique_ptr<Worker>& worker : workers_) worker->spareBack.notify_one();
  }
  queued_.notify_all();
  for (const std::unique_ptr<Worker>& worker : workers_) pthread_join(worker->thread, nullptr);
  workers_.clear();
  queue_.clear();
}

ExitStatus Driver::GoOnAlone() {
  // Every block read is written: the rest is this thread's, from the
  // input read after them.
  if (head_->ReportOutputFault()) return kExitBadInput;
  StopThreads();
  return RunAlone(lineOffset_, nextAfterCr_, {pending_}, input_, false);
}

ExitStatus Driver::RunAlone(std::uint64_t lines, bool afterCr, const std::vector<std::string_view>& pieces, int input,
                            bool inputEnded) {
  const ExitStatus status = head_->RunRest(lines, refusedAny_, afterCr, pieces, input, inputEnded);
  if (status != kExitOk && status != kExitRefused) return status;
  return Finish(nullptr, status);
}

ExitStatus Driver::GoOnAlone(const Block& failed) {
  // Everything before the row is written; the threads and what they held
  // go, and this thread tries the row again with the memory there is.
  if (head_->ReportOutputFault()) return kExitBadInput;
  std::vector<std::unique_ptr<Block>> rest;
  while (!blocks_.empty()) {
    rest.push_back(std::move(blocks_.front()));
    blocks_.pop_front();
  }
  StopThreads();
  std::vector<std::string_view> pieces;
  pieces.emplace_back(std::string_view(failed.input).substr(failed.fault.rowOffset));
  bool last = failed.last;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    std::string().swap(rest[i]->piece);
    pieces.emplace_back(rest[i]->input);
    last = last || rest[i]->last;
  }
  if (!last && reading_) pieces.emplace_back(pending_);
  const bool afterCr = failed.fault.rowOffset == 0 && failed.afterCr;
  const std::uint64_t lines = lineOffset_ + failed.fault.line - 1;
  return RunAlone(lines, afterCr, pieces, reading_ && !last ? input_ : -1, last || inputEnded_);
}

void Driver::LogNotes(const Block& block, std::uint64_t beforeLine) {
  NoteLog& log = *head_->Log();
  for (const auto& [line, note] : block.notes.shown) {
    if (line < beforeLine) log.Add(lineOffset_ + line, note);
  }
  // A block stops at its fault, so what it left unsaid came before it, but
  // for a block tried again from its start.
  if (beforeLine > 1) log.AddUnsaid(block.notes.unsaid);
}

ExitStatus Driver::Finish(const Block* ending, ExitStatus rows) {
  head_->Log()->Finish();
  if (head_->ReportOutputFault()) return kExitBadInput;
  if (ending != nullptr) {
    PrintInputFault(options_.inputName, ending->fault, lineOffset_);
    return kExitBadInput;
  }
  if (!readError_.empty()) {
    // The rows read before it are answered: the error still ends the run.
    InputFault fault;
    fault.message = readError_;
    PrintInputFault(options_.inputName, fault, 0);
    return kExitBadInput;
  }
  if (stopped_) return kExitBadInput;
  return refusedAny_ || rows == kExitRefused ? kExitRefused : kExitOk;
}

ExitStatus Driver::Run() {
  // The header first, on this thread: every other block needs it.
  head_.reset(new Batch(output_, options_));
  if (!head_->Start()) return head_->Report();
  {
    std::unique_ptr<Block> block(new Block);
    while (reading_ && head_->InHeader() && !head_->Ended()) {
      block->Reset();
      const Cut cut = ReadBlock(*block);
      if (cut == Cut::kAlone) {
        lineOffset_ = head_->LinesRead();
        return GoOnAlone();
      }
      if (cut == Cut::kNothing) break;
      head_->Feed(block->input.data(), block->input.size());
      if (block->last) head_->EndInput();
      // One input buffer at a time, as on one thread, until the threads start.
      std::string().swap(block->input);
    }
  }
  head_->Close();
  refusedAny_ = head_->RefusedAny();
  lineOffset_ = head_->LinesRead();
  if (head_->Ended() || !reading_) {
    const ExitStatus status = head_->Report();
    if (status != kExitOk && status != kExitRefused) return status;
    return Finish(nullptr);
  }

  // As many threads as the budget and the system allow, up to the jobs
  // asked for. Stop requests are this thread's to see, where a read waits:
  // the threads start with them blocked.
  sigset_t stops;
  sigset_t before;
  sigemptyset(&stops);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  const unsigned threads = std::min(options_.jobs, ThreadsWithin());
  try {
    workers_.reserve(threads);
  } catch (const std::bad_alloc&) {
  }
  while (workers_.size() < workers_.capacity() && workers_.size() < threads && StartWorker()) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (workers_.empty()) return GoOnAlone();

  // Two blocks a thread in flight: one calculated, one waiting, which keeps
  // every thread busy while this one reads and writes.
  const std::size_t inFlight = 2 * workers_.size();
  const Block* ending = nullptr;
  bool alone = false;
  for (;;) {
    // Rows that have come are answered before a read waits for more.
    while (reading_ && blocks_.size() < inFlight && (blocks_.empty() || InputReady(input_) || gBatchStop != 0)) {
      std::unique_ptr<Block> block(new (std::nothrow) Block);
      const Cut cut = block == nullptr ? (reading_ = false, Cut::kAlone) : ReadBlock(*block);
      if (cut != Cut::kBlock) {
        alone = cut == Cut::kAlone;
        break;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(block.get());
      }
      queued_.notify_one();
      blocks_.push_back(std::move(block));
    }
    if (blocks_.empty()) break;
    Block& front = *blocks_.front();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      progress_.wait(lock, [&front] { return front.hasPiece || front.done; });
    }
    if (front.hasPiece) {
      // The piece is this thread's until it hands the buffer back.
      head_->AppendRows(front.piece);
      std::lock_guard<std::mutex> lock(mutex_);
      front.piece.swap(front.worker->spare);
      front.worker->hasSpare = true;
      front.hasPiece = false;
      front.worker->spareBack.notify_one();
      if (head_->OutputFailed()) break;
      continue;
    }
    if (front.failed) {
      // The rows before its fault are written, and this thread's batch
      // notes again the rows it tries again.
      LogNotes(front, front.fault.line);
      if (front.fault.noMemory) return GoOnAlone(front);
      ending = &front;
      break;
    }
    LogNotes(front, UINT64_MAX);
    lineOffset_ += front.lines;
    refusedAny_ = refusedAny_ || front.refusedAny;
    blocks_.pop_front();
  }
  if (alone && ending == nullptr && !head_->OutputFailed()) return GoOnAlone();
  StopThreads();
  return Finish(ending);
}

}  // namespace

ExitStatus RunParallelBatch(int input, RowSink& output, const RunOptions& options) {
  try {
    return Driver(input, output, options).Run();
  } catch (const std::bad_alloc&) {
    // Before the first row: from there on the batches catch it.
    std::fprintf(stderr, "quelbor-calc: out of memory\n");
    return kExitBadInput;
  }
}

}  // namespace quelbor

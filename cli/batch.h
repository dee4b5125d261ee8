// quelbor-calc --csv: one Calculate run per CSV row, streamed.
#ifndef QUELBOR_CLI_BATCH_H
#define QUELBOR_CLI_BATCH_H

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "output.h"

namespace quelbor {

// One exit status per kind of failure.
enum ExitStatus : int {
  kExitOk = 0,
  kExitBadInput = 1,  // malformed or unreadable input, or output that could not be written
  kExitUsage = 2,     // the command line is wrong
  kExitRefused = 3,   // --strict refused a field of at least one row; every row is written
  kExitNoSchedule = 4, // --schedule, but the loan has none; the figures are written
};

enum class ScheduleFormat { kNone, kTable, kCsv, kYearly };

// 256 MiB.
constexpr std::size_t kDefaultMaxRowBytes = std::size_t{256} << 20;

// The memory a batch on several threads sets aside for their input blocks,
// output and state; the longest row comes on top. Fewer threads run where
// the jobs asked for would need more (a header of very many columns).
constexpr std::size_t kParallelMemoryBudget = std::size_t{112} << 20;

// What quelbor-calc's options ask of one scenario or of every row of a batch.
struct RunOptions {
  // Refuse a field text that StrictRefusal refuses: a scenario gives only
  // the reasons, a batch row is written with empty results and the reasons
  // as its warnings.
  bool strict = false;
  // Add max_principle: the largest principal the other figures allow.
  bool maxPrinciple = false;
  // Add share_percent, total_paid and total_interest (a scenario: the
  // lines "Total paid" and "Total interest").
  bool totals = false;
  // Write JSON (JSON Lines in a batch) instead of text or CSV.
  bool json = false;
  // A scenario's schedule: none, a table after the figures, CSV alone, or
  // a table of years after the figures.
  ScheduleFormat schedule = ScheduleFormat::kNone;
  // A scenario's extra payment each month, in cents, and the month of its
  // first payment (kNoMonth: none), for its schedule and totals.
  std::int64_t extraCents = 0;
  int firstMonth = -1;
  // The input's name for messages about it; empty for standard input.
  std::string inputName;
  // The most bytes a batch row (the header too) may hold before its final
  // line end; a longer one is a fault of the input. Memory stays within a
  // few times this bound, which a pass-through cell of this size needs.
  std::size_t maxRowBytes = kDefaultMaxRowBytes;
  // Leave the header row out of a CSV batch's output, for output that
  // follows another run's (JSON Lines has none).
  bool omitHeader = false;
  // Threads that calculate a batch: 1 reads, calculates and writes on one,
  // more split the input into blocks of rows, calculated side by side and
  // written in input order, with the same output, message and status.
  unsigned jobs = 1;
  // The most bytes of input one read takes, and the size of the blocks the
  // threads are handed.
  std::size_t blockSize = std::size_t{1} << 20;
};

// The cores this process may run on, at least 1.
unsigned AvailableCores();

// A signal handler sets this (to the signal's number) to end a batch early:
// the batch stops reading, answers and writes every whole row read, and
// returns kExitBadInput without a message.
extern volatile std::sig_atomic_t gBatchStop;

// Reads CSV from `input` (a file descriptor) and writes each row with total,
// payment, verdict and warnings (and max_principle) appended to `output`, as
// CSV or as JSON Lines, in whole rows only. Each read is parsed as it comes,
// and the rows it completes are written before the batch waits for more. On
// a fault (memory running out and a row longer than maxRowBytes among them),
// writes every complete row before it, then one line naming the fault (and
// the input line) on stderr, and returns kExitBadInput. Lines are counted at
// LF, CRLF and a lone CR.
ExitStatus RunBatch(int input, RowSink& output, const RunOptions& options);

}  // namespace quelbor

#endif

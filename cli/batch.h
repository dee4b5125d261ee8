// quelbor-calc --csv: one Calculate run per CSV row, streamed.
#ifndef QUELBOR_CLI_BATCH_H
#define QUELBOR_CLI_BATCH_H

#include <csignal>

#include "output.h"

namespace quelbor {

// One exit status per kind of failure.
enum ExitStatus : int {
  kExitOk = 0,
  kExitBadInput = 1,  // malformed or unreadable input, or output that could not be written
  kExitUsage = 2,     // the command line is wrong
  kExitRefused = 3,   // --strict refused a field of at least one row; every row is written
};

struct BatchOptions {
  // Refuse a row whose field text StrictRefusal refuses: it is written with
  // empty results and the reasons as its warnings.
  bool strict = false;
};

// A signal handler sets this (to the signal's number) to end a batch early:
// the batch stops reading, writes the rows it has completed, and returns
// kExitBadInput without a message.
extern volatile std::sig_atomic_t gBatchStop;

// Reads CSV from `input` (a file descriptor, read in fixed blocks) and writes
// each row with total, payment, verdict and warnings appended to `output`,
// in whole rows only. On a fault, writes every complete row before it, then
// one line naming the fault (and the input line) on stderr, and returns
// kExitBadInput. Lines are counted at LF, CRLF and a lone CR.
ExitStatus RunBatch(int input, RowSink& output, const BatchOptions& options);

}  // namespace quelbor

#endif

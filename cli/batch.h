// quelbor-calc --csv: one Calculate run per CSV row, streamed.
#ifndef QUELBOR_CLI_BATCH_H
#define QUELBOR_CLI_BATCH_H

#include <cstdio>

namespace quelbor {

// One exit status per kind of failure.
enum ExitStatus : int {
  kExitOk = 0,
  kExitBadInput = 1,  // malformed or unreadable input, or output that could not be written
  kExitUsage = 2,     // the command line is wrong
};

// Reads CSV from `input` (a file descriptor, read in fixed blocks) and writes
// each row with total, payment, verdict and warnings appended to `output`.
// On a fault, writes every complete row before it, then one line naming the
// fault (and the input line) on stderr, and returns kExitBadInput.
ExitStatus RunBatch(int input, std::FILE* output);

}  // namespace quelbor

#endif

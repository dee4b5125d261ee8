// quelbor-calc --csv --jobs N: the batch on several threads, in a memory
// budget, written in input order and stopped without losing a whole row.
#ifndef QUELBOR_CLI_PARALLELDRIVER_H
#define QUELBOR_CLI_PARALLELDRIVER_H

#include "batch.h"
#include "output.h"

namespace quelbor {

// The batch of RunBatch on up to options.jobs threads: the same output,
// message and status as on one thread, for every cut of reads and blocks.
ExitStatus RunParallelBatch(int input, RowSink& output, const RunOptions& options);

}  // namespace quelbor

#endif

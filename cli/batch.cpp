// quelbor-calc --csv: one thread's batch or the parallel driver, and what
// both share.
#include "batch.h"

#include <sched.h>

#include <cstdio>
#include <new>

#include "paralleldriver.h"
#include "rowbatch.h"

namespace quelbor {

volatile std::sig_atomic_t gBatchStop = 0;

unsigned AvailableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  const int count = CPU_COUNT(&cores);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

ExitStatus RunBatch(int input, RowSink& output, const RunOptions& options) {
  if (options.jobs > 1) return RunParallelBatch(input, output, options);
  try {
    return Batch(output, options).Run(input);
  } catch (const std::bad_alloc&) {
    // Only before the first row: the batch catches it from there on.
    std::fprintf(stderr, "quelbor-calc: out of memory\n");
    return kExitBadInput;
  }
}

}  // namespace quelbor

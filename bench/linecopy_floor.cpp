// The floor under quelbor-calc --csv, for bench/batch_bench.cpp to measure
// beside it: the same input read in 1 MiB blocks, each line end found with
// memchr and each line written back, with nothing calculated.
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

bool WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = write(STDOUT_FILENO, data, size);
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

int main() {
  // A line cut by a block's end moves to the front before the next read.
  const std::unique_ptr<char[]> in(new char[2 * kBlockSize]);
  const std::unique_ptr<char[]> out(new char[2 * kBlockSize]);
  std::size_t kept = 0;
  std::size_t written = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, in.get() + kept, kBlockSize);
    if (got < 0) return 1;
    const std::size_t size = kept + static_cast<std::size_t>(got);
    const char* line = in.get();
    const char* const end = in.get() + size;
    for (;;) {
      const void* lineEnd = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
      if (lineEnd == nullptr) break;
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lineEnd) + 1 - line);
      if (written + length > 2 * kBlockSize) {
        // Only a line longer than a block comes here.
        if (!WriteAll(out.get(), written) || !WriteAll(line, length)) return 1;
        written = 0;
        line += length;
        continue;
      }
      std::memcpy(out.get() + written, line, length);
      written += length;
      line += length;
      if (written >= kBlockSize) {
        if (!WriteAll(out.get(), written)) return 1;
        written = 0;
      }
    }
    kept = static_cast<std::size_t>(end - line);
    if (kept >= kBlockSize) {
      // A line still going on after a whole block goes out in part.
      if (!WriteAll(out.get(), written) || !WriteAll(line, kept)) return 1;
      written = 0;
      kept = 0;
    }
    std::memmove(in.get(), line, kept);
    if (got == 0) break;
  }
  std::memcpy(out.get() + written, in.get(), kept);
  return WriteAll(out.get(), written + kept) ? 0 : 1;
}

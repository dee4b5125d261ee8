// Reads and whole writes on a file descriptor, and taking back the tail of a file.
#include "output.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelbor {

namespace {

// Waits until `fd` can take `events`. Returns 0, or the errno of the poll
// (EINTR when a signal came first). POLLHUP and POLLERR count as ready: the
// read or write that follows reports them.
int WaitUntilReady(int fd, short events) noexcept {
  pollfd ready{fd, events, 0};
  return poll(&ready, 1, -1) < 0 ? errno : 0;
}

bool WouldBlock(int code) noexcept { return code == EAGAIN || code == EWOULDBLOCK; }

// Waits until `fd` has input or `stop` is set. Signals stay blocked from
// the test of `stop` until ppoll unblocks them atomically, so one that
// comes in between ends the wait instead of being missed by it.
int WaitForInput(int fd, const volatile std::sig_atomic_t& stop) noexcept {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  int code = EINTR;
  if (stop == 0) {
    pollfd ready{fd, POLLIN, 0};
    code = ppoll(&ready, 1, nullptr, &before) < 0 ? errno : 0;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return code;
}

}  // namespace

ssize_t ReadWaiting(int fd, void* data, std::size_t size, const volatile std::sig_atomic_t& stop) noexcept {
  for (;;) {
    const int waited = WaitForInput(fd, stop);
    if (waited != 0) {
      errno = waited;
      return -1;
    }
    const ssize_t got = read(fd, data, size);
    // Another reader of a shared descriptor may have taken the input.
    if (got >= 0 || !WouldBlock(errno)) return got;
  }
}

bool InputReady(int fd) noexcept {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 0) != 0;
}

int WriteAll(int fd, const char* data, std::size_t size, std::size_t& written) noexcept {
  written = 0;
  while (written < size) {
    const ssize_t count = write(fd, data + written, size - written);
    if (count < 0) {
      // A signal that was caught (a stop request among them) must not cut
      // the piece: the caller stops only between pieces.
      if (errno == EINTR) continue;
      if (WouldBlock(errno)) {
        const int waited = WaitUntilReady(fd, POLLOUT);
        if (waited == 0 || waited == EINTR) continue;
        return waited;
      }
      return errno;
    }
    written += static_cast<std::size_t>(count);
  }
  return 0;
}

int WriteAll(int fd, const char* data, std::size_t size) noexcept {
  std::size_t written = 0;
  return WriteAll(fd, data, size, written);
}

int FdSink::Write(const char* data, std::size_t size, std::size_t& written) {
  return WriteAll(fd_, data, size, written);
}

bool FdSink::Unwrite(std::size_t count) {
  struct stat status {};
  if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // The offset, not the size: the file may have held more than this run wrote.
  const off_t end = lseek(fd_, 0, SEEK_CUR);
  const auto back = static_cast<off_t>(count);
  if (end < back) return false;
  return ftruncate(fd_, end - back) == 0 && lseek(fd_, end - back, SEEK_SET) == end - back;
}

}  // namespace quelbor

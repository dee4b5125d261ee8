// Where quelbor-calc's output goes: straight to a file descriptor, in pieces
// the caller chooses, so that a stopped run never leaves half a row.
#ifndef QUELBOR_CLI_OUTPUT_H
#define QUELBOR_CLI_OUTPUT_H

#include <sys/types.h>

#include <csignal>
#include <cstddef>

namespace quelbor {

// Reads as read(2) does once `fd` has input, waiting for it also where
// another program left `fd` non-blocking. Returns -1 with EINTR, reading
// nothing, when `stop` is set or a caught signal ends the wait: a signal
// that comes just before the wait still ends it, so a stop is never missed.
ssize_t ReadWaiting(int fd, void* data, std::size_t size, const volatile std::sig_atomic_t& stop) noexcept;

// True when a read of `fd` would not wait: input is there, or its end (an
// error or a descriptor poll cannot watch counts too: the read will tell).
bool InputReady(int fd) noexcept;

// Writes all `size` bytes to `fd`, going on after EINTR, EAGAIN and short
// writes. Returns 0, or the errno of the write that failed; `written`
// receives the count that went out either way.
int WriteAll(int fd, const char* data, std::size_t size, std::size_t& written) noexcept;
int WriteAll(int fd, const char* data, std::size_t size) noexcept;

// Takes the output of a run in pieces that each end at a row boundary.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // Writes `size` bytes: returns 0 when all went out, or the errno that
  // stopped them with `written` set to the count that did.
  virtual int Write(const char* data, std::size_t size, std::size_t& written) = 0;
  // Takes back the last `count` bytes written, where the output allows it;
  // returns false where it does not.
  virtual bool Unwrite(std::size_t count) = 0;
};

// A sink over a file descriptor. Only a regular file can take bytes back:
// from a pipe or a terminal they are gone.
class FdSink : public RowSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  int Write(const char* data, std::size_t size, std::size_t& written) override;
  bool Unwrite(std::size_t count) override;

 private:
  int fd_;
};

}  // namespace quelbor

#endif

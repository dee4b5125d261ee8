#!/usr/bin/env python3
# batch_read_error_test.py PROGRAM
# A read that fails after rows have come, here a connection reset on the
# socket PROGRAM --csv reads: the rows sent before it are answered, then the
# read error is reported with status 1, on 8 threads as on one. The reset
# follows the rows once the peer has them all, some still unread.
import fcntl
import socket
import struct
import subprocess
import sys
import termios
import threading
import time

from batch_streams import HEADER, plain_rows, whole_rows, without_notes  # beside this script

# (rows, trials): many rows meet the reset in blocks still in flight.
ROWS = ((0, 1), (1, 1), (1000, 1), (200000, 3))
JOBS = ("1", "2", "8")
WAIT_SECONDS = 20


def unsent(sock):
    return struct.unpack("i", fcntl.ioctl(sock, termios.TIOCOUTQ, b"\0" * 4))[0]


def run(program, jobs, batch):
    with socket.create_server(("127.0.0.1", 0)) as server:
        sender = socket.create_connection(server.getsockname())
        reader, _ = server.accept()
    child = subprocess.Popen([program, "--csv", "--jobs", jobs], stdin=reader, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    reader.close()
    output = []
    drain = threading.Thread(target=lambda: output.append(child.stdout.read()))
    drain.start()
    sender.sendall(batch)
    # Not one byte may be left to send: a reset throws that away.
    deadline = time.monotonic() + WAIT_SECONDS
    while unsent(sender) and time.monotonic() < deadline:
        time.sleep(0.001)
    # With no linger, the close resets the connection.
    sender.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    sender.close()
    error = child.stderr.read()
    child.wait()
    drain.join()
    return child.returncode, output[0], error


def main():
    program = sys.argv[1]
    failures = 0
    expected_error = b"quelbor-calc: cannot read the input: Connection reset by peer\n"
    for rows, trials in ROWS:
        batch = HEADER + plain_rows(rows)
        whole = subprocess.run([program, "--csv", "--jobs", "1"], input=batch, capture_output=True).stdout
        for jobs in [jobs for jobs in JOBS for _ in range(trials)]:
            status, output, error = run(program, jobs, batch)
            what = "%d rows, then a reset, at --jobs %s" % (rows, jobs)
            if (status, output, without_notes(error)) != (1, whole, expected_error):
                failures += 1
                print("%s: status %d, %d of %d rows answered in %d of %d bytes, %r"
                      % (what, status, whole_rows(output), rows, len(output), len(whole), error), file=sys.stderr)
            else:
                print("%s: every row answered, then the error" % what)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

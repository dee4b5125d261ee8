#!/usr/bin/env python3
# batch_stop_test.py PROGRAM [ROWS]
# A stop asked for at any time, by SIGINT, SIGTERM, SIGHUP or a SIGPIPE sent
# by hand: PROGRAM --csv answers every row it read whole, in order, ends its
# output at a row boundary and ends by the signal, on 8 threads as on one.
# The input is a file whose offset this test shares with PROGRAM, so that
# what PROGRAM read is known when it has ended; the signal is sent once a
# seeded share of the output has come.
import os
import random
import signal
import subprocess
import sys
import tempfile

from batch_streams import HEADER, plain_rows, without_notes  # beside this script

SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE)
# Each signal's trials: (jobs, how many).
TRIALS = (("8", 3), ("1", 1))


def run(program, jobs, infile, stop_at=None, sig=None):
    """Runs PROGRAM on `infile` from its start, sending `sig` once `stop_at`
    bytes of output have come; returns the status, the number of output
    lines, the output's last 256 bytes, standard error and the input's offset."""
    os.lseek(infile.fileno(), 0, os.SEEK_SET)
    child = subprocess.Popen([program, "--csv", "--jobs", jobs], stdin=infile, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    lines = 0
    got = 0
    tail = b""
    sent = sig is None
    while True:
        piece = os.read(child.stdout.fileno(), 1 << 20)
        if not piece:
            break
        got += len(piece)
        lines += piece.count(b"\n")
        tail = (tail + piece)[-256:]
        if not sent and got >= stop_at:
            child.send_signal(sig)
            sent = True
    if not sent:
        child.send_signal(sig)  # too late: the check below says so
    error = child.stderr.read()
    child.wait()
    return child.returncode, lines, tail, error, os.lseek(infile.fileno(), 0, os.SEEK_CUR)


def main():
    program = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 3000000
    batch = HEADER + plain_rows(rows)
    with tempfile.TemporaryFile() as infile:
        infile.write(batch)
        infile.flush()
        status, lines, _, error, _ = run(program, "8", infile)
        if (status, lines, without_notes(error)) != (0, rows + 1, b""):
            print("a whole run gives status %d, %d lines and %r" % (status, lines, error[:200]), file=sys.stderr)
            return 1
        # The output's size, from which each signal's moment is drawn.
        size = len(subprocess.run([program, "--csv", "--jobs", "8"], input=batch[:200000],
                                  capture_output=True).stdout) * len(batch) // 200000
        rng = random.Random(20250125)
        failures = 0
        for sig in SIGNALS:
            for jobs, count in TRIALS:
                for _ in range(count):
                    stop_at = int(rng.uniform(0, 0.8) * size)
                    status, lines, tail, error, offset = run(program, jobs, infile, stop_at, sig)
                    read = max(batch.count(b"\n", 0, offset) - 1, 0)
                    answered = max(lines - 1, 0)
                    last = tail.rsplit(b"\n", 2)[-2] if answered else b""
                    faults = []
                    if answered != read:
                        faults.append("%d rows read whole, %d answered" % (read, answered))
                    if tail and not tail.endswith(b"\n"):
                        faults.append("the output ends inside a row: %r" % tail[-60:])
                    elif answered and not last.startswith(b"R%d," % (answered - 1)):
                        faults.append("the last row answered is not row %d: %r" % (answered - 1, last[:60]))
                    if status != -sig:
                        faults.append("status %d, not the signal's %d" % (status, -sig))
                    if without_notes(error):
                        faults.append("a message: %r" % error[:200])
                    what = "%s at --jobs %s after %d bytes of output" % (signal.Signals(sig).name, jobs, stop_at)
                    if faults:
                        failures += 1
                        print("%s: %s" % (what, "; ".join(faults)), file=sys.stderr)
                    else:
                        print("%s: %d rows read whole and answered, ended by the signal" % (what, answered))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# batch_arrival_test.py PROGRAM
# A producer that sends a row and waits for its answer before it sends more
# has it, on every thread count and with every line end, a CR alone
# included (its LF may still come, and makes one CRLF with it). After the
# rest, the output is that of the whole input at once.
import subprocess
import sys

from batch_streams import HEADER, read_until  # beside this script

NAMES = HEADER.rstrip(b"\n")
ROW = b"R1,10000,8,5,3000"
# (name, the header and the first row sent, what comes after the pause)
CASES = [
    ("a LF", NAMES + b"\n" + ROW + b"\n", b"R2,1,1,1,1\n"),
    ("a CRLF", NAMES + b"\r\n" + ROW + b"\r\n", b"R2,1,1,1,1\r\n"),
    ("a CR alone", NAMES + b"\n" + ROW + b"\r", b"R2,1,1,1,1\r"),
    ("a CR alone, its LF after the pause", NAMES + b"\r\n" + ROW + b"\r",
     b"\nR2,1,1,1,1\r\n"),
    ("a CR alone after a CR-ended header", NAMES + b"\r" + ROW + b"\r", b"R2,1,1,1,1\r"),
    ("a quoted cell and a CR alone", NAMES + b"\n" + b'"R1","10000",8,5,3000\r',
     b"R2,1,1,1,1\n"),
]
WAIT_SECONDS = 5


def main():
    program = sys.argv[1]
    failures = 0
    for name, first, rest in CASES:
        whole = subprocess.run([program, "--csv", "--jobs", "1"], input=first + rest, capture_output=True).stdout
        answered = subprocess.run([program, "--csv", "--jobs", "1"], input=first, capture_output=True).stdout
        for jobs in ("1", "2", "8"):
            child = subprocess.Popen([program, "--csv", "--jobs", jobs], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            child.stdin.write(first)
            child.stdin.flush()
            before = read_until(child.stdout, lambda got: len(got) >= len(answered), WAIT_SECONDS)
            child.stdin.write(rest)
            child.stdin.close()
            got = before + child.stdout.read()
            child.wait()
            what = "%s at --jobs %s" % (name, jobs)
            if before != answered:
                failures += 1
                print("%s: %r came within %d s of the row's line end, not %r"
                      % (what, before, WAIT_SECONDS, answered), file=sys.stderr)
            elif got != whole:
                failures += 1
                print("%s: after the rest, other bytes than the whole input gives: %r against %r"
                      % (what, got, whole), file=sys.stderr)
            else:
                print("%s: answered before the rest came" % what)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

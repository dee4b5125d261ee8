#!/usr/bin/env python3
# batch_memory_test.py PROGRAM
# PROGRAM --csv --jobs 8 stays within its memory bound, 128 MiB on rows under
# 1 MiB, however wide the output and though the reader stops for a while;
# and under an address-space limit at which --jobs 1 passes, --jobs 8 gives
# the bytes, the message and the status of --jobs 1, and never status 0
# with a row missing where --jobs 1 fails.
import hashlib
import os
import resource
import subprocess
import sys
import tempfile
import time

from batch_streams import HEADER, plain_rows, whole_rows  # beside this script

BOUND_KIB = 128 << 10
# Three hundred columns the rows leave out, which the output writes empty.
WIDE_HEADER = HEADER[:-1] + b"," + b",".join(b"c%d" % i for i in range(300)) + b"\n"
# (name, options, input)
BOUND_CASES = [
    ("300 empty columns a row", [], lambda: WIDE_HEADER + plain_rows(1000000)),
    ("300 empty columns a row, JSON Lines", ["--json"], lambda: WIDE_HEADER + plain_rows(150000)),
    ("rows of 600 KiB in a quoted cell", [],
     lambda: HEADER + b"".join(b'R%d,"%s",8,5,3000\n' % (row, b"1" * (600 << 10)) for row in range(80))),
]
# The reader stops once PROGRAM has read this far, and goes on once it has
# read no more for STILL_SECONDS, or all its input.
STOP_AFTER = 3 << 20
STILL_SECONDS = 0.5
# Address-space limits in MiB; --jobs 1 passes from about 10 on.
LIMITS_MIB = (15, 25, 30, 60, 150, 400)


def offset(infile):
    return os.lseek(infile.fileno(), 0, os.SEEK_CUR)


def peak_rss_kib(pid):
    # The process's own since it started this program, where the rusage that
    # wait4 gives counts the test's memory from before the exec too; 0 once
    # it has ended.
    with open("/proc/%d/status" % pid) as status:
        return next((int(line.split()[1]) for line in status if line.startswith("VmHWM:")), 0)


def peak_with_stalled_reader(program, options, infile, size):
    """PROGRAM's status and peak resident memory in KiB, and what it wrote."""
    os.lseek(infile.fileno(), 0, os.SEEK_SET)
    child = subprocess.Popen([program, "--csv", "--jobs", "8"] + options, stdin=infile, stdout=subprocess.PIPE)
    digest = hashlib.sha256()
    peak = 0

    def read(until):
        nonlocal peak
        while not until():
            piece = os.read(child.stdout.fileno(), 1 << 20)
            # Sampled before each read: the last one follows all but the last piece.
            peak = max(peak, peak_rss_kib(child.pid))
            if not piece:
                return
            digest.update(piece)

    read(lambda: offset(infile) >= min(STOP_AFTER, size))
    # Unread, the output fills whatever PROGRAM holds it in.
    last, still = -1, time.monotonic()
    while time.monotonic() - still < STILL_SECONDS and last < size:
        if offset(infile) != last:
            last, still = offset(infile), time.monotonic()
        time.sleep(0.02)
    read(lambda: False)
    child.wait()
    return child.returncode, peak, digest.hexdigest()


def limited_run(program, jobs, infile, limit_mib):
    """Status, output digest, output rows and message of PROGRAM under the limit."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_mib << 20, limit_mib << 20))
    os.lseek(infile.fileno(), 0, os.SEEK_SET)
    child = subprocess.Popen([program, "--csv", "--jobs", jobs], stdin=infile, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, preexec_fn=limit)
    digest = hashlib.sha256()
    lines = 0
    while True:
        piece = os.read(child.stdout.fileno(), 1 << 20)
        if not piece:
            break
        digest.update(piece)
        lines += piece.count(b"\n")
    error = child.stderr.read()
    child.wait()
    return child.returncode, digest.hexdigest(), max(lines - 1, 0), error


def with_file(data, use):
    with tempfile.TemporaryFile() as infile:
        infile.write(data)
        infile.flush()
        return use(infile)


def main():
    program = sys.argv[1]
    failures = 0
    for name, options, make in BOUND_CASES:
        data = make()
        expected = hashlib.sha256(subprocess.run([program, "--csv", "--jobs", "1"] + options, input=data,
                                                 capture_output=True, check=True).stdout).hexdigest()
        status, peak, digest = with_file(data, lambda infile: peak_with_stalled_reader(program, options, infile,
                                                                                       len(data)))
        faults = []
        if peak > BOUND_KIB:
            faults.append("a peak of %d MiB, over the %d MiB bound" % (peak >> 10, BOUND_KIB >> 10))
        if (status, digest) != (0, expected):
            faults.append("status %d and %s bytes than --jobs 1" % (status, "the" if digest == expected else "other"))
        if faults:
            failures += 1
            print("%s, a reader that stops: %s" % (name, "; ".join(faults)), file=sys.stderr)
        else:
            print("%s, a reader that stops: a peak of %d MiB" % (name, peak >> 10))

    data = HEADER + plain_rows(2000000)  # 60 MB
    rows = whole_rows(data)

    def limited(infile):
        count = 0
        for limit_mib in LIMITS_MIB:
            one = limited_run(program, "1", infile, limit_mib)
            eight = limited_run(program, "8", infile, limit_mib)
            what = "under %d MiB of address space" % limit_mib
            if eight[0] == 0 and eight[2] != rows:
                count += 1
                print("%s: --jobs 8 ends with status 0 and %d of %d rows" % (what, eight[2], rows), file=sys.stderr)
            elif one[0] != 0:
                print("%s: --jobs 1 ends with status %d: %r" % (what, one[0], one[3][:200]))
            elif eight != one:
                count += 1
                print("%s: --jobs 8 gives status %d, %d rows and %r; --jobs 1 status %d, %d rows and %r"
                      % (what, eight[0], eight[2], eight[3][:200], one[0], one[2], one[3][:200]), file=sys.stderr)
            else:
                print("%s: --jobs 8 gives the bytes and status of --jobs 1" % what)
        if limited_run(program, "1", infile, LIMITS_MIB[-1])[0] != 0:
            count += 1
            print("--jobs 1 fails under the largest limit, which tests nothing", file=sys.stderr)
        return count

    failures += with_file(data, limited)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# batch_jobs_test.py GENERATOR PROGRAM
# PROGRAM --csv on several threads must give what it gives on one: the same
# output bytes, the same message and the same exit status, for batches
# quoted and plain, with every line end (a CR alone included), with quoted
# cells that hold line ends, and with a fault at the start, in the middle
# and at the end. Small blocks make a small batch cross many of them, the
# block edges falling everywhere a row can be cut, a CRLF's two bytes
# included. A row with two faults gives the message of the first in input
# order, on every thread count and every cut. And the README's recipe, the
# batch spread over 4 processes by GNU parallel, must give the bytes of one
# process.
import re
import subprocess
import sys

from batch_streams import HEADER, plain_rows, without_notes  # beside this script

ROWS = 400
JOBS = ("1", "2", "3", "8")
# None: the default block; the others put block edges inside every line end.
BLOCKS = (None, "1", "2", "3", "7", "64", "4096", "65536")


def generate(generator, *flags):
    return subprocess.run([sys.executable, generator, str(ROWS), *flags], check=True,
                          capture_output=True).stdout


def with_line_breaks(batch):
    # Every seventh id becomes a quoted cell with a LF and a CRLF inside.
    def broken(match):
        if int(match.group(2)) % 7:
            return match.group(0)
        return match.group(1) + b'"R' + match.group(2) + b'\nwith a break\r\nand another",'
    return re.sub(rb'(^|[\r\n])"?R(\d+)"?,', broken, batch)


def row_start(batch, row):
    return re.search(rb'(^|[\r\n])"?R%d(?!\d)' % row, batch).end(1)


# Each fault as what it does to the row it is put in.
FAULTS = {
    "quote inside an unquoted cell": lambda row: b'R"' + row,
    "text after a closing quote": lambda row: b'"R"x' + row,
    "more cells than the header": lambda row: b"extra," + row,
    # Unterminated to the input's end where no quote follows, else closed by
    # the next quote and followed by text.
    "a quote that opens a cell": lambda row: b'"open,' + row,
}


def with_fault(batch, fault, row):
    start = row_start(batch, row)
    return batch[:start] + FAULTS[fault](batch[start:])


def with_line_end(batch, header_end, row_end):
    """The batch with its header ended in `header_end` and each row in `row_end`."""
    header, rows = batch.split(b"\n", 1)
    return header + header_end + rows.replace(b"\n", row_end)


# Rows with two faults, a quote misplaced and more than --max-row-bytes 100,
# put in at line TWO_FAULTS_LINE of short plain rows, far enough that blocks
# of every size cut around them differently; and the message of the fault
# that comes first in input order, by the line it names.
TWO_FAULTS_LINE = 5000
TWO_FAULTS = [
    (b'R9,"ab\ncd"x' + b"9" * 150 + b",,,\n", 1, "text after a closing quote"),
    (b'R9,"ab"x' + b"9" * 150 + b",,,\n", 0, "text after a closing quote"),
    (b'R9,"' + b"a" * 80 + b"\n" + b"b" * 80 + b'"x,,,\n', 0,
     "the row is longer than 100 bytes (--max-row-bytes raises the limit)"),
    (b"R9," + b"1" * 120 + b',"ab\ncd"x,,\n', 0, "the row is longer than 100 bytes (--max-row-bytes raises the limit)"),
]


def two_fault_cases():
    rows = plain_rows(2 * TWO_FAULTS_LINE)
    cut = row_start(rows, TWO_FAULTS_LINE - 2)  # R0 is on line 2
    for row, line, message in TWO_FAULTS:
        expected = b"quelbor-calc: line %d: %s\n" % (TWO_FAULTS_LINE + line, message.encode())
        yield ("two faults in %r" % row[:16], HEADER + rows[:cut] + row + rows[cut:], ["--max-row-bytes", "100"],
               expected)


def run(program, batch, args):
    done = subprocess.run([program, "--csv", *args], input=batch, capture_output=True)
    return done.returncode, done.stdout, done.stderr


def check_recipe(program, batches):
    failures = 0
    for name, batch in batches.items():
        header = batch[:batch.index(b"\n") + 1]
        got = run(program, header, [])[1]
        # Small parts, so that the rows are cut into many.
        got += subprocess.run(["parallel", "--pipe", "--csv", "--keep-order", "--header", ":", "--block", "8k",
                               "-j", "4", program, "--csv", "--jobs", "1", "--omit-header"],
                              input=batch, capture_output=True, check=True).stdout
        expected = run(program, batch, [])[1]
        if got != expected:
            failures += 1
            print("%s: GNU parallel's 4 processes give other bytes than one" % name, file=sys.stderr)
        else:
            print("%s: GNU parallel's 4 processes give the bytes of one" % name)
    return failures


def main():
    generator, program = sys.argv[1], sys.argv[2]
    batches = {}
    for flags in ([], ["--quote-all"], ["--mixed-line-ends"], ["--quote-all", "--mixed-line-ends"]):
        name = " ".join(flags) or "plain"
        batches[name] = generate(generator, *flags)
        batches[name + ", line breaks in cells"] = with_line_breaks(batches[name])
    # GNU parallel's --csv cuts at LFs.
    recipe_batches = dict(batches)
    for name, (header_end, row_end) in {"CRs alone": (b"\r", b"\r"), "a LF header and CRs alone": (b"\n", b"\r"),
                                        "CRLFs": (b"\r\n", b"\r\n")}.items():
        batches[name] = with_line_end(batches["plain"], header_end, row_end)
        batches[name + ", line breaks in cells"] = with_line_breaks(batches[name])
    # Lone CRs and CRLFs meet every block edge on every thread count.
    every_cut = [name for name in batches if "CR" in name]
    cases = [(name, batch, ["--strict", "--max-principle"], None) for name, batch in batches.items()]
    cases += [(name, batch, ["--json"], None) for name, batch in batches.items()]
    # A cell longer than a few blocks goes to one thread, and past the bound
    # on a row's bytes it is a fault.
    start = row_start(batches["plain"], ROWS // 2)
    plain = batches["plain"]
    long_cell = plain[:start] + b'"' + b"long\r\n" * 1000 + b'"' + plain[plain.index(b",", start):]
    cases += [("plain, a long cell", long_cell, options, None) for options in ([], ["--max-row-bytes", "4000"])]
    for name in ("plain", "--quote-all --mixed-line-ends, line breaks in cells"):
        for fault in FAULTS:
            for row in (0, ROWS // 2, ROWS - 1):
                cases.append(("%s, %s at row %d" % (name, fault, row), with_fault(batches[name], fault, row), [],
                              None))
    cases += two_fault_cases()
    failures = check_recipe(program, recipe_batches)
    for index, (name, batch, options, message) in enumerate(cases):
        what = "%s %s" % (name, " ".join(options))
        expected = run(program, batch, options + ["--jobs", "1"])
        if message is not None and without_notes(expected[2]) != message:
            failures += 1
            print("%s: --jobs 1 says %r, not %r" % (what, expected[2], message), file=sys.stderr)
        if message is not None or (name in every_cut and "--strict" in options):
            runs = [(jobs, block) for jobs in JOBS for block in BLOCKS]
        else:
            # Every block size, each on another thread count from case to case.
            runs = [(JOBS[(index + i) % len(JOBS)], block) for i, block in enumerate(BLOCKS)]
        before = failures
        for jobs, block in runs:
            got = run(program, batch, options + ["--jobs", jobs] + (["--block-size", block] if block else []))
            if got != expected:
                failures += 1
                differs = ["exit status", "output", "message"][[g == e for g, e in zip(got, expected)].index(False)]
                print("%s: --jobs %s --block-size %s gives another %s than --jobs 1: %r against %r"
                      % (what, jobs, block or "(default)", differs, got[2][:200] or got[0],
                         expected[2][:200] or expected[0]), file=sys.stderr)
        if failures == before:
            print("%s: status %d, %d bytes, the same on every thread count and block size"
                  % (what, expected[0], len(expected[1])))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

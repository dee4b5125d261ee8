#!/usr/bin/env python3
# batch_jobs_test.py GENERATOR PROGRAM
# PROGRAM --csv on several threads must give what it gives on one: the same
# output bytes, the same message and the same exit status, for batches
# quoted and plain, with every line end, with quoted cells that hold line
# ends, and with a fault at the start, in the middle and at the end. Small
# blocks make a small batch cross many of them, the block edges falling
# everywhere a row can be cut. And the README's recipe, the batch spread
# over 4 processes by GNU parallel, must give the bytes of one process.
import re
import subprocess
import sys

ROWS = 400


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
    cases = [(name, batch, ["--strict", "--max-principle"]) for name, batch in batches.items()]
    cases += [(name, batch, ["--json"]) for name, batch in batches.items()]
    # A cell longer than a few blocks goes to one thread, and past the bound
    # on a row's bytes it is a fault.
    start = row_start(batches["plain"], ROWS // 2)
    plain = batches["plain"]
    long_cell = plain[:start] + b'"' + b"long\r\n" * 1000 + b'"' + plain[plain.index(b",", start):]
    cases += [("plain, a long cell", long_cell, options) for options in ([], ["--max-row-bytes", "4000"])]
    for name in ("plain", "--quote-all --mixed-line-ends, line breaks in cells"):
        for fault in FAULTS:
            for row in (0, ROWS // 2, ROWS - 1):
                cases.append(("%s, %s at row %d" % (name, fault, row), with_fault(batches[name], fault, row), []))
    failures = check_recipe(program, batches)
    for name, batch, options in cases:
        expected = run(program, batch, options + ["--jobs", "1"])
        for jobs, block in (("1", "61"), ("2", "1"), ("3", "61"), ("4", "997"), ("8", "65536")):
            got = run(program, batch, options + ["--jobs", jobs, "--block-size", block])
            if got != expected:
                failures += 1
                what = ["exit status", "output", "message"][[g == e for g, e in zip(got, expected)].index(False)]
                print("%s %s: --jobs %s --block-size %s gives another %s than --jobs 1: %r against %r"
                      % (name, " ".join(options), jobs, block, what, got[2][:200] or got[0], expected[2][:200]
                         or expected[0]), file=sys.stderr)
        print("%s %s: status %d, %d bytes, the same on every thread count"
              % (name, " ".join(options), expected[0], len(expected[1])))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

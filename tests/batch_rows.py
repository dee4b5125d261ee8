#!/usr/bin/env python3
# Writes a quelbor-calc --csv batch of varied rows to standard output, the
# same rows on every run: amounts as typed, blanks, special words, zero and
# negative rates, huge and tiny values, junk and long texts. The same cells
# can come quoted or as they are, and with any line ends.
import argparse
import csv
import io
import random
import sys

FIELDS = ["visa", "mastercard", "car", "store-credit-1", "store-credit-2", "store-credit-3",
          "student", "child", "other", "principle", "interest", "term", "income"]

SPECIAL = ["", "", "", "0", "-0", "+INF", "-INF", "+NAN", "-NAN", "INF", "nan", "1e308", "-1e308",
           "1e309", "9e4932", "1e4933", "1e-400", "5e-324", "2.2250738585072009e-308", "1e-5",
           "abc", "$5", "1,000", "12abc", " 12", "\t7", "1.5.3", "0x1A", "-", ".", "+-1",
           "12345.6789", "1234567890", "123456789012345678901234567890", "0.000000000001",
           "1e", "2.5e2x", "-1200", "-1300", "-2400.5", "1200", "0.5", "99999.99", "  "]

def amount(rng):
    shape = rng.randrange(6)
    if shape == 0:
        return str(rng.randrange(0, 5000))
    if shape == 1:
        return "%d.%02d" % (rng.randrange(0, 100000), rng.randrange(100))
    if shape == 2:
        return "%.*g" % (rng.randrange(1, 18), rng.uniform(-1e6, 1e6))
    if shape == 3:
        return "%de%d" % (rng.randrange(1, 1000), rng.randrange(-330, 330))
    if shape == 4:
        return "-%d.%d" % (rng.randrange(0, 3000), rng.randrange(10))
    return rng.choice(SPECIAL)

def rate(rng):
    shape = rng.randrange(5)
    if shape == 0:
        return "%d.%d" % (rng.randrange(0, 30), rng.randrange(10))
    if shape == 1:
        return rng.choice(["0", "0.0", "-0", "-1", "-5.5", "-1200", "-1250", "-2400", "1e-9", "1e6"])
    if shape == 2:
        return "%.3f" % rng.uniform(-1500, 100)
    return amount(rng)

def term(rng):
    shape = rng.randrange(4)
    if shape == 0:
        return str(rng.randrange(0, 50))
    if shape == 1:
        return "%.2f" % rng.uniform(0, 40)
    if shape == 2:
        return rng.choice(["0", "-1", "0.5", "1e5", "1e300", "-30", "1e-3"])
    return amount(rng)

def main():
    parser = argparse.ArgumentParser(description="Writes a varied quelbor-calc --csv batch.")
    parser.add_argument("rows", nargs="?", type=int, default=12000)
    parser.add_argument("--quote-all", action="store_true",
                        help="quote every cell, which leaves every cell's text as it is")
    parser.add_argument("--mixed-line-ends", action="store_true",
                        help="end the header in CRLF and each row in LF, CRLF or a lone CR, "
                             "with empty lines after some")
    options = parser.parse_args()
    rng = random.Random(20240612)
    # Its own generator, so that the cells are the same whatever the line ends.
    line_ends = random.Random(20240613)
    line = io.StringIO()
    writer = csv.writer(line, lineterminator="", quoting=csv.QUOTE_ALL if options.quote_all else csv.QUOTE_MINIMAL)

    def write(cells, header=False):
        line.seek(0)
        line.truncate()
        writer.writerow(cells)
        end = "\n"
        if options.mixed_line_ends and header:
            end = "\r\n"  # which the output's line ends follow
        elif options.mixed_line_ends:
            end = line_ends.choice(["\n", "\r\n", "\r"])
            if line_ends.randrange(8) == 0:
                end += line_ends.choice(["\n", "\r\n", "\r"])
        sys.stdout.write(line.getvalue() + end)

    write(["id"] + FIELDS, header=True)
    for row in range(options.rows):
        cells = [amount(rng) for _ in range(9)] + [amount(rng), rate(rng), term(rng), amount(rng)]
        write(["R%d" % row] + cells)

if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# Writes a quelbor-calc --csv batch of varied rows to standard output as
# 8-bit bytes, the same rows on every run, for every comparison of one build
# with another (the page's module included): first rows that pin known
# behaviour, then plausible loans as a user types them, and amounts as
# typed, blanks, every spelling of NaN and infinity, zero and negative
# rates, huge and tiny values, junk, Latin-1 and UTF-8 bytes and long texts.
# The same cells can come quoted or as they are, and with any line ends.
import argparse
import csv
import io
import random
import sys

FIELDS = ["visa", "mastercard", "car", "store-credit-1", "store-credit-2", "store-credit-3",
          "student", "child", "other", "principle", "interest", "term", "income"]
DEBTS = FIELDS[:9]

# Rows that pin known behaviour, a few fields each.
FIXED = [
    {"visa": "50", "car": "200", "principle": "10000", "interest": "8", "term": "5", "income": "3000"},
    {"visa": "100", "car": "350", "principle": "200000", "interest": "7.5", "term": "30", "income": "4000"},
    {},
    {"visa": "360", "principle": "0", "interest": "8", "term": "5", "income": "1000"},
    {"visa": "360.01", "principle": "0", "interest": "8", "term": "5", "income": "1000"},
    {"visa": "12345678", "principle": "1", "interest": "1", "term": "1", "income": "1"},
    {"visa": "1234567890", "principle": "12345.6789", "interest": "8", "term": "5", "income": "3000"},
    {"income": "abc", "interest": "abc", "principle": "1", "term": "1"},
    {"income": "   ", "interest": " ", "principle": "  ", "term": "\t"},
    {"interest": "0", "term": "5", "principle": "1000", "income": "100"},
    {"interest": "8", "term": "0", "principle": "1000", "income": "100"},
    {"interest": "-1200", "term": "5", "principle": "1000", "income": "100"},
    {"interest": "-1300", "term": "5", "principle": "1000", "income": "100"},
    {"interest": "-1300", "term": "0.55", "principle": "1000", "income": "100"},
    {"interest": "1e300", "term": "1e300", "principle": "1", "income": "1"},
    {"interest": "-1199", "term": "1e20", "principle": "1", "income": "1"},
    {"income": "0", "principle": "1", "interest": "1", "term": "1"},
    {"income": "-3000", "visa": "50", "principle": "1", "interest": "1", "term": "1"},
    {"principle": "-10000", "interest": "8", "term": "5", "income": "3000"},
    {"visa": "nan", "principle": "inf", "interest": "-inf", "term": "NaN", "income": "INFINITY"},
]

SPECIAL = ["", "", "", "0", "-0", "+INF", "-INF", "+NAN", "-NAN", "INF", "nan", "1e308", "-1e308",
           "1e309", "9e4932", "1e4933", "1e-400", "5e-324", "2.2250738585072009e-308", "1e-5",
           "abc", "$5", "1,000", "12abc", " 12", "\t7", "1.5.3", "0x1A", "-", ".", "+-1",
           "12345.6789", "1234567890", "123456789012345678901234567890", "0.000000000001",
           "1e", "2.5e2x", "-1200", "-1300", "-2400.5", "1200", "0.5", "99999.99", "  "]

# Every spelling of NaN and infinity, with and without a sign, and near misses.
WORDS = [sign + word for word in ["NAN", "INF", "nan", "NaN", "inf", "Inf", "infinity", "INFINITY", "infinit",
                                  "nan(1)", "nanny", "info", "in", "na"]
         for sign in ["", "+", "-"]]

# Junk as people type it; the non-ASCII texts go out as their Latin-1 byte
# where they have one and as UTF-8 bytes otherwise.
JUNK = ["abc", "1,000", "$100", "1.2.3", "--5", "+-3", "0x1A", "1e", "e5", ".", "-", "+",
        "1e+", "1e-", ".e1", "5%", "0 %", "8 %", "12 years", " 7", "7 ", "\t3", "3\t",
        "\u00a05", "5\u00a0", "\u00b2", "\u00bd", "\u00bf", "\u00e9t\u00e9", "\"5\"", "5,5",
        "a,b", "\"", "1\n2", "\r", "1e99999", "-0", "+0", "0.", ".5", "-.5", "00012",
        "1_000", "\u0661\u0662", "\u20ac5", "5\u20ac"]

def as_bytes(text):
    """text with each character outside Latin-1 spelt as its UTF-8 bytes."""
    return "".join(c if ord(c) < 0x100 else c.encode("utf-8").decode("latin-1") for c in text)

def digits(rng, count):
    return "".join(rng.choice("0123456789") for _ in range(count))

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

def text(rng):
    """Any text: numbers of every shape, words, junk, too long for a field."""
    roll = rng.random()
    if roll < 0.15:
        return ""
    if roll < 0.55:
        sign = rng.choice(["", "", "", "-", "+"])
        body = digits(rng, rng.randrange(0, 8))
        if rng.random() < 0.5:
            body += "." + digits(rng, rng.randrange(0, 7))
        exponent = ""
        if rng.random() < 0.25:
            exponent = rng.choice("eE") + rng.choice(["", "-", "+"]) + digits(rng, rng.randrange(1, 5))
        return sign + (body if body not in ("", ".") else "0") + exponent
    if roll < 0.70:
        return rng.choice(WORDS)
    if roll < 0.82:
        return rng.choice(JUNK)
    if roll < 0.90:
        return digits(rng, rng.randrange(10, 31))
    return rng.choice(["1e", "9e", "-1e", "4.9e-"]) + digits(rng, rng.randrange(2, 4))

# Figures a user would type, so that most of these rows reach a verdict and
# the rounding to cents meets real payments.
PLAUSIBLE = {
    "principle": lambda rng: str(rng.randrange(1, 500001)) + rng.choice(["", "." + digits(rng, 2)]),
    "interest": lambda rng: str(rng.randrange(0, 26)) + rng.choice(["", "." + digits(rng, 1), "." + digits(rng, 3)]),
    "term": lambda rng: str(rng.randrange(1, 41)) + rng.choice(["", "", ".5"]),
    "income": lambda rng: str(rng.randrange(100, 20001)),
}

def debt(rng):
    return str(rng.randrange(0, 2001)) + rng.choice(["", "." + digits(rng, 2)])

def row_cells(rng):
    kind = rng.randrange(4)
    if kind == 0:
        # A plausible loan, one field in ten any text.
        return [text(rng) if rng.random() < 0.1 else PLAUSIBLE.get(field, debt)(rng) for field in FIELDS]
    if kind == 1:
        return [text(rng) for _ in FIELDS]
    return [amount(rng) for _ in DEBTS] + [amount(rng), rate(rng), term(rng), amount(rng)]

def main():
    parser = argparse.ArgumentParser(description="Writes a varied quelbor-calc --csv batch.")
    parser.add_argument("rows", nargs="?", type=int, default=12000, help="random rows after the fixed ones")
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
    # The writer quotes a cell that holds a character of its line end, which
    # is cut off again below.
    writer = csv.writer(line, lineterminator="\r\n",
                        quoting=csv.QUOTE_ALL if options.quote_all else csv.QUOTE_MINIMAL)
    out = sys.stdout.buffer

    def write(cells, header=False):
        line.seek(0)
        line.truncate()
        writer.writerow([as_bytes(cell) for cell in cells])
        end = "\n"
        if options.mixed_line_ends and header:
            end = "\r\n"  # which the output's line ends follow
        elif options.mixed_line_ends:
            end = line_ends.choice(["\n", "\r\n", "\r"])
            if line_ends.randrange(8) == 0:
                end += line_ends.choice(["\n", "\r\n", "\r"])
        out.write((line.getvalue()[:-2] + end).encode("latin-1"))

    write(["id"] + FIELDS, header=True)
    for index, fixed in enumerate(FIXED):
        write(["F%d" % index] + [fixed.get(field, "") for field in FIELDS])
    for row in range(options.rows):
        write(["R%d" % row] + row_cells(rng))

if __name__ == "__main__":
    main()

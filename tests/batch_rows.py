#!/usr/bin/env python3
# Writes a quelbor-calc --csv batch of varied rows to standard output, the
# same rows on every run: amounts as typed, blanks, special words, zero and
# negative rates, huge and tiny values, junk and long texts.
import csv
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
    rng = random.Random(20240612)
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 12000
    writer = csv.writer(sys.stdout, lineterminator="\n")
    writer.writerow(["id"] + FIELDS)
    for row in range(rows):
        cells = [amount(rng) for _ in range(9)] + [amount(rng), rate(rng), term(rng), amount(rng)]
        writer.writerow(["R%d" % row] + cells)

if __name__ == "__main__":
    main()

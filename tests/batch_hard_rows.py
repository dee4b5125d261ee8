#!/usr/bin/env python3
# Writes a quelbor-calc --csv batch whose growth factors are hard to round:
# the Interest and Term texts of growthfactor_hard.txt (beside this script),
# each with principals and incomes that show a payment to the cent and a
# verdict near the 36 per cent line. The same rows on every run.
import os
import random
import sys

from batch_rows import FIELDS  # the varied batch's columns, beside this script

def pairs():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "growthfactor_hard.txt")
    yield "0.009882", "32"  # a payment of 92672.5 or 92672.51 by the host's pow
    with open(path) as lines:
        for line in lines:
            if line.strip() and not line.startswith("#"):
                interest, term = line.split()
                yield interest, term

def main():
    rng = random.Random(20261224)
    out = sys.stdout
    out.write(",".join(["id"] + FIELDS) + "\n")
    row = 0
    for interest, term in pairs():
        for principle, income, debt in [("35529889", "1000000", ""),
                                        (str(rng.randrange(1000, 1000000)), str(rng.randrange(500, 20000)), ""),
                                        ("%d.%02d" % (rng.randrange(1, 100000000), rng.randrange(100)), "", "0"),
                                        (str(rng.randrange(1, 1000000000)), "2500",
                                         "-%d" % rng.randrange(1, 1000000))]:
            cells = dict.fromkeys(FIELDS, "")
            cells.update({"visa": debt, "principle": principle, "interest": interest, "term": term,
                          "income": income})
            out.write(",".join(["H%d" % row] + [cells[f] for f in FIELDS]) + "\n")
            row += 1

if __name__ == "__main__":
    main()

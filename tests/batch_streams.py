# What the batch tests that stop, starve or cut quelbor-calc share: many
# short plain rows, each on one line, so that a line end is a row end and
# rows are counted by their line feeds, and an output read as it comes.
import os
import random
import select
import time

from batch_rows import PLAUSIBLE, as_bytes, text  # beside this script

HEADER = b"id,principle,interest,term,income\n"
FIELDS = ("principle", "interest", "term", "income")


def plain_rows(count, seed=20250125, first=0):
    """`count` rows "R<n>,..." of about 30 bytes, numbered from `first`: plausible
    loans, one cell in ten any text without a quote, a comma or a line end."""
    rng = random.Random(seed)
    tails = []
    while len(tails) < 4096:
        cells = [text(rng) if rng.random() < 0.1 else PLAUSIBLE[field](rng) for field in FIELDS]
        if not any(c in cell for cell in cells for c in '",\r\n'):
            tails.append(as_bytes(",".join(cells)).encode("latin-1"))
    return b"".join(b"R%d,%s\n" % (first + row, tails[row % len(tails)]) for row in range(count))


def whole_rows(data):
    """The rows ended in `data` after the header line."""
    return max(data.count(b"\n") - 1, 0)


def read_until(stream, done, seconds):
    """Reads `stream` (a pipe) as it comes until done(all read) holds, the pipe
    ends or `seconds` pass; returns all read."""
    got = b""
    deadline = time.monotonic() + seconds
    while not done(got):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            break
        piece = os.read(stream.fileno(), 1 << 16)
        if not piece:
            break
        got += piece
    return got


def without_notes(error):
    """Standard error without the notes on cells read in part, which the
    generated rows have many of: what is left is how the run ended."""
    return b"".join(line for line in error.splitlines(keepends=True) if not line.startswith(b"quelbor-calc: note: "))

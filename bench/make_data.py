#!/usr/bin/env python3
"""Writes a data file for temphist in one of the two layouts bench/run measures.

typed: three header lines, then lines such as `1990   3   1     0     7    -3.5`, the value
       in columns 25 to 32, read from line 4 with (27X,F5.1);
free:  one header line, then lines such as `1990 3 1 6 -12.5 7`, the value the fifth item,
       read in free format from line 2, column 5.

Readings are every six hours, the values between -30.0 and 39.9 with one decimal. A share of
the lines (--bad) holds letters where the value stands, so that their READ fails and counts
as an error. The same seed gives the same file. Prints the data lines and the bad lines.
"""

import argparse
import random
import sys

TYPED_HEADER = (
    "STATION 7 - AIR TEMPERATURE, DEGREES CELSIUS, EVERY SIX HOURS\n"
    "YEAR MON DAY  HOUR   STN   TEMP\n"
    "---- --- ---  ----   ---  -----\n"
)
FREE_HEADER = "STATION 7 HOURLY READINGS: YEAR MONTH DAY HOUR TEMP STATION\n"
BAD_VALUE = "bad"
CHUNK = 100_000


def lines(layout, count, bad_share, seed):
    """Yields (text, bad) for each data line."""
    rng = random.Random(seed)
    typed = layout == "typed"
    # The dates repeat every hundred years of 12 months of 28 days, the values are one of 700:
    # both are made once.
    period = 4 * 28 * 12 * 100
    stamps = []
    for i in range(period):
        day = i // 4
        year, month, mday, hour = 1990 + day // 336, day // 28 % 12 + 1, day % 28 + 1, i % 4 * 6
        if typed:
            stamps.append(f"{year:4d}{month:4d}{mday:4d}{hour * 100:6d}{7:6d}")
        else:
            stamps.append(f"{year} {month} {mday} {hour} ")
    end = "\n" if typed else " 7\n"
    values = [(f"{t / 10:8.1f}" if typed else f"{t / 10:.1f}") + end for t in range(-300, 400)]
    bad_value = (f"{BAD_VALUE:>8}" if typed else BAD_VALUE) + end
    draw = rng.random
    for i in range(count):
        bad = draw() < bad_share
        value = values[int(draw() * 700)]
        yield stamps[i % period] + (bad_value if bad else value), bad


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("layout", choices=("typed", "free"))
    parser.add_argument("lines", type=int, help="the number of data lines")
    parser.add_argument("output", help="the file to write")
    parser.add_argument("--bad", type=float, default=0.01,
                        help="the share of lines with letters for the value (default 0.01)")
    parser.add_argument("--seed", type=int, default=1, help="the random seed (default 1)")
    args = parser.parse_args()

    bad_lines = 0
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        out.write(TYPED_HEADER if args.layout == "typed" else FREE_HEADER)
        chunk = []
        for text, bad in lines(args.layout, args.lines, args.bad, args.seed):
            chunk.append(text)
            bad_lines += bad
            if len(chunk) == CHUNK:
                out.write("".join(chunk))
                chunk.clear()
        out.write("".join(chunk))
    print(args.lines, bad_lines)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Writes a table with the dbf package (dBASE III with a memo file: fields C, N, F, D, L, M)
and the values the driver must read from it.

usage: write_with_dbf.py FOLDER

Writes FOLDER/people.dbf (with people.dbt) and FOLDER/people.tsv, one line per record: NAME
as hex bytes, AMOUNT and RATIO as text, WHEN as YYYYMMDD, OK as T, F or ?, NOTES as hex
bytes; '-' stands for an empty value.
"""
import datetime
import os
import random
import sys

import dbf

HIGH = "éüßñ€"


def main():
    folder = sys.argv[1]
    rng = random.Random(5)
    table = dbf.Table(
        os.path.join(folder, "people.dbf"),
        "name C(20); amount N(10,2); ratio F(12,4); when D; ok L; notes M",
        codepage="cp1252",
    )
    table.open(dbf.READ_WRITE)
    lines = []
    for i in range(1, 301):
        name = "" if i % 10 == 0 else ("p%d %s" % (i, HIGH[i % len(HIGH)] * (i % 4)))[:20].rstrip()
        amount = None if i % 9 == 0 else round(rng.uniform(-99999, 99999), 2)
        ratio = None if i % 11 == 0 else round(rng.uniform(-999, 999), 4)
        when = None if i % 8 == 0 else datetime.date(1990, 1, 1) + datetime.timedelta(days=i * 37)
        ok = None if i % 6 == 0 else (i % 2 == 0)
        size = 70000 if i == 150 else rng.randint(0, 1400)
        notes = "".join(rng.choice("abc xyz,.-" + HIGH) for _ in range(size))
        table.append((name, amount, ratio, when, ok, notes))
        lines.append(
            "\t".join(
                [
                    name.encode("cp1252").hex(),
                    "-" if amount is None else "%.2f" % amount,
                    "-" if ratio is None else "%.4f" % ratio,
                    "-" if when is None else when.strftime("%Y%m%d"),
                    "?" if ok is None else ("T" if ok else "F"),
                    notes.encode("cp1252").hex(),
                ]
            )
        )
    table.close()
    with open(os.path.join(folder, "people.tsv"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Prints a dBASE table as quex show --format csv prints it, read by dbfread instead.

usage: dbf_to_csv.py FILE.dbf

Numbers are written as the shortest fixed-notation text of their value, text memos in full,
and binary memos holding a bitmap as "[N bytes]", others as nothing. dbfread ends every memo
at its first 0x1F byte (a text memo terminator), which bitmaps hold anywhere, so N is the size
that the bitmap's own file header gives; it must equal the stored size.
"""

import csv
import decimal
import sys

from dbfread import DBF


def number(value):
    if value is None:
        return ""
    if isinstance(value, int):
        return str(value)
    text = format(decimal.Decimal(repr(value)), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def cell(field, value):
    kind = field.type.upper()
    if kind in ("N", "F"):
        return number(value)
    if kind == "B":
        if value is None:
            return ""
        data = bytes(value)
        if not data.startswith(b"BM") or len(data) < 6:
            return ""
        size = int.from_bytes(data[2:6], "little")
        return "[%d %s]" % (size, "byte" if size == 1 else "bytes")
    return "" if value is None else str(value)


def main():
    table = DBF(sys.argv[1], load=False, encoding="latin-1")
    out = csv.writer(sys.stdout, lineterminator="\r\n")
    out.writerow(field.name for field in table.fields)
    for record in table:
        out.writerow(cell(field, record[field.name]) for field in table.fields)


if __name__ == "__main__":
    main()

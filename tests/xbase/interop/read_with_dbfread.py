"""Reads a table the driver wrote with the dbfread package and compares every record with
the values the test put into it.

usage: read_with_dbfread.py TABLE.dbf EXPECTED.tsv

EXPECTED holds one line per record: RecordNum, NAME as hex bytes, AMOUNT and COUNT as text,
NOTES and DATA as hex bytes; '-' stands for a field that reads as None.
"""
import sys

import dbfread


def main():
    table_path, expected_path = sys.argv[1], sys.argv[2]
    table = dbfread.DBF(table_path, char_decode_errors="strict")
    if table.encoding != "cp1252":
        sys.exit("encoding %s, not cp1252" % table.encoding)
    with open(expected_path) as f:
        expected = [line.rstrip("\n").split("\t") for line in f]
    records = list(table)
    if len(records) != len(expected):
        sys.exit("%d records, %d expected" % (len(records), len(expected)))
    fields = [f.name for f in table.fields]
    if fields != ["RecordNum", "NAME", "AMOUNT", "COUNT", "NOTES", "DATA"]:
        sys.exit("fields %r" % fields)
    for number, (record, want) in enumerate(zip(records, expected), start=1):
        recnum, name, amount, count, notes, data = want
        wanted = {
            "RecordNum": int(recnum),
            "NAME": bytes.fromhex(name).decode("cp1252"),
            "AMOUNT": None if amount == "-" else float(amount),
            "COUNT": None if count == "-" else int(count),
            "NOTES": None if notes == "-" else bytes.fromhex(notes).decode("cp1252"),
            "DATA": None if data == "-" else bytes.fromhex(data),
        }
        for field, value in wanted.items():
            if record[field] != value:
                shown = repr(record[field])[:80]
                sys.exit("record %d field %s: read %s, expected %s" % (number, field, shown, repr(value)[:80]))
    print("%d records match" % len(records))


if __name__ == "__main__":
    main()

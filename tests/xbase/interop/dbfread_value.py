"""Prints one field of one record of a table as dbfread reads it: the value encoded in
cp1252 as hex, or None.

usage: dbfread_value.py TABLE.dbf RECORD FIELD
"""
import sys

import dbfread


def main():
    path, number, field = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    records = list(dbfread.DBF(path, char_decode_errors="strict"))
    value = records[number - 1][field]
    if value is None:
        print("None")
    elif isinstance(value, bytes):
        print(value.hex())
    else:
        print(str(value).encode("cp1252").hex())


if __name__ == "__main__":
    main()

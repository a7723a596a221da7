#!/usr/bin/python3
"""Saves the same rows from an SQLite file and from a PostgreSQL server, and compares them.

usage: types_over_both.py QUEX WORK_DIR

A fixture of its own, written by this script as other programs would write it (Python's
sqlite3 module for the file, psql for the server): a column of every type the client maps,
NULLs in every column, a LONG of more than 4,000 characters, RAW and LONG RAW bitmaps, and a
table of 3,000 numbers. Each case is a statement that quex exec keeps as saved data over both
back ends, under the same name in a folder for each; the saved files (.dbf, .dbt, .mdx) must be
byte for byte the same, and `quex show` (table, CSV and JSON) must show the same on both. A statement that fails
mid-way (a division by zero at the 2,500th row) must fail on both with the same code. The
server is the one PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE name; without one the test
is skipped (exit 77), unless QUEX_REQUIRE_POSTGRESQL is set.
"""

import os
import pathlib
import shutil
import sqlite3
import struct
import subprocess
import sys


def bitmap(width, height):
    """A Windows bitmap, 24 bits a pixel, rows bottom-up and padded to four bytes."""
    row_bytes = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            row += bytes(((x * 37) % 256, (y * 59) % 256, ((x + y) * 11) % 256))
        pixels += row + bytes(row_bytes - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


LONG_TEXT = "".join("line %04d of a long note, past the 4,000 characters of a VARCHAR2.\n" % k
                    for k in range(90))
# id, code CHAR(4), name VARCHAR2(30), price NUMBER(8,2), qty NUMBER(5), total NUMBER(19),
# ratio FLOAT, amount NUMBER, added DATE, note LONG, picture RAW(255), photo LONG RAW
ROWS = [
    (1, "AB  ", "bolt", 12.5, 3, 9000000000, 0.25, 1234.5678, "1995-07-04 10:20:30", "first",
     bitmap(2, 2), bitmap(40, 30)),
    (2, "WXYZ", "nut, hex", 0.05, None, -4, None, -0.001, "2001-12-31 23:59:59", LONG_TEXT,
     None, bitmap(64, 64)),
    (3, None, None, None, None, None, None, None, None, None, None, None),
    (4, "Z   ", "washer \"M6\"", 999999.99, 99999, 0, -1.5, 7, "1999-01-01 00:00:00",
     "x" * 4001, bitmap(5, 3), None),
]
COLUMNS = [("id", "NUMBER(6) NOT NULL", "numeric(6) NOT NULL"), ("code", "CHAR(4)", "char(4)"),
           ("name", "VARCHAR2(30)", "varchar(30)"), ("price", "NUMBER(8,2)", "numeric(8,2)"),
           ("qty", "NUMBER(5)", "numeric(5)"), ("total", "NUMBER(19)", "numeric(19)"),
           ("ratio", "FLOAT", "double precision"), ("amount", "NUMBER", "numeric"),
           ("added", "DATE", "timestamp(0)"), ("note", "LONG", "text"),
           ("picture", "RAW(255)", "bytea"), ("photo", "LONG RAW", "bytea")]

# A case whose saved files may differ names the known reason; its values must still show alike.
WIDTH_OF_TEXT_EXPRESSIONS = ("a text expression is as wide as its longest value on the server, "
                             "as its operands' declared sizes give over SQLite")
CASES = [
    ("every mapped type", "SELECT * FROM TYPED ORDER BY ID"),
    ("expressions of each type",
     "SELECT ID, PRICE * QTY, TOTAL + 1, ADDED + 1, NVL(NAME, 'none') || '!', "
     "DECODE(CODE, NULL, 'no code', CODE) FROM TYPED ORDER BY ID", WIDTH_OF_TEXT_EXPRESSIONS),
    ("only NULLs", "SELECT CODE, NAME, PRICE, ADDED, NOTE, PICTURE FROM TYPED WHERE ID = 3"),
    ("the long note alone", "SELECT NOTE FROM TYPED WHERE ID = 2"),
    ("the bitmaps alone", "SELECT ID, PICTURE, PHOTO FROM TYPED WHERE PHOTO IS NOT NULL ORDER BY 1"),
    ("more rows than one batch", "SELECT N, N * N FROM NUMBERS ORDER BY N"),
]
FAILING = ("a division by zero mid-way", "SELECT N, 100 / (N - 2500) FROM NUMBERS ORDER BY N",
           "ORA-01476")


def sql_literal(value):
    if value is None:
        return "NULL"
    if isinstance(value, bytes):
        return "'\\x%s'::bytea" % value.hex()
    if isinstance(value, str):
        return "'%s'" % value.replace("'", "''")
    return repr(value)


def main():
    quex, work = sys.argv[1:3]
    if not os.environ.get("PGHOST") or not os.environ.get("PGPORT"):
        if os.environ.get("QUEX_REQUIRE_POSTGRESQL"):
            sys.exit("QUEX_REQUIRE_POSTGRESQL is set but no server is given (PGHOST)")
        print("no PostgreSQL server: run under pg_virtualenv to compare the back ends")
        sys.exit(77)
    runner = os.environ.get("QUEX_TOOL_RUNNER")
    tool = [runner, quex] if runner else [quex]
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)

    db = work / "typed.db"
    with sqlite3.connect(db) as file:
        file.execute("CREATE TABLE TYPED (%s)" % ", ".join(
            "%s %s" % (name.upper(), oracle) for name, oracle, _ in COLUMNS))
        file.executemany("INSERT INTO TYPED VALUES (%s)" % ", ".join("?" * len(COLUMNS)), ROWS)
        file.execute("CREATE TABLE NUMBERS (N NUMBER(6) NOT NULL)")
        file.executemany("INSERT INTO NUMBERS VALUES (?)", [(n,) for n in range(1, 3001)])

    database = "quex_types_%d" % os.getpid()
    admin = ["psql", "-q", "-v", "ON_ERROR_STOP=1", "-d", os.environ.get("PGDATABASE", "postgres")]
    subprocess.run(admin + ["-c", "CREATE DATABASE %s TEMPLATE template0 LC_COLLATE 'C' "
                            "LC_CTYPE 'C' ENCODING 'UTF8'" % database], check=True)
    failures = []
    try:
        script = "CREATE TABLE typed (%s);\n" % ", ".join(
            "%s %s" % (name, server) for name, _, server in COLUMNS)
        for row in ROWS:
            script += "INSERT INTO typed VALUES (%s);\n" % ", ".join(sql_literal(v) for v in row)
        script += ("CREATE TABLE numbers (n numeric(6) NOT NULL);\n"
                   "INSERT INTO numbers SELECT generate_series(1, 3000);\n")
        subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", "-d", database], input=script,
                       check=True, text=True, capture_output=True)
        password = os.environ.get("PGPASSWORD", "")
        uri = "postgresql://%s:%s@%s:%s/%s" % (os.environ["PGUSER"], password,
                                               os.environ["PGHOST"], os.environ["PGPORT"],
                                               database)

        def exec_on(statement, target, out):
            done = subprocess.run(tool + ["exec", statement, "--db", target, "--out", str(out)],
                                  capture_output=True, text=True)
            if password and (password in done.stdout or password in done.stderr):
                failures.append("%s: the password is shown" % statement)
            return done

        def shown(out):
            return "".join(subprocess.run(tool + ["show", str(out), "--format", form],
                                          capture_output=True, text=True, check=True).stdout
                           for form in ("table", "csv", "json"))

        for side in ("file", "server"):
            (work / side).mkdir()
        for k, (what, statement, *known) in enumerate(CASES):
            results = []
            for side, target in (("file", str(db)), ("server", uri)):
                out = work / side / ("case%d.dbf" % k)
                done = exec_on(statement, target, out)
                if done.returncode != 0:
                    failures.append("%s over the %s: %s" % (what, side, done.stderr.strip()))
                    break
                results.append(shown(out))
            if len(results) < 2:
                continue
            if results[0] != results[1]:
                failures.append("%s: the saved data shows differently on the back ends" % what)
            if "\n" not in results[0]:
                failures.append("%s: nothing was shown" % what)
            for saved in [] if known else sorted((work / "file").glob("case%d.*" % k)):
                other = work / "server" / saved.name
                if not other.exists() or saved.read_bytes() != other.read_bytes():
                    failures.append("%s: %s differs between the back ends" % (what, saved.name))

        what, statement, code = FAILING
        for side, target in (("file", str(db)), ("server", uri)):
            done = exec_on(statement, target, work / side / "failing.dbf")
            if done.returncode == 0 or code not in done.stderr:
                failures.append("%s over the %s: %d %s" % (what, side, done.returncode,
                                                           done.stderr.strip()))
        left = [sorted(p.name for p in (work / side).glob("failing*")) for side in ("file", "server")]
        if left[0] != left[1]:
            failures.append("%s: the back ends leave different files: %s" % (what, left))
    finally:
        subprocess.run(admin + ["-c", "DROP DATABASE IF EXISTS %s" % database])

    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

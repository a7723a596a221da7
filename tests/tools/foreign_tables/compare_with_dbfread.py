"""Tables written by other programs and by hand, shown by quex show and read by dbfread: the
same records with the same values, or a one-line refusal for a damaged table.

usage: compare_with_dbfread.py QUEX SCRATCH_FOLDER

What the two readers are allowed to differ in: a blank number reads 0 through quex (its host
slots hold numbers, not nulls), a text memo ends at its first NUL, and quex's first field is
the record number.
"""
import datetime
import decimal
import json
import math
import os
import shutil
import subprocess
import sys

import dbfread

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hand_made  # noqa: E402
import other_programs  # noqa: E402


def expected_value(field, value):
    """dbfread's value as quex shows it in JSON."""
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, decimal.Decimal):
        return float(value)
    numeric = field.type in "NFIY" or (field.type == "B" and field.length == 8)  # B: a double
    if value is None and numeric:
        return 0
    if value is None and field.type in "CV":
        return ""
    if isinstance(value, str) and field.type == "M":
        return value.split("\0")[0]
    if isinstance(value, bytes):
        # A binary memo is shown by its size when it holds a bitmap, else as nothing.
        return {"bytes": len(value)} if b"BM" in value[:101] else None
    return value


def dbase4_memos(path):
    """For a dBASE IV table with a .dbt memo file, a function giving the memo of a record's
    field as its length says: dbfread ends such memos at their first 0x1F byte instead. None
    for other tables."""
    with open(path, "rb") as f:
        if f.read(1) != b"\x8b":
            return None
    memo_path = path[:-4] + ".dbt"
    with open(memo_path, "rb") as f:
        memos = f.read()
    block_size = int.from_bytes(memos[20:22], "little") or 512
    raw = list(dbfread.DBF(path, raw=True))

    def memo(number, field):
        text = raw[number - 1][field].strip()
        if not text:
            return None
        at = int(text) * block_size
        if memos[at:at + 4] != b"\xff\xff\x08\x00":
            return None
        length = int.from_bytes(memos[at + 4:at + 8], "little") - 8
        return memos[at + 8:at + 8 + length]

    return memo


def same(expected, shown):
    if isinstance(expected, bool) or expected is None:
        return shown is expected or shown == expected
    if isinstance(expected, (int, float)) and isinstance(shown, (int, float)):
        if expected == shown:
            return True
        return math.isclose(expected, shown, rel_tol=1e-12, abs_tol=1e-9)
    if expected == "" and shown is None:
        return True
    return expected == shown


def compare(quex, path, encoding=None):
    """encoding: the code page both readers are told, for a table whose header names none."""
    options = ["--encoding", encoding] if encoding else []
    run = subprocess.run([quex, "show", path, "--format", "json"] + options, capture_output=True)
    if run.returncode != 0:
        return "quex show failed (%d): %s" % (run.returncode, run.stderr.decode(errors="replace"))
    shown = json.loads(run.stdout.decode("utf-8"))["records"]
    table = dbfread.DBF(path, char_decode_errors="strict", lowernames=False, encoding=encoding)
    expected = list(table)
    if len(shown) != len(expected):
        return "%d records shown, dbfread reads %d" % (len(shown), len(expected))
    fields = [f for f in table.fields if f.type != "0"]
    memo_by_length = dbase4_memos(path)
    for number, (mine, theirs) in enumerate(zip(shown, expected), start=1):
        if memo_by_length:
            for field in fields:
                if field.type in "MB":
                    data = memo_by_length(number, field.name)
                    theirs[field.name] = data.decode(table.encoding) if data is not None and field.type == "M" else data
        if mine.get("RecordNum") != number:
            return "record %d: RecordNum %r" % (number, mine.get("RecordNum"))
        for field in fields:
            name = field.name
            if name not in mine:
                return "record %d: no field %s in %r" % (number, name, sorted(mine))
            want = expected_value(field, theirs[name])
            if not same(want, mine[name]):
                return "record %d field %s: shown %r, dbfread %r" % (number, name, repr(mine[name])[:80], repr(want)[:80])
    return None


def shows(quex, path, records):
    run = subprocess.run([quex, "show", path, "--format", "json"], capture_output=True)
    if run.returncode != 0:
        return "quex show failed (%d): %s" % (run.returncode, run.stderr.decode(errors="replace"))
    shown = json.loads(run.stdout.decode("utf-8"))["records"]
    return None if shown == records else "shown %r, expected %r" % (shown, records)


def refused(quex, path, fragment):
    run = subprocess.run([quex, "show", path, "--format", "json"], capture_output=True)
    err = run.stderr.decode(errors="replace")
    if run.returncode != 1:
        return "exit status %d, not 1" % run.returncode
    if err.count("\n") != 1 or fragment not in err:
        return "refusal %r lacks %r or is not one line" % (err, fragment)
    return None


def saved_data(quex, folder):
    """The tool's own saved data (dBASE IV with .dbt memos and an .mdx), one table for each
    example report; its memos are compared as their lengths give them (dbase4_memos)."""
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "examples")
    tables = []
    for name in sorted(os.listdir(examples)):
        if not name.endswith(".json"):
            continue
        out = os.path.join(folder, "saved_" + name[:-5] + ".dbf")
        run = subprocess.run([quex, "run", os.path.join(examples, name), "--out", out], capture_output=True)
        if run.returncode != 0:
            sys.exit("quex run %s failed: %s" % (name, run.stderr.decode(errors="replace")))
        tables.append((out, "same"))
    return tables


def main():
    quex, folder = sys.argv[1], sys.argv[2]
    shutil.rmtree(folder, ignore_errors=True)  # the tables of an earlier run
    os.makedirs(folder)
    tables = hand_made.make(folder) + other_programs.make(folder) + saved_data(quex, folder)
    failures = 0
    for path, outcome in tables:
        if outcome == "same":
            problem = compare(quex, path)
        elif isinstance(outcome, dict):
            problem = compare(quex, path, outcome["encoding"])
        elif isinstance(outcome, list):
            problem = shows(quex, path, outcome)
        else:
            problem = refused(quex, path, outcome)
        name = os.path.basename(path)
        if problem:
            failures += 1
            print("FAIL %s: %s" % (name, problem))
        else:
            print("ok   %s" % name)
    # An --encoding that names no code page is refused in one line, exit status 2.
    run = subprocess.run([quex, "show", tables[0][0], "--encoding", "cp9999"], capture_output=True)
    err = run.stderr.decode(errors="replace")
    if run.returncode != 2 or err.count("\n") != 1 or "cp9999" not in err:
        failures += 1
        print("FAIL --encoding cp9999: exit status %d, %r" % (run.returncode, err))
    print("%d tables, %d failed" % (len(tables), failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

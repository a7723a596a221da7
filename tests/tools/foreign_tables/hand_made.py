"""Hand-made dBASE tables, byte by byte, for what the programs at hand do not write: deleted
records, a production-index flag without its .mdx, narrow and wide numeric fields, texts in
several code pages, a header longer than its fields need, and damaged files.

Every table is written from the published dBASE layouts by table_bytes() below.
"""
import os
import struct


def table_bytes(fields, records, version=0x03, language=0x57, production_index=0,
                header_padding=0, deleted=()):
    """fields: (name, letter, width, decimals); records: tuples of field texts (bytes or
    str, each cut or padded to its width as dBASE lays it out). deleted: record numbers
    (from 1) marked '*'."""
    header_length = 32 + 32 * len(fields) + 1 + header_padding
    record_length = 1 + sum(f[2] for f in fields)
    out = bytearray()
    out += struct.pack("<B3BIHH", version, 124, 6, 1, len(records), header_length, record_length)
    out += bytes(16)
    out += bytes([production_index, language, 0, 0])
    for name, letter, width, decimals in fields:
        out += name.encode("ascii").ljust(11, b"\0") + letter.encode("ascii")
        out += bytes(4) + bytes([width, decimals]) + bytes(14)
    out += b"\r" + bytes(header_padding)
    for number, values in enumerate(records, start=1):
        out += b"*" if number in deleted else b" "
        for (name, letter, width, decimals), value in zip(fields, values):
            data = value if isinstance(value, bytes) else value.encode("latin-1")
            if letter in "NF":
                data = data.rjust(width)
            out += data[:width].ljust(width)
    out += b"\x1a"
    return bytes(out)


def number_text(value, width, decimals):
    if value is None:
        return " " * width
    return ("%.*f" % (decimals, value)).rjust(width)


def write(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def make(folder):
    """Writes the tables; gives (path, what the tool must do) pairs: "same" for a table it
    reads as dbfread does, the records it shows, or the text its one-line refusal holds."""
    tables = []

    # Deleted records among live ones, the first and the last deleted too.
    fields = [("ID", "N", 5, 0), ("NAME", "C", 12, 0)]
    rows = [(number_text(i, 5, 0), "row %d" % i) for i in range(1, 11)]
    tables.append((write(folder, "deleted.dbf", table_bytes(fields, rows, deleted={1, 4, 5, 10})), "same"))

    # The header names a production index; the .mdx is not there.
    rows = [(number_text(i * 7, 5, 0), "kept %d" % i) for i in range(1, 4)]
    tables.append((write(folder, "no_mdx.dbf", table_bytes(fields, rows, production_index=1)), "same"))

    # Narrow N and F fields, the narrowest last; wide N fields and N with decimals.
    fields = [("AREA", "N", 18, 5), ("BIG", "N", 15, 0), ("N9", "N", 9, 0), ("F7", "F", 7, 2),
              ("F1", "F", 1, 0), ("N3", "N", 3, 0), ("N1D0", "N", 1, 0), ("N2", "N", 2, 0)]
    rows = []
    for i in range(12):
        sign = -1 if i % 3 == 1 else 1
        rows.append((number_text(0.96761 + i * 1234.5, 18, 5), number_text(9876543210123 + i, 15, 0),
                     number_text(sign * (999999999 - i), 9, 0), number_text(sign * (i * 1.25), 7, 2),
                     number_text(i % 10, 1, 0), number_text(sign * i * 9, 3, 0),
                     number_text(i % 10, 1, 0), number_text(None if i == 5 else i + 6, 2, 0)))
    tables.append((write(folder, "narrow_wide.dbf", table_bytes(fields, rows)), "same"))

    # Texts in single-byte code pages, named by the language-driver byte.
    words = ["Мир дому", "Žluťoučký kůň", "Große Straße €", "Ελλάδα", "Çağrı"]
    for page, language in (("cp866", 0x65), ("cp1251", 0xC9), ("cp852", 0x64), ("cp437", 0x01),
                           ("cp850", 0x02), ("cp1252", 0x57), ("cp1250", 0xC8), ("cp1253", 0xCB)):
        rows = []
        for word in words:
            try:
                rows.append((word.encode(page),))
            except UnicodeEncodeError:
                pass
        tables.append((write(folder, "text_%s.dbf" % page,
                             table_bytes([("WORD", "C", 30, 0)], rows, language=language)), "same"))

    # A header longer than its fields need: the records start where the header length says.
    fields = [("CODE", "C", 4, 0), ("WHEN", "D", 8, 0), ("OK", "L", 1, 0)]
    rows = [("A%d" % i, "2024%02d%02d" % (i, i + 10) if i != 3 else "        ",
             "TFY?N "[i % 6]) for i in range(1, 8)]
    tables.append((write(folder, "long_header.dbf", table_bytes(fields, rows, header_padding=263)), "same"))

    # Lower-case type letters, as some programs write them (dbfread refuses these: the
    # records expected are given).
    fields = [("NAME", "c", 6, 0), ("QTY", "n", 4, 0), ("WHEN", "d", 8, 0)]
    rows = [("ab", number_text(12, 4, 0), "19991231"), ("cd", number_text(-3, 4, 0), "20000229")]
    tables.append((write(folder, "lower_letters.dbf", table_bytes(fields, rows)),
                   [{"RecordNum": 1, "NAME": "ab", "QTY": 12, "WHEN": "1999-12-31"},
                    {"RecordNum": 2, "NAME": "cd", "QTY": -3, "WHEN": "2000-02-29"}]))

    # Fields that share a name get JSON keys of their own.
    fields = [("NAME", "C", 3, 0), ("NAME", "C", 3, 0), ("NAME_2", "N", 3, 0)]
    tables.append((write(folder, "same_names.dbf", table_bytes(fields, [("abc", "def", " 12")])),
                   [{"RecordNum": 1, "NAME": "abc", "NAME_3": "def", "NAME_2": 12}]))

    # Damaged: refused in one line.
    good = table_bytes([("ID", "N", 5, 0)], [(number_text(1, 5, 0),)] * 3)
    tables.append((write(folder, "truncated.dbf", good[:-10]), "record count 3 disagrees"))
    tables.append((write(folder, "not_a_table.dbf", b"\x89PNG\r\n\x1a\n" + bytes(100)), "version byte 0x89"))
    bad_length = bytearray(good)
    bad_length[10:12] = struct.pack("<H", 9)
    tables.append((write(folder, "bad_record_length.dbf", bytes(bad_length)), "record length 9"))
    return tables

#!/usr/bin/python3
"""Builds the sample sales database: python3 sales_db.py OUT.db

or writes it as a PostgreSQL script, to load into a server with psql:

    python3 sales_db.py --postgresql | psql -v ON_ERROR_STOP=1 postgresql://user@host/db

Five tables of a small sales business: regions, customers, products, orders and order lines,
a few thousand rows in all, with a column of every Oracle type that the library maps:
VARCHAR2, CHAR, NUMBER, DATE, LONG (texts past 4000 characters), RAW and LONG RAW (small
Windows bitmaps), and nulls.

The rows come from a fixed pseudo-random sequence, so every build makes the same database.
Values are stored as the Oracle client over SQLite keeps them: the declared Oracle type is the
column's type, a DATE is the text YYYY-MM-DD HH:MM:SS, a NUMBER an SQLite integer or real,
CHAR and VARCHAR2 texts (CHAR values always fill their width), LONG a text, RAW and LONG RAW
blobs. All texts are plain ASCII.
"""

import os
import re
import sqlite3
import struct
import sys
import tempfile


class Sequence:
    """A linear congruential generator: the same numbers on every machine and Python."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return self.state >> 33

    def below(self, n):
        return self.next() % n

    def pick(self, items):
        return items[self.below(len(items))]


def bitmap(width, height, pixel):
    """A Windows bitmap file, 24 bits a pixel, rows bottom-up and padded to four bytes."""
    row_bytes = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        pixels += row + bytes(row_bytes - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


SCHEMA = """
CREATE TABLE REGIONS (
  REGION_ID NUMBER(4) PRIMARY KEY,
  NAME VARCHAR2(30) NOT NULL,
  CODE CHAR(3) NOT NULL,
  EMBLEM RAW(255)
);
CREATE TABLE CUSTOMERS (
  CUSTOMER_ID NUMBER(6) PRIMARY KEY,
  NAME VARCHAR2(40) NOT NULL,
  CITY VARCHAR2(30),
  COUNTRY CHAR(2) NOT NULL,
  REGION_ID NUMBER(4) NOT NULL,
  SIGNUP_DATE DATE NOT NULL,
  CREDIT_LIMIT NUMBER(10,2),
  NOTES LONG
);
CREATE TABLE PRODUCTS (
  PRODUCT_ID NUMBER(6) PRIMARY KEY,
  NAME VARCHAR2(40) NOT NULL,
  CATEGORY VARCHAR2(20) NOT NULL,
  SKU CHAR(8) NOT NULL,
  PRICE NUMBER(10,2) NOT NULL,
  PICTURE LONG RAW
);
CREATE TABLE ORDERS (
  ORDER_ID NUMBER(8) PRIMARY KEY,
  CUSTOMER_ID NUMBER(6) NOT NULL,
  ORDER_DATE DATE NOT NULL,
  SHIPPED_DATE DATE,
  STATUS VARCHAR2(10) NOT NULL,
  PRIORITY CHAR(1) NOT NULL
);
CREATE TABLE ORDER_LINES (
  ORDER_ID NUMBER(8) NOT NULL,
  LINE_NO NUMBER(3) NOT NULL,
  PRODUCT_ID NUMBER(6) NOT NULL,
  QUANTITY NUMBER(5) NOT NULL,
  UNIT_PRICE NUMBER(10,2) NOT NULL,
  DISCOUNT NUMBER(4,2),
  PRIMARY KEY (ORDER_ID, LINE_NO)
);
"""

REGIONS = [
    ("North", "NOR", (200, 40, 40)),
    ("South", "SOU", (40, 160, 40)),
    ("East", "EAS", (40, 40, 200)),
    ("West", "WES", (220, 180, 30)),
    ("Central", "CEN", (120, 40, 160)),
    ("Overseas", "OVS", (30, 170, 170)),
]

# Region 6 has no emblem: a null RAW.
EMBLEMLESS_REGION = 6

COUNTRIES = ["DE", "FR", "NL", "AT", "CH", "BE", "DK", "SE", "US", "CA"]
CITIES = ["Aachen", "Bremen", "Lyon", "Utrecht", "Graz", "Basel", "Ghent", "Aarhus", "Malmo",
          "Boston", "Toronto", "Dresden", "Nantes", "Leiden", "Linz"]
FIRST = ["Adler", "Birke", "Condor", "Delta", "Eiche", "Falke", "Granit", "Horizont", "Iris",
         "Jade", "Kobalt", "Linde", "Merkur", "Nordlicht", "Orion", "Polaris"]
SECOND = ["Trading", "Logistics", "Foods", "Textiles", "Machines", "Media", "Optics", "Tools",
          "Garden", "Books", "Systems", "Design"]
FORMS = ["GmbH", "SA", "BV", "AG", "Ltd", "Inc", "& Co", "KG"]
CATEGORIES = ["Hardware", "Garden", "Office", "Kitchen", "Outdoor"]
GOODS = ["Hammer", "Drill", "Rake", "Shovel", "Stapler", "Binder", "Kettle", "Pan", "Tent",
         "Lantern", "Saw", "Hose", "Lamp", "Chair", "Knife", "Rope"]
STATUSES = ["open", "paid", "shipped", "shipped", "shipped", "cancelled"]
SENTENCES = [
    "Prefers delivery before noon on weekdays.",
    "Invoices go to the head office, not to the branch.",
    "Asked for a catalogue of the garden range for next season.",
    "Pays reliably within the agreed term of thirty days.",
    "Complained once about a late delivery; resolved with a voucher.",
    "Interested in volume discounts for orders above one hundred units.",
    "The buyer changed last spring; the new contact prefers e-mail.",
    "Warehouse closed in August for inventory.",
]

DAYS_IN_MONTH = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def date_text(day_number, seconds=0):
    """Day 0 is 2021-01-01; no leap day falls in 2021-2023, and 2024's is handled."""
    year = 2021
    while True:
        length = 366 if year % 4 == 0 else 365
        if day_number < length:
            break
        day_number -= length
        year += 1
    month = 0
    while True:
        length = DAYS_IN_MONTH[month] + (1 if month == 1 and year % 4 == 0 else 0)
        if day_number < length:
            break
        day_number -= length
        month += 1
    return "%04d-%02d-%02d %02d:%02d:%02d" % (
        year, month + 1, day_number + 1, seconds // 3600, seconds // 60 % 60, seconds % 60)


def notes(seq, customer_id):
    """Null for some customers, a line for most, and texts far past 4000 characters for some."""
    kind = customer_id % 10
    if kind == 0:
        return None
    if kind in (3, 7):
        text = "Customer %d." % customer_id
        target = 4200 + seq.below(5000)
        while len(text) < target:
            text += " " + seq.pick(SENTENCES)
        return text
    return seq.pick(SENTENCES)


def build(path):
    seq = Sequence(20240501)
    # Built aside and moved into place, so an interrupted build leaves no half database.
    partial = path + ".partial"
    if os.path.exists(partial):
        os.remove(partial)
    db = sqlite3.connect(partial)
    db.executescript(SCHEMA)

    for region_id, (name, code, colour) in enumerate(REGIONS, start=1):
        emblem = None
        if region_id != EMBLEMLESS_REGION:
            emblem = bitmap(8, 8, lambda x, y, c=colour: c if (x + y) % 3 else (255, 255, 255))
        db.execute("INSERT INTO REGIONS VALUES (?, ?, ?, ?)", (region_id, name, code, emblem))

    products = []
    for product_id in range(1, 41):
        name = "%s %s %d" % (CATEGORIES[product_id % 5][:3].upper(), GOODS[product_id % 16], product_id)
        price = (199 + seq.below(20000)) / 100
        picture = None
        if product_id % 8 != 0:
            size = 16 + 8 * (product_id % 5)  # 16 to 48 pixels: 822 to 6966 bytes
            shade = (product_id * 37) % 256
            picture = bitmap(size, size, lambda x, y, s=shade: (s, (x * 255) // size, (y * 255) // size))
        db.execute("INSERT INTO PRODUCTS VALUES (?, ?, ?, ?, ?, ?)",
                   (product_id, name, CATEGORIES[product_id % 5], "SKU%05d" % (product_id * 7),
                    price, picture))
        products.append(price)

    for customer_id in range(1, 301):
        name = "%s %s %s" % (seq.pick(FIRST), seq.pick(SECOND), seq.pick(FORMS))
        city = None if customer_id % 17 == 0 else seq.pick(CITIES)
        limit = None if customer_id % 11 == 0 else 1000 * (1 + seq.below(50))
        db.execute("INSERT INTO CUSTOMERS VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   (customer_id, name, city, seq.pick(COUNTRIES), 1 + seq.below(len(REGIONS)),
                    date_text(seq.below(730)), limit, notes(seq, customer_id)))

    line_count = 0
    for order_id in range(1, 1201):
        day = seq.below(1095)
        status = seq.pick(STATUSES)
        shipped = None
        if status == "shipped":
            shipped = date_text(day + 1 + seq.below(9), 8 * 3600 + seq.below(10) * 3600)
        db.execute("INSERT INTO ORDERS VALUES (?, ?, ?, ?, ?, ?)",
                   (order_id, 1 + seq.below(300), date_text(day, seq.below(86400)), shipped,
                    status, seq.pick("LMH")))
        for line_no in range(1, 2 + seq.below(5)):
            product_id = 1 + seq.below(len(products))
            discount = None if seq.below(3) else seq.below(4) * 5 / 100
            db.execute("INSERT INTO ORDER_LINES VALUES (?, ?, ?, ?, ?, ?)",
                       (order_id, line_no, product_id, 1 + seq.below(20), products[product_id - 1],
                        discount))
            line_count += 1

    db.commit()
    db.close()
    os.replace(partial, path)
    return line_count


# The server's types of the Oracle types, as the client maps them back (RAW has no type of
# its own there: it becomes bytea, which the client describes as LONG RAW).
POSTGRESQL_TYPES = [
    (r"NUMBER\((\d+)\)", r"numeric(\1,0)"),
    (r"NUMBER\((\d+),(\d+)\)", r"numeric(\1,\2)"),
    (r"VARCHAR2\((\d+)\)", r"varchar(\1)"),
    (r"LONG RAW", "bytea"),
    (r"RAW\(\d+\)", "bytea"),
    (r"\bLONG\b", "text"),
    (r"\bDATE\b", "timestamp(0)"),
]


def copy_field(value):
    """A value in the text form of COPY FROM STDIN."""
    if value is None:
        return "\\N"
    if isinstance(value, bytes):
        return "\\\\x" + value.hex()
    if isinstance(value, float):
        return repr(value)
    text = str(value)
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def write_postgresql(out):
    """The same database as a PostgreSQL script: the tables, then their rows by COPY."""
    schema = SCHEMA
    for pattern, replacement in POSTGRESQL_TYPES:
        schema = re.sub(pattern, replacement, schema)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "sales.db")
        build(path)
        db = sqlite3.connect(path)
        tables = [name for (name,) in db.execute(
            "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")]
        out.write("BEGIN;\n")
        for table in reversed(tables):
            out.write("DROP TABLE IF EXISTS %s;\n" % table)
        out.write(schema.strip() + "\n")
        for table in tables:
            out.write("COPY %s FROM STDIN;\n" % table)
            for row in db.execute("SELECT * FROM %s ORDER BY rowid" % table):
                out.write("\t".join(copy_field(v) for v in row) + "\n")
            out.write("\\.\n")
        out.write("COMMIT;\n")
        db.close()


if __name__ == "__main__":
    if sys.argv[1:] == ["--postgresql"]:
        write_postgresql(sys.stdout)
    elif len(sys.argv) == 2:
        build(sys.argv[1])
    else:
        sys.exit("usage: sales_db.py OUT.db | sales_db.py --postgresql")

#!/usr/bin/env python3
"""Writes the transfer benchmarks' table: ROWS rows of six columns into the SQLite file PATH.

Usage: six_columns_db.py ROWS PATH
"""
import sqlite3
import sys

rows, path = int(sys.argv[1]), sys.argv[2]
db = sqlite3.connect(path)
db.execute("CREATE TABLE T (N1 NUMBER(10), V1 VARCHAR2(40), V2 VARCHAR2(30), "
           "N2 NUMBER(12,2), D1 DATE, N3 NUMBER(6))")
db.execute(f"""
INSERT INTO T WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < {rows})
SELECT k, 'customer ' || k, 'street ' || (k % 977) || ', city ' || (k % 97), k * 1.25,
       strftime('%Y-%m-%d %H:%M:%S', 700000000 + k * 3600, 'unixepoch'), k % 13 FROM n""")
db.commit()

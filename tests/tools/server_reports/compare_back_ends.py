#!/usr/bin/python3
"""Runs every example report over the sample file and over the same data on a PostgreSQL server.

usage: compare_back_ends.py QUEX SALES_DB_PY EXAMPLES_DIR WORK_DIR

The server is the one PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE name (pg_virtualenv
sets them). The sample loads into a fresh database of the C collation; each report the client
must give saved data that shows exactly as over SQLite there, eight runs at once must all complete alike, and the password must appear in
no output. Without a server the test is skipped (exit 77), unless QUEX_REQUIRE_POSTGRESQL is
set. QUEX_TOOL_RUNNER, when set, is the command that runs QUEX (wine for the Windows build).
"""

import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys

ON_SERVER = ["customer_notes", "customer_orders", "order_lines", "product_catalogue",
             "sales_by_region", "spring_shipments", "urgent_or_large"]


def main():
    quex, sales_db, examples, work = sys.argv[1:5]
    quex = os.environ.get("QUEX_TOOL_RUNNER", "").split() + [quex]
    if not os.environ.get("PGHOST") or not os.environ.get("PGPORT"):
        if os.environ.get("QUEX_REQUIRE_POSTGRESQL"):
            sys.exit("QUEX_REQUIRE_POSTGRESQL is set but no server is given (PGHOST)")
        print("no PostgreSQL server: run under pg_virtualenv to compare the back ends")
        sys.exit(77)
    password = os.environ.get("PGPASSWORD", "")
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)

    database = "quex_sample"
    admin = ["psql", "-q", "-v", "ON_ERROR_STOP=1", "-d", os.environ.get("PGDATABASE", "postgres")]
    subprocess.run(admin + ["-c", "DROP DATABASE IF EXISTS %s" % database], check=True)
    subprocess.run(admin + ["-c", "CREATE DATABASE %s TEMPLATE template0 LC_COLLATE 'C' "
                            "LC_CTYPE 'C' ENCODING 'UTF8'" % database], check=True)
    script = subprocess.run([sys.executable, sales_db, "--postgresql"], check=True,
                            capture_output=True, text=True).stdout
    subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", "-d", database], input=script,
                   check=True, text=True, capture_output=True)
    uri = "postgresql://%s:%s@%s:%s/%s" % (os.environ["PGUSER"], password, os.environ["PGHOST"],
                                           os.environ["PGPORT"], database)
    failures = []

    def run(report, out, db=None):
        command = quex + ["run", str(pathlib.Path(examples) / (report + ".json")), "--out", str(out)]
        if db:
            command += ["--db", db]
        done = subprocess.run(command, capture_output=True, text=True)
        if password and (password in done.stdout or password in done.stderr):
            failures.append("%s: the password is shown" % report)
        return done

    def shown(out):
        table = subprocess.run(quex + ["show", str(out)], capture_output=True, text=True,
                               check=True)
        csv = subprocess.run(quex + ["show", str(out), "--format", "csv"], capture_output=True,
                             text=True, check=True)
        return table.stdout + csv.stdout

    def compare(report):
        """The saved data of report over SQLite (None when it fails), and the faults found."""
        local = run(report, work / (report + "-file.dbf"))
        if local.returncode != 0:
            return None, ["%s over SQLite: %s" % (report, local.stderr)]
        wanted = shown(work / (report + "-file.dbf"))
        remote = run(report, work / (report + "-server.dbf"), uri)
        if remote.returncode != 0:
            return wanted, ["%s on the server: %s" % (report, remote.stderr)]
        if shown(work / (report + "-server.dbf")) != wanted:
            return wanted, ["%s: the saved data differs between the back ends" % report]
        return wanted, []

    # The reports side by side (each writes files of its own): under Wine every run of the
    # tool costs a start of its own, and one after another they take minutes.
    expected = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for report, (wanted, faults) in zip(ON_SERVER, pool.map(compare, ON_SERVER)):
            if wanted is not None:
                expected[report] = wanted
            failures += faults

    # Eight runs at once against the one server.
    def one_of_eight(k):
        report = ON_SERVER[k % len(ON_SERVER)]
        out = work / ("concurrent-%d.dbf" % k)
        done = run(report, out, uri)
        if done.returncode != 0:
            return "%s run %d: %s" % (report, k, done.stderr)
        if shown(out) != expected.get(report):
            return "%s run %d: differs" % (report, k)
        return None

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        failures += [f for f in pool.map(one_of_eight, range(8)) if f]

    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

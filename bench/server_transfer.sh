#!/usr/bin/env bash
# Transfers 200,000 and 1,000,000 rows from a PostgreSQL server into saved data with the tool,
# and prints each run's peak memory (maximum resident set) and rows a second, beside the floor:
# psql writing the same rows with COPY ... TO STDOUT. Run it under pg_virtualenv:
#   pg_virtualenv -i '--locale=C --encoding=UTF8' bash bench/server_transfer.sh build/native/bin/quex
set -euo pipefail
quex=${1:?usage: server_transfer.sh PATH/TO/quex}
uri="postgresql://$PGUSER:$PGPASSWORD@$PGHOST:$PGPORT/$PGDATABASE"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

psql -q -v ON_ERROR_STOP=1 -c "DROP TABLE IF EXISTS bench_rows" \
  -c "CREATE TABLE bench_rows AS SELECT n, 'name ' || (n % 9973) AS name,
        (n % 100000) / 100.0 AS amount, timestamp '2020-01-01' + n * interval '1 minute' AS day
      FROM generate_series(1, 1000000) n" \
  -c "ALTER TABLE bench_rows ALTER name TYPE varchar(20), ALTER amount TYPE numeric(10,2),
        ALTER day TYPE timestamp(0)" -c "ANALYZE bench_rows"

for rows in 200000 1000000; do
  query="SELECT n, name, amount, day FROM bench_rows WHERE n <= $rows"
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$quex" exec "$query" --db "$uri" --out "$work/out.dbf" \
    --replace >/dev/null
  end=$(date +%s.%N)
  copyStart=$(date +%s.%N)
  psql -q -c "COPY ($query) TO STDOUT" >/dev/null
  copyEnd=$(date +%s.%N)
  python3 - "$rows" "$start" "$end" "$copyStart" "$copyEnd" "$(cat "$work/rss")" <<'PY'
import sys
rows, start, end, copy_start, copy_end, rss = sys.argv[1:]
rows = int(rows)
quex = rows / (float(end) - float(start))
copy = rows / (float(copy_end) - float(copy_start))
print("%8d rows: peak %6d KiB, quex %9.0f rows/s, COPY %9.0f rows/s, ratio %.3f"
      % (rows, int(rss), quex, copy, quex / copy))
PY
done

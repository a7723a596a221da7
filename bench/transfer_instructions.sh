#!/bin/bash
# Instructions (callgrind's Ir) of `quex run` of the six-column report against the floor
# program (transfer_floor), and the share of each binary in them. Unlike wall and CPU times
# these counts do not move with the machine's load, so they show the effect of each change
# on a shared machine; they leave out the kernel and waiting, which transfer_floor.sh shows.
# Checks first that the floor's data file is byte for byte the one `quex run` writes.
#
#   bash bench/transfer_instructions.sh [BUILD_DIR] [ROWS]   (defaults: build/native, 200000)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
rows=${2:-200000}
bin=$build/bin
report=$root/bench/saved/six_columns.json
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/saved/six_columns_db.py" "$rows" "$work/t.db"

statement=$("$bin/quex" sql "$report")
mkdir -p "$work/quex" "$work/floor"
"$bin/quex" run "$report" --db "$work/t.db" --out "$work/quex/t.dbf" >/dev/null
"$bin/transfer_floor" "$work/t.db" "$statement" "$work/floor/t.dbf" >/dev/null
if ! cmp -s "$work/quex/t.dbf" "$work/floor/t.dbf"; then
    echo "the floor's data file differs from quex run's" >&2
    exit 1
fi
rm -f "$work"/quex/t.* "$work"/floor/t.*

count() {  # name command...: runs the command under callgrind, prints its total and shares
    local name=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>&1
    callgrind_annotate "$work/$name.out" 2>/dev/null | awk -v who="$name" '
        /PROGRAM TOTALS/ { gsub(/,/, "", $1); total = $1 + 0 }
        /file:function/ { listing = 1; next }
        listing && /\[\/[^]]*\]$/ {
            match($0, /\[\/[^]]*\]$/); object = substr($0, RSTART + 1, RLENGTH - 2)
            sub(/.*\//, "", object); gsub(/,/, "", $1); share[object] += $1 + 0
        }
        END {
            # Functions below the threshold of the listing are left out of the shares.
            printf "%s: %d instructions\n", who, total
            for (o in share)
                if (share[o] * 100 >= total) printf "  %6.1f%%  %s\n", share[o] * 100 / total, o
            print total > "/dev/stderr"
        }' 2>"$work/$name.total"
}

count quex "$bin/quex" run "$report" --db "$work/t.db" --out "$work/quex/t.dbf"
count floor "$bin/transfer_floor" "$work/t.db" "$statement" "$work/floor/t.dbf"
awk -v q="$(cat "$work/quex.total")" -v f="$(cat "$work/floor.total")" -v rows="$rows" \
    'BEGIN { printf "%d rows: quex / floor = %.2f (%.0f / %.0f instructions a row)\n",
             rows, q / f, q / rows, f / rows }'

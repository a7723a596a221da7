#!/bin/bash
# Instructions (callgrind's Ir) of `quex run` of the six-column report against the floor
# program (transfer_floor), and the share of each binary in them (code inlined from a header
# counts for the binary of the function it was inlined into). Unlike wall and CPU times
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
    callgrind_annotate --auto=no "$work/$name.out" 2>/dev/null | awk -v who="$name" '
        /PROGRAM TOTALS/ { gsub(/,/, "", $1); total = $1 + 0 }
        /file:function/ { listing = 1; next }
        # The listing of functions ends at the first empty line after its entries.
        listing && seen && /^$/ { listing = 0 }
        listing && /^ *[0-9,]+ / {
            seen = 1
            count = $1; gsub(/,/, "", count)
            line = $0; sub(/^ *[0-9,]+ +\( *[0-9.]+%\) +/, "", line)
            object = ""
            if (match(line, / \[\/[^]]*\]$/)) {
                object = substr(line, RSTART + 2, RLENGTH - 3); sub(/.*\//, "", object)
                line = substr(line, 1, RSTART - 1)
            }
            # The function without its source file: code inlined from another file is listed
            # under that file and without the binary, and belongs to the binary of that function.
            function_name = line; sub(/^[^:]*:/, "", function_name)
            if (object != "") binary[function_name] = object
            counts[NR] = count + 0; names[NR] = function_name
        }
        END {
            for (n in counts) {
                object = (names[n] in binary) ? binary[names[n]] : "(other)"
                share[object] += counts[n]
            }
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

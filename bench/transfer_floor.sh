#!/bin/bash
# Whole processes against each other: `quex run` of the six-column report against the floor
# program (transfer_floor) and GDAL's ogr2ogr exporting the same SELECT to DBF, at 200,000
# and 1,000,000 rows, in alternating runs; prints the medians of wall time, CPU time (user +
# system, of the process and its threads, both timed to the microsecond by process_time) and
# peak resident size of each, and the ratios. "floor+sync" is the floor that then
# flushes its files and folder to the device as `quex run` does at the end, which shows how
# much of the wall time is durability rather than transfer. Checks first that the floor's
# data file is byte for byte the one `quex run` writes; prints the load average at the end.
#
#   bash bench/transfer_floor.sh [BUILD_DIR] [RUNS]     (defaults: build/native, 5)
#
# The machine's load moves wall times: read the CPU times beside them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
runs=${2:-5}
bin=$build/bin
report=$root/bench/saved/six_columns.json
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v ogr2ogr >/dev/null; then
    echo "ogr2ogr is missing: installing Debian's gdal-bin" >&2
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y gdal-bin >/dev/null
fi

make_database() {  # rows path
    python3 "$root/bench/saved/six_columns_db.py" "$1" "$2"
}

# Runs a command under process_time (wall and CPU to the microsecond, the CPU time of the
# command and all its threads, peak resident size); appends "wall cpu peak_kb" to the file $1.
measure() {
    local into=$1
    shift
    "$bin/process_time" "$into" "$@"
}

median() {  # file column
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

statement=$("$bin/quex" sql "$report")
for rows in 200000 1000000; do
    db=$work/rows$rows.db
    make_database "$rows" "$db"
    mkdir -p "$work/quex" "$work/floor" "$work/sync" "$work/ogr"
    "$bin/quex" run "$report" --db "$db" --out "$work/quex/t.dbf" --replace >/dev/null
    "$bin/transfer_floor" "$db" "$statement" "$work/floor/t.dbf" >/dev/null
    if ! cmp -s "$work/quex/t.dbf" "$work/floor/t.dbf"; then
        echo "the floor's data file differs from quex run's at $rows rows" >&2
        exit 1
    fi
    : >"$work/quex.times"
    : >"$work/floor.times"
    : >"$work/sync.times"
    : >"$work/ogr.times"
    for ((i = 0; i < runs; ++i)); do
        rm -f "$work"/quex/t.* "$work"/floor/t.* "$work"/sync/t.* "$work"/ogr/t.*
        measure "$work/quex.times" "$bin/quex" run "$report" --db "$db" --out "$work/quex/t.dbf"
        measure "$work/floor.times" "$bin/transfer_floor" "$db" "$statement" "$work/floor/t.dbf"
        measure "$work/sync.times" "$bin/transfer_floor" "$db" "$statement" "$work/sync/t.dbf" \
            --durable
        measure "$work/ogr.times" ogr2ogr -f "ESRI Shapefile" "$work/ogr/t.dbf" "$db" \
            -sql "$statement"
    done
    printf "%d rows, medians of %d alternating runs\n" "$rows" "$runs"
    printf "  %-14s %9s %9s %10s\n" "" "wall s" "cpu s" "peak KiB"
    for who in quex floor sync ogr; do
        printf "  %-14s %9.4f %9.4f %10s\n" "$([ $who = sync ] && echo floor+sync || echo $who)" \
            "$(median "$work/$who.times" 1)" \
            "$(median "$work/$who.times" 2)" "$(median "$work/$who.times" 3)"
    done
    awk -v qw="$(median "$work/quex.times" 1)" -v qc="$(median "$work/quex.times" 2)" \
        -v fw="$(median "$work/floor.times" 1)" -v fc="$(median "$work/floor.times" 2)" \
        -v sw="$(median "$work/sync.times" 1)" -v sc="$(median "$work/sync.times" 2)" \
        -v ow="$(median "$work/ogr.times" 1)" -v oc="$(median "$work/ogr.times" 2)" \
        'BEGIN { printf "  quex / floor   %9.2f %9.2f\n  quex / f+sync  %9.2f %9.2f\n",
                 qw / fw, qc / fc, qw / sw, qc / sc
                 printf "  ogr2ogr / quex %9.2f %9.2f\n", ow / qw, oc / qc }'
    rm -f "$db"
done
uptime

#!/bin/bash
# What flushing saved data to the device costs in a transfer of 1,000,000 rows.
#
# usage: bench/saved/flush_cost.sh [BUILD_BIN [ROWS [RUNS]]]   (build/native/bin, 1000000, 5)
#
# Runs `quex exec` of ROWS rows of six columns (as bench/saved/transfer_bench.cpp) into saved
# data RUNS times as it is and RUNS times under eatmydata (Debian's eatmydata), which makes
# every flush call return at once, taking turns, and prints the median wall times and their
# difference: what flushing costs, the early write-back of records included. Then one run
# under strace (Debian's strace), which times each fdatasync, fsync, msync and
# sync_file_range the run makes, on each thread; it stops the process only at those calls
# (--seccomp-bpf).
set -euo pipefail

bin=${1:-build/native/bin}
rows=${2:-1000000}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/rows.db" "$rows" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript(f"""
CREATE TABLE T (N1 NUMBER(10), V1 VARCHAR2(20), V2 VARCHAR2(40), N2 NUMBER(12,2), D1 DATE,
                N3 NUMBER);
INSERT INTO T WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < {int(sys.argv[2])})
SELECT k, 'name ' || k, 'a longer description of row ' || k, k * 1.25,
       printf('20%02d-%02d-%02d 10:%02d:00', k % 30, k % 12 + 1, k % 28 + 1, k % 60), k % 97
FROM n;
""")
db.commit()
PY

# Wall seconds of one run into a fresh folder, with the given command in front.
run() {
    rm -rf "$work/out" && mkdir "$work/out"
    local start
    start=$(date +%s.%N)
    "$@" "$bin/quex" exec "SELECT N1, V1, V2, N2, D1, N3 FROM T" --db "$work/rows.db" \
        --out "$work/out/t.dbf" >"$work/run.out"
    python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$(date +%s.%N)"
}

flushed=()
unflushed=()
for ((i = 0; i < runs; i++)); do
    flushed+=("$(run env)")
    unflushed+=("$(run eatmydata)")
done
head -1 "$work/run.out"
python3 - "${flushed[*]}" "${unflushed[*]}" <<'PY'
import statistics, sys
flushed = [float(x) for x in sys.argv[1].split()]
unflushed = [float(x) for x in sys.argv[2].split()]
a, b = statistics.median(flushed), statistics.median(unflushed)
print(f"median of {len(flushed)} runs: {a:.3f} s flushed, {b:.3f} s without flushes: "
      f"flushing costs {1000 * (a - b):.0f} ms, {100 * (a - b) / a:.1f}% of the run")
PY

rm -rf "$work/out" && mkdir "$work/out"
start=$(date +%s.%N)
strace -f --seccomp-bpf -T -e trace=fdatasync,fsync,msync,sync_file_range -o "$work/trace" \
    "$bin/quex" exec "SELECT N1, V1, V2, N2, D1, N3 FROM T" --db "$work/rows.db" \
    --out "$work/out/t.dbf" >"$work/run.out"
end=$(date +%s.%N)
# strace -f -T starts each line with the thread's id and ends it with the call's time in
# seconds: "1234 fdatasync(4) = 0 <0.001234>". The first thread is the transfer's own; calls
# on any other (the driver's write-back thread) do not hold the transfer up.
python3 - "$work/trace" "$start" "$end" <<'PY'
import re, sys
calls = {}
main = None
for line in open(sys.argv[1]):
    m = re.match(r"(\d+)\s+(fdatasync|fsync|msync|sync_file_range)\(.*<([0-9.]+)>\s*$", line)
    if not m:
        continue
    tid, name, t = int(m.group(1)), m.group(2), float(m.group(3))
    main = tid if main is None else min(main, tid)
    calls.setdefault((tid, name), [0, 0.0])
    calls[(tid, name)][0] += 1
    calls[(tid, name)][1] += t
wall = float(sys.argv[3]) - float(sys.argv[2])
held = 0.0
for (tid, name), (n, t) in sorted(calls.items()):
    where = "transfer thread" if tid == main else "write-back thread"
    print(f"{name} on the {where}: {n} calls, {t * 1000:.1f} ms in the calls")
    if tid == main:
        held += t
print(f"the transfer waits in flush calls {held * 1000:.1f} ms of a {wall:.2f} s run: "
      f"{100 * held / wall:.1f}%")
PY

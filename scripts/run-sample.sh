#!/usr/bin/env bash
# The main job, end to end: installs the missing Debian packages, builds the native preset,
# prints the statement of a sample report, runs it into saved data and shows the saved data.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)"

quex=build/native/bin/quex
report=examples/order_lines.json
out=build/sample/order_lines.dbf
mkdir -p "$(dirname "$out")"

echo
echo "== quex sql $report"
"$quex" sql "$report"
echo
echo "== quex run $report --out $out"
"$quex" run "$report" --out "$out" --replace
echo
echo "== quex show $out --limit 12"
"$quex" show "$out" --limit 12

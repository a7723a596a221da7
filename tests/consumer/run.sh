#!/usr/bin/env bash
# Builds and runs the consumer host against an installed library, outside the source tree.
#
#   run.sh native PREFIX    PREFIX: an installed prefix (cmake --install, the .tar.gz or .deb)
#   run.sh win32 ROOT       ROOT: the unpacked win32 ZIP; built with MinGW, run under Wine
#                           (WINEPREFIX from the environment)
#
# The host is built with the CMake package (and natively also with pkg-config), runs a report
# into saved data, and the saved data is compared, through Python's dbfread, with what SQLite
# itself returns for the same rows (Debian's Python, which has dbfread). The installed tool runs an example report without --db.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
kind=$1
root=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/tests/consumer" "$work/project"

# The saved data against SQLite's answer for the same rows.
check_saved_data() {  # database dbf host-output
  /usr/bin/python3 - "$@" <<'PY'
import sqlite3, sys
from dbfread import DBF
database, dbf, output = sys.argv[1:4]
expected = [(n, c) for n, c in sqlite3.connect(database).execute(
    "SELECT NAME, COUNTRY FROM CUSTOMERS ORDER BY NAME")]
got = [(r["NAME"].rstrip(), r["COUNTRY"].rstrip())
       for r in DBF(dbf, encoding="utf-8", char_decode_errors="strict")]
if got != expected:
    sys.exit(f"saved data differs from SQLite: {got[:3]}... against {expected[:3]}...")
lines = open(output, encoding="utf-8").read().splitlines()
if f"records: {len(expected)}" not in lines or f"first: {expected[0][0]}|{expected[0][1]}" not in lines:
    sys.exit(f"the host printed {lines[-2:]}, expected {len(expected)} records from {expected[0]}")
print(f"  {len(got)} records, as SQLite returns them")
PY
}

if [ "$kind" = native ]; then
  database="$root/share/quex/sales.db"
  echo "-- CMake package from $root"
  cmake -S "$work/project" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$root" >/dev/null
  cmake --build "$work/build" >/dev/null
  "$work/build/report_host" "$database" "$work/cmake.dbf" >"$work/cmake.out"
  check_saved_data "$database" "$work/cmake.dbf" "$work/cmake.out"

  echo "-- pkg-config from $root"
  export PKG_CONFIG_PATH
  PKG_CONFIG_PATH=$(dirname "$(find "$root" -name quex.pc | head -n 1)")
  libdir=$(pkg-config --variable=libdir quex)
  flags=$(pkg-config --cflags --libs quex ociw32)
  # shellcheck disable=SC2086
  cc -std=c99 -Wall -Wextra -Werror "$work/project/report_host.c" -o "$work/pc_host" \
     $flags -ldl -Wl,-rpath,"$libdir"
  "$work/pc_host" "$database" "$work/pc.dbf" >"$work/pc.out"
  check_saved_data "$database" "$work/pc.dbf" "$work/pc.out"

  echo "-- the installed tool"
  "$root/bin/quex" run "$root/share/quex/examples/order_lines.json" --out "$work/tool.dbf" >/dev/null
  "$root/bin/quex" show "$work/tool.dbf" --limit 1 >/dev/null
elif [ "$kind" = win32 ]; then
  echo "-- CMake package from $root, MinGW, under Wine"
  cmake -S "$work/project" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$root" \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$work/build" >/dev/null
  # A host sits beside the DLLs it loads, where the ZIP is unpacked.
  cp "$work/build/report_host.exe" "$root/"
  (cd "$root" && wine report_host.exe share/quex/sales.db "$(winepath -w "$work/win.dbf")") \
    | tr -d '\r' >"$work/win.out"
  rm "$root/report_host.exe"
  check_saved_data "$root/share/quex/sales.db" "$work/win.dbf" "$work/win.out"

  echo "-- the tool from the ZIP"
  (cd "$root" && wine quex.exe run share/quex/examples/order_lines.json \
     --out "$(winepath -w "$work/tool.dbf")" >/dev/null)
  test -s "$work/tool.dbf"
else
  echo "usage: run.sh native|win32 DIR" >&2
  exit 2
fi
echo "-- consumer ($kind): passed"

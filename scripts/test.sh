#!/usr/bin/env bash
# Builds the three presets and runs every test: native, with sanitizers, and the Windows build
# under Wine in a Wine prefix of its own. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

wine_root=$(mktemp -d)
cleanup() {
  WINEPREFIX="$wine_root/prefix" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$wine_root"
}
trap cleanup EXIT
export WINEPREFIX="$wine_root/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1

for preset in native native-asan win32; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" != win32 ]; then
    # The client's tests on a PostgreSQL server: a throwaway cluster that sorts text
    # byte-wise, as Oracle does; there they must run, not skip.
    echo "== $preset: tests on a PostgreSQL server"
    pg_virtualenv -i '--locale=C --encoding=UTF8' \
      env QUEX_REQUIRE_POSTGRESQL=1 ctest --preset "$preset" -L postgresql --output-on-failure
  fi
done
echo "All tests passed."

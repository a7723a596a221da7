#!/usr/bin/env bash
# Builds the three presets and runs every test: native, with sanitizers, and the Windows build
# under Wine in a Wine prefix of its own, each also on a throwaway PostgreSQL server; then
# makes the packages and runs the consumer project against each. Exits non-zero on the first
# failure.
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
  # The client's tests on a PostgreSQL server: a throwaway cluster that sorts text byte-wise,
  # as Oracle does; there they must run, not skip. The win32 tests run under Wine and reach
  # the cluster over TCP (pg_virtualenv sets PGHOST=localhost).
  echo "== $preset: tests on a PostgreSQL server"
  pg_virtualenv -i '--locale=C --encoding=UTF8' \
    env QUEX_REQUIRE_POSTGRESQL=1 ctest --preset "$preset" -L postgresql --output-on-failure
done
# The packages as a host developer takes them: made by cpack, installed or unpacked into
# temporary folders, and used by the consumer project outside the tree.
echo "== packages"
packages="$wine_root/packages"
mkdir -p "$packages"
cpack --config build/native/CPackConfig.cmake >/dev/null
cpack --config build/win32/CPackConfig.cmake >/dev/null
cmake --install build/native --prefix "$packages/prefix" >/dev/null
bash tests/consumer/run.sh native "$packages/prefix"
mkdir -p "$packages/tgz" "$packages/deb" "$packages/zip"
tar -xzf build/native/packages/quex-*-linux-*.tar.gz -C "$packages/tgz"
bash tests/consumer/run.sh native "$packages/tgz"
dpkg-deb -x build/native/packages/quex_*.deb "$packages/deb"
bash tests/consumer/run.sh native "$packages/deb/usr"
(cd "$packages/zip" && cmake -E tar xf "$OLDPWD"/build/win32/packages/quex-*-win32.zip)
bash tests/consumer/run.sh win32 "$packages/zip"

# Without tests and benchmarks, configuring looks for neither GoogleTest nor Google Benchmark.
echo "== configure without tests and benchmarks"
cmake -S . -B "$packages/minimal" -G Ninja -DQUEX_BUILD_TESTS=OFF -DQUEX_BUILD_BENCHMARKS=OFF \
      >/dev/null
if [ -e "$packages/minimal/googletest" ] || grep -qiE '^(benchmark|gtest|GTest)_DIR' \
     "$packages/minimal/CMakeCache.txt"; then
  echo "configuring without tests or benchmarks looked for GoogleTest or Google Benchmark" >&2
  exit 1
fi

echo "All tests passed."

#!/usr/bin/env bash
# Builds the Xbase driver's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) outside the presets, makes seed inputs from real tables and fuzzes
# for the given number of seconds (default 180). The build and corpus go to build/fuzz.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-180}
out=${FUZZ_OUT:-$root/build/fuzz}
mkdir -p "$out/corpus"

sources=()
for f in "$root"/modules/xbase/*.cpp; do
  case "$f" in *_win32.cpp) ;; *) sources+=("$f") ;; esac
done
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/modules/xbase" -I"$root/src" -I"$root/include" \
  "$here/xbase_fuzz.cpp" "${sources[@]}" -o "$out/xbase_fuzz"

XBASE_FUZZ_SEEDS="$out/corpus" "$out/xbase_fuzz"
cd "$out"
"$out/xbase_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 "$out/corpus"

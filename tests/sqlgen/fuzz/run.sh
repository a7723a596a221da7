#!/usr/bin/env bash
# Builds the statement fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, outside the presets, and runs it.
#
#   tests/sqlgen/fuzz/run.sh [seconds] [extra libFuzzer options...]
#
# The binary and the corpus go to build/fuzz/sqlgen (kept between runs, so a later run starts
# from what earlier ones found). Exits non-zero when the target stops on a finding; the input
# that caused it is left in that folder as crash-* or leak-*.
set -euo pipefail

root="$(cd "$(dirname "$0")/../../.." && pwd)"
seconds="${1:-180}"
shift || true
out="$root/build/fuzz/sqlgen"
mkdir -p "$out/corpus"

clang++ -std=c++20 -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Wall -Wextra -Werror -DQUEX_BUILDING_LIBRARY \
  -I"$root/src" -I"$root/include" -I"$root/tests" \
  "$root"/src/sqlgen/*.cpp \
  "$root/src/frame/strings.cpp" "$root/src/frame/library_state.cpp" "$root/src/frame/allocation.cpp" \
  "$root/src/frame/used_field_names.cpp" "$root/src/platform/posix.cpp" \
  "$root/tests/sqlgen/description_generator.cpp" "$root/tests/sqlgen/query_fixture.cpp" \
  "$root/tests/sqlgen/fuzz/statement_fuzzer.cpp" \
  -ldl -o "$out/statement_fuzzer"

cd "$out"
./statement_fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$@" corpus

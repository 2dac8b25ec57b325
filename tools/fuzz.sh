#!/usr/bin/env bash
# Fuzzing of the stored-file readers with libFuzzer (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer).
#   bash tools/fuzz.sh [SECONDS] [TARGET...]
# builds the targets of fuzz/ in build-fuzz (FUZZ_BUILD_DIR), then runs each
# for SECONDS (default 60), FUZZ_JOBS at a time (default 1). Every target
# starts from its seeds (the files the tests know, written by the target
# itself) and keeps what it learns in build-fuzz/fuzz-runs/<target>/corpus.
# A crash, a broken promise, a leak or an input slower than FUZZ_TIMEOUT
# seconds (default 10) is saved as build-fuzz/fuzz-runs/<target>/crash-…,
# leak-… or timeout-…; the script then ends in failure.
# Re-run one finding: build-fuzz/fuzz/fuzz_<target> <file>.
#   bash tools/fuzz.sh graines [TARGET...]
# builds the targets and runs each once over its seeds only, no fuzzing: the
# check the test command makes, so that the targets keep building and
# their seeds keep passing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-1}
timeout=${FUZZ_TIMEOUT:-10}

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORBALIN_FUZZ=ON >/dev/null
cmake --build "$build" --target korbalin_fuzz -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/fuzz/fuzz_*; do
    [ -f "$t" ] && [ -x "$t" ] && targets+=("$(basename "$t" | sed 's/^fuzz_//')")
  done
fi

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:print_stacktrace=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Seeds only: each file once, as a finding is re-run.
if [ "$seconds" = graines ]; then
  failed=0
  for t in "${targets[@]}"; do
    exe="$build/fuzz/fuzz_$t" out="$build/fuzz-runs/$t"
    [ -f "$exe" ] || { echo "no fuzz target $t" >&2; exit 2; }
    rm -rf "$out/graines"
    mkdir -p "$out"
    if KORBALIN_FUZZ_GRAINES="$out/graines" "$exe" >"$out/graines.txt" 2>&1 \
      && "$exe" -timeout="$timeout" "$out"/graines/graine-* >>"$out/graines.txt" 2>&1; then
      echo "fuzz_$t: $(find "$out/graines" -type f | wc -l) seeds, passed"
    else
      echo "fuzz_$t: failed (see $out/graines.txt)"
      grep -E 'ERROR|runtime error|promesse non tenue|SUMMARY' "$out/graines.txt" | head -n 5 | sed 's/^/  /'
      failed=$((failed + 1))
    fi
  done
  echo "fuzz targets over their seeds: $(( ${#targets[@]} - failed )) passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
fi

run_one() {
  local t=$1
  local exe="$build/fuzz/fuzz_$t" out="$build/fuzz-runs/$t"
  mkdir -p "$out/corpus"
  rm -rf "$out/graines"
  KORBALIN_FUZZ_GRAINES="$out/graines" "$exe"
  rm -f "$out"/crash-* "$out"/leak-* "$out"/timeout-* "$out"/oom-* "$out"/slow-unit-*
  "$exe" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/" "$out/corpus" "$out/graines" >"$out/log.txt" 2>&1 || true
}

pids=()
for t in "${targets[@]}"; do
  [ -f "$build/fuzz/fuzz_$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  echo "fuzz_$t: ${seconds} s"
  run_one "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

found=0
for t in "${targets[@]}"; do
  out="$build/fuzz-runs/$t"
  execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$out/log.txt" | tail -n 1)
  findings=$(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | sort)
  n=$(grep -c . <<<"$findings" || true)
  corpus=$(find "$out/corpus" -type f | wc -l)
  echo "fuzz_$t: ${execs:-?} executions, corpus $corpus inputs, $n finding(s)"
  if [ "$n" -gt 0 ]; then
    found=$((found + n))
    sed 's/^/  /' <<<"$findings"
    grep -E 'ERROR|runtime error|promesse non tenue|SUMMARY' "$out/log.txt" | head -n 5 | sed 's/^/  /'
  fi
done
[ "$found" -eq 0 ]

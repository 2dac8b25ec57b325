#!/usr/bin/env bash
# Runs the whole test command (tools/korbalin.sh test: both builds) while
# every processor is kept busy, to show that the suite does not depend on a
# fast or idle machine.
#   bash tools/charge.sh [RUNS]     RUNS runs in a row (default 1), stops at
#                                   the first that fails
# The load is one busy loop a processor (CHARGE_BOUCLES sets how many),
# started here and stopped by their PIDs when the runs end, passed, failed or
# interrupted. Each run prints how long it took and the load average seen
# during it (sampled from /proc/loadavg every CHARGE_RELEVE seconds, 10 by
# default). Everything else (KORBALIN_SANITIZE, CTEST_ARGS,
# CTEST_PARALLEL_LEVEL, ...) goes to the test command as it is.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-1}
boucles=${CHARGE_BOUCLES:-$(nproc)}
releve=${CHARGE_RELEVE:-10}
journal=$(mktemp "${TMPDIR:-/tmp}/charge-loadavg.XXXXXX")

pids=()
sampler=""
stop_load() {
  local p
  for p in "${pids[@]}" $sampler; do
    kill "$p" 2>/dev/null || true
  done
  for p in "${pids[@]}" $sampler; do
    wait "$p" 2>/dev/null || true
  done
  pids=()
  sampler=""
}
trap 'stop_load; rm -f "$journal"' EXIT
trap 'exit 130' INT TERM

for _ in $(seq "$boucles"); do
  ( while :; do :; done ) &
  pids+=("$!")
done
echo "Load: $boucles busy loops (PIDs ${pids[*]}) on $(nproc) processors"

# The one-minute load average, every few seconds, while the runs last.
( while :; do cut -d' ' -f1 /proc/loadavg >>"$journal"; sleep "$releve"; done ) &
sampler=$!

rc=0
for run in $(seq "$runs"); do
  : >"$journal"
  debut=$(date +%s)
  echo "== Run $run of $runs under load: $(uptime)"
  set +e
  bash "$here/tools/korbalin.sh" test
  rc=$?
  set -e
  fin=$(date +%s)
  charge=$(awk 'NF { s += $1; n++; if ($1 > m) m = $1 } END { if (n) printf "mean %.1f, highest %.1f", s / n, m; else print "not sampled" }' "$journal")
  echo "== Run $run of $runs: exit status $rc after $(( (fin - debut) / 60 )) min $(( (fin - debut) % 60 )) s; one-minute load average $charge; $(uptime)"
  [ "$rc" -eq 0 ] || break
done
exit "$rc"

#!/bin/sh
# Runs every timed benchmark once, on a Release build, and prints each of
# their goal lines ("meets" or "misses") after the benchmark's name and the
# machine's 1-minute load when it started; the full output of each goes to
# a log folder. Ends with the count of goals met and missed (exit 1 when
# any goal was missed or a benchmark failed).
#
#   bench/run_all.sh [BUILD_DIR (default: build-release)] [LOG_DIR]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-release}
logs=${2:-$(mktemp -d)}
mkdir -p "$logs"
# Each benchmark runs inside the log folder: both paths are made absolute first.
build=$(cd "$build" && pwd) || exit 1
logs=$(cd "$logs" && pwd) || exit 1
benchmarks="bench_record_layer bench_grids bench_delimited bench_startup bench_imports bench_taxpayer_list
 bench_panel_loads bench_declaration_register bench_bank_prompt bench_withholding_import bench_withholdings
 bench_payments_load bench_big_deletes bench_file_after_big bench_big_declaration"
met=0
missed=0
failed=0
echo "build: $build   logs: $logs"
for b in $benchmarks; do
  exe="$build/bench/$b"
  load=$(cut -d' ' -f1 /proc/loadavg)
  if [ ! -x "$exe" ]; then
    echo "$b: not built"
    failed=$((failed + 1))
    continue
  fi
  start=$(date +%s)
  # A benchmark that hangs (waiting for an answer nobody gives) fails after 15 minutes.
  (cd "$logs" && timeout 900 "$exe" >"$logs/$b.log" 2>&1)
  rc=$?
  secs=$(( $(date +%s) - start ))
  echo "== $b (load $load at start, ${secs} s, exit $rc)"
  grep -E "meets|misses" "$logs/$b.log" | sed 's/^/   /'
  m=$(grep -c "meets" "$logs/$b.log")
  x=$(grep -c "misses" "$logs/$b.log")
  met=$((met + m))
  missed=$((missed + x))
  if [ "$rc" -ne 0 ] || [ $((m + x)) -eq 0 ]; then
    failed=$((failed + 1))
    echo "   FAILED: see $logs/$b.log"
  fi
done
echo "goals met: $met, missed: $missed, benchmarks failed: $failed (load now $(cut -d' ' -f1 /proc/loadavg))"
[ "$missed" -eq 0 ] && [ "$failed" -eq 0 ]

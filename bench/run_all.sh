#!/bin/sh
# Runs every timed benchmark once, on a Release build, and prints each of
# their goal lines ("meets" or "misses") after the benchmark's name, with
# the machine's 1-minute load (from /proc/loadavg) when the benchmark
# started and when it ended beside each figure, and a warning when either
# was above 2 (the figures of a busy machine are not the program's). The
# full output of each goes to a log folder. A benchmark fails when it
# crashes, times out, exits non-zero (a failed check of its work prints a
# "CHECK FAILED" line) or prints fewer or more goal lines than it must. Ends
# with the count of goals met and missed (exit 1 when any goal was missed or
# a benchmark failed).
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
# Each benchmark with the number of goal lines it prints when run without arguments.
benchmarks="bench_record_layer:3 bench_grids:5 bench_delimited:1 bench_startup:3 bench_imports:1
 bench_taxpayer_list:2 bench_panel_loads:5 bench_declaration_register:1 bench_bank_prompt:1
 bench_withholding_import:3 bench_withholdings:2 bench_payments_load:1 bench_big_deletes:4
 bench_file_after_big:2 bench_big_declaration:6 bench_update_lock:1"
loadNow() { cut -d' ' -f1 /proc/loadavg; }
# "yes" when the load given is above 2.
busy() { awk -v l="$1" 'BEGIN { print (l > 2 ? "yes" : "no") }'; }
met=0
missed=0
failed=0
busyRuns=0
echo "build: $build   logs: $logs"
for entry in $benchmarks; do
  b=${entry%%:*}
  goals=${entry##*:}
  exe="$build/bench/$b"
  load=$(loadNow)
  if [ ! -x "$exe" ]; then
    echo "$b: not built"
    failed=$((failed + 1))
    continue
  fi
  # What earlier benchmarks left for the disk is written first, so that its
  # writing does not land in this one's timings (on either side).
  sync
  start=$(date +%s)
  # A benchmark that hangs (waiting for an answer nobody gives) fails after 15 minutes.
  (cd "$logs" && timeout 900 "$exe" >"$logs/$b.log" 2>&1)
  rc=$?
  secs=$(( $(date +%s) - start ))
  endLoad=$(loadNow)
  note=""
  if [ "$(busy "$load")" = yes ] || [ "$(busy "$endLoad")" = yes ]; then
    note="   WARNING: load above 2"
    busyRuns=$((busyRuns + 1))
  fi
  echo "== $b (load $load at start, $endLoad at end, ${secs} s, exit $rc)$note"
  grep -E "meets|misses" "$logs/$b.log" | sed "s/\$/   [load $load-$endLoad]$note/; s/^/   /"
  grep "CHECK FAILED" "$logs/$b.log" | sed 's/^/   /'
  m=$(grep -c "meets" "$logs/$b.log")
  x=$(grep -c "misses" "$logs/$b.log")
  met=$((met + m))
  missed=$((missed + x))
  if [ "$rc" -ne 0 ] || [ $((m + x)) -ne "$goals" ]; then
    failed=$((failed + 1))
    echo "   FAILED ($((m + x)) goal lines of $goals, exit $rc): see $logs/$b.log"
  fi
done
echo "goals met: $met, missed: $missed, benchmarks failed: $failed, run on a busy machine (load above 2): $busyRuns" \
  "(load now $(loadNow))"
[ "$missed" -eq 0 ] && [ "$failed" -eq 0 ]

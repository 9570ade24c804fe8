#!/bin/sh
# Reliability check (not timed): the import and activation of a 300,000-line
# agents file killed with SIGKILL at random moments, 30 rounds; after each
# kill the database must pass "PRAGMA integrity_check" and AGENTES must hold
# wholly the old file or wholly the new one.
#
#   bench/reliability.sh BUILD_DIR [rounds] [lines]
set -u
build=${1:?usage: reliability.sh BUILD_DIR [rounds] [lines]}
rounds=${2:-30}
lines=${3:-300000}
driver="$build/bench/bench_reliability"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$driver" prepare "$work" "$lines" || { echo "prepare failed"; exit 2; }
# One whole run, to know how long one takes.
start=$(date +%s%N)
"$driver" run "$work" >/dev/null || { echo "run failed"; exit 2; }
full_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "one import and activation: $full_ms ms"
failures=0 killed=0 finished=0
i=1
while [ "$i" -le "$rounds" ]; do
    delay_ms=$(( $(od -An -N4 -tu4 /dev/urandom | tr -d ' ') % (full_ms + 1) ))
    "$driver" run "$work" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    if kill -9 "$pid" 2>/dev/null; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
    wait "$pid" 2>/dev/null
    result=$("$driver" check "$work")
    status=$?
    echo "round $i: killed after $delay_ms ms: $result"
    [ "$status" -eq 0 ] || failures=$((failures + 1))
    i=$((i + 1))
done
echo "rounds: $rounds, killed: $killed, finished before the kill: $finished, failures: $failures"
[ "$failures" -eq 0 ]

#!/bin/sh
# Two-users check (not timed): two processes import a 300,000-line agents
# file each into one database at the same moment, for a number of rounds.
# The second one's writes wait for the first one's as long as they last:
# both files must be accepted in every round. Each round prints the load
# average at its start and each import's outcome and time.
#
#   bench/two_users.sh BUILD_DIR [rounds] [lines]
set -u
build=${1:?usage: two_users.sh BUILD_DIR [rounds] [lines]}
rounds=${2:-12}
lines=${3:-300000}
driver="$build/bench/bench_two_users"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$driver" prepare "$work" "$lines" || { echo "prepare failed"; exit 2; }
refused=0
i=1
while [ "$i" -le "$rounds" ]; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    "$driver" import "$work" 1 >"$work/out1" 2>&1 &
    first=$!
    "$driver" import "$work" 2 >"$work/out2" 2>&1 &
    second=$!
    wait "$first"; s1=$?
    wait "$second"; s2=$?
    echo "round $i (load $load): $(tr '\n' ' ' <"$work/out1")/ $(tr '\n' ' ' <"$work/out2")"
    [ "$s1" -eq 0 ] || refused=$((refused + 1))
    [ "$s2" -eq 0 ] || refused=$((refused + 1))
    i=$((i + 1))
done
echo "rounds: $rounds, imports refused: $refused"
[ "$refused" -eq 0 ]

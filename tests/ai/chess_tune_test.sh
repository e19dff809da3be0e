#!/usr/bin/env bash
# The tuning run plays until stopped: SIGINT and SIGTERM each end it within a few seconds, with
# status 0, nothing on standard error, and the default configuration as its first line.
set -u
tune=$1
failures=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
default='depth=4.0,Pawn=1.0,Knight=3.0,Bishop=3.0,Rook=5.0,Queen=9.0,King=1000.0,Chancellor=8.5,Archbishop=6.0,material=1.0,safety=0.15,mobility=0.01,'

for signal in INT TERM; do
  "$tune" >"$out" 2>"$err" &
  pid=$!
  sleep 2
  kill -s "$signal" "$pid"
  # Up to 10 s for the running search to finish and every thread to be joined.
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: SIG$signal: still running after 10 s"
    kill -s KILL "$pid"
    failures=$((failures+1))
  fi
  wait "$pid"; status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL: SIG$signal: exit status $status"; cat "$err"; failures=$((failures+1))
  fi
  if [ -s "$err" ]; then
    echo "FAIL: SIG$signal: standard error not empty:"; cat "$err"; failures=$((failures+1))
  fi
  if [ "$(head -n 1 "$out")" != "$default" ]; then
    echo "FAIL: SIG$signal: first line is not the default configuration:"; head -n 1 "$out"
    failures=$((failures+1))
  fi
  if ! grep -qx 'AI using [0-9]* threads\.' "$out"; then
    echo "FAIL: SIG$signal: no computer turn in 2 s"; failures=$((failures+1))
  fi
done
exit $((failures > 0))

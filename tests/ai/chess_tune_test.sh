#!/usr/bin/env bash
# The tuning run plays until stopped: SIGINT and SIGTERM each end it, with status 0, nothing on
# standard error, and the default configuration as its first line. The signal comes once the run
# is playing (its first computer turn); the bound on the end only catches a hang and grows with
# CHESS_TEST_PATIENCE (sanitizer builds set it). A state file that is not a regular file is
# refused at once, without blocking on it.
set -u
tune=$1
failures=0
patience=${CHESS_TEST_PATIENCE:-1}
work=$(mktemp -d)
out=$work/out err=$work/err
trap 'rm -rf "$work"' EXIT
default='depth=4.0,Pawn=1.0,Knight=3.0,Bishop=3.0,Rook=5.0,Queen=9.0,King=1000.0,Chancellor=8.5,Archbishop=6.0,material=1.0,safety=0.15,mobility=0.01,'

# waitWhile SECONDS COMMAND...: runs COMMAND every 50 ms while it succeeds, at most SECONDS.
waitWhile() {
  local ticks=$(($1 * 20))
  shift
  while "$@" && [ $ticks -gt 0 ]; do
    sleep 0.05
    ticks=$((ticks - 1))
  done
}
# shellcheck disable=SC2317 # called through waitWhile
running() { kill -0 "$pid" 2>/dev/null; }
# shellcheck disable=SC2317
notPlaying() { running && ! grep -qx 'AI using [0-9]* threads\.' "$out"; }

for signal in INT TERM; do
  "$tune" >"$out" 2>"$err" &
  pid=$!
  waitWhile $((120 * patience)) notPlaying
  if ! grep -qx 'AI using [0-9]* threads\.' "$out"; then
    echo "FAIL: SIG$signal: no computer turn"; failures=$((failures+1))
  fi
  kill -s "$signal" "$pid"
  # The running search finishes and every thread is joined.
  waitWhile $((60 * patience)) running
  if running; then
    echo "FAIL: SIG$signal: still running $((60 * patience)) s after the signal"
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
done

# A FIFO would block the read for good: one error line and the usage status, at once.
mkfifo "$work/fifo"
timeout $((60 * patience)) "$tune" --state "$work/fifo" >"$out" 2>"$err"; status=$?
if [ $status -ne 2 ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -q 'not a regular file' "$err"; then
  echo "FAIL: --state FIFO: status $status, stderr '$(cat "$err")'"; failures=$((failures+1))
fi
exit $((failures > 0))

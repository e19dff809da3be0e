#!/usr/bin/env bash
# The window program refuses what it cannot use on its command line with one line on standard
# error and status 2, before it opens a window.
set -u
program=$1
runtime=$(mktemp -d) # Qt wants a private runtime folder, and says so on standard error
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for args in "--bogus" "-x game.pgn" "one.pgn two.pgn"; do
  # shellcheck disable=SC2086 # the arguments are meant to split
  err=$(QT_QPA_PLATFORM=offscreen timeout $((30 * ${CHESS_TEST_PATIENCE:-1})) "$program" $args 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 2 ] || fail "'$args': status $status, not 2"
  [ "$(wc -l <<<"$err")" -eq 1 ] || fail "'$args': not one line: $err"
  [[ "$err" == chess:* ]] || fail "'$args': '$err' does not name the program"
done

[ "$failures" -eq 0 ]

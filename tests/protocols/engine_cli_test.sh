#!/usr/bin/env bash
# chess-engine as a process: the end of input or "quit" ends it with status 0, even during a
# search that would never end by itself; a line too long to read is one error and the session
# goes on; a configuration file that is not a regular file is refused without blocking; a failed
# write to standard output ends it with one line on standard error and a non-zero status.
#
# Each run is bounded only to catch a hang: CHESS_TEST_PATIENCE (set by sanitizer builds)
# stretches the bound, and how long the engine took is no part of the verdict.
set -u
engine=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
limit=$((60 * ${CHESS_TEST_PATIENCE:-1}))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

out=$(printf 'uci\nisready\n' | timeout $limit "$engine"); status=$?
[ $status -eq 0 ] || fail "end of input: status $status"
[ "$(tail -n 1 <<<"$out")" = readyok ] || fail "end of input: last line '$(tail -n 1 <<<"$out")'"

# Depth 30 never finishes: only quit or the end of input stopping the search ends the engine
# (a search left running is a hang, status 124).
for ending in 'quit\n' ''; do
  printf "uci\nsetoption name Depth value 30\nposition startpos\ngo infinite\n$ending" \
    | timeout $limit "$engine" >/dev/null; status=$?
  [ $status -eq 0 ] || fail "ending '$ending' during a search: status $status"
done

# A FIFO with no writer would block open() for good, and /dev/stdin would read the engine's
# own later commands: both are refused at once, the session answers on and keeps its
# configuration.
mkfifo "$work/fifo"
for file in "$work/fifo" /dev/stdin; do
  out=$(printf 'uci\nsetoption name ConfigFile value %s\nisready\nquit\n' "$file" \
    | timeout $limit "$engine"); status=$?
  [ $status -eq 0 ] || fail "UCI ConfigFile $file: status $status"
  [ "$(grep -c '^info string error: cannot read configuration file' <<<"$out")" -eq 1 ] \
    || fail "UCI ConfigFile $file: no error line in '$out'"
  [ "$(tail -n 1 <<<"$out")" = readyok ] || fail "UCI ConfigFile $file: no readyok in '$out'"
  out=$(printf 'xboard\nprotover 2\noption ConfigFile=%s\nping 7\nquit\n' "$file" \
    | timeout $limit "$engine"); status=$?
  [ $status -eq 0 ] || fail "xboard ConfigFile $file: status $status"
  grep -q '^Error (cannot read configuration file .*: not a regular file): option$' <<<"$out" \
    || fail "xboard ConfigFile $file: no error line in '$out'"
  [ "$(tail -n 1 <<<"$out")" = "pong 7" ] || fail "xboard ConfigFile $file: no pong in '$out'"
done

long=$(head -c 300000 /dev/zero | tr '\0' x)
out=$(printf 'xboard\n%s\nping 3\nquit\n' "$long" | timeout $limit "$engine"); status=$?
[ $status -eq 0 ] || fail "overlong line: status $status"
[ "$out" = "$(printf 'Error (line longer than 262144 characters): line ignored\npong 3')" ] \
  || fail "overlong line: got '$out'"

if [ -e /dev/full ]; then
  err=$(printf 'uci\nquit\n' | timeout $limit "$engine" 2>&1 >/dev/full); status=$?
  [ $status -ne 0 ] || fail "a failed write reported success"
  [ "$(wc -l <<<"$err")" -eq 1 ] && [ -n "$err" ] || fail "a failed write: stderr '$err'"
fi

[ $failures -eq 0 ]

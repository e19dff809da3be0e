#!/usr/bin/env bash
# chess-engine as a process: the end of input or "quit" ends it with status 0 and promptly, even
# during a search; a line too long to read is one error and the session goes on; a failed write
# to standard output ends it with one line on standard error and a non-zero status.
set -u
engine=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$(printf 'uci\nisready\n' | timeout 10 "$engine"); status=$?
[ $status -eq 0 ] || fail "end of input: status $status"
[ "$(tail -n 1 <<<"$out")" = readyok ] || fail "end of input: last line '$(tail -n 1 <<<"$out")'"

# Depth 30 never finishes: quit and the end of input must stop the search.
for ending in 'quit\n' ''; do
  start=$(date +%s%N)
  printf "uci\nsetoption name Depth value 30\nposition startpos\ngo infinite\n$ending" \
    | timeout 10 "$engine" >/dev/null; status=$?
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  [ $status -eq 0 ] || fail "ending '$ending' during a search: status $status"
  [ $elapsed -lt 2000 ] || fail "ending '$ending' during a search took $elapsed ms"
done

long=$(head -c 300000 /dev/zero | tr '\0' x)
out=$(printf 'xboard\n%s\nping 3\nquit\n' "$long" | timeout 10 "$engine"); status=$?
[ $status -eq 0 ] || fail "overlong line: status $status"
[ "$out" = "$(printf 'Error (line longer than 262144 characters): line ignored\npong 3')" ] \
  || fail "overlong line: got '$out'"

if [ -e /dev/full ]; then
  err=$(printf 'uci\nquit\n' | timeout 10 "$engine" 2>&1 >/dev/full); status=$?
  [ $status -ne 0 ] || fail "a failed write reported success"
  [ "$(wc -l <<<"$err")" -eq 1 ] && [ -n "$err" ] || fail "a failed write: stderr '$err'"
fi

[ $failures -eq 0 ]

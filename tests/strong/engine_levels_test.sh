#!/usr/bin/env bash
# chess-engine's levels through both protocols: xboard announces the Level option as a feature
# and takes it with "option", refusing an unknown level in one error line; sd, st and a level
# clock bound a strong level's search; UCI lists the level options and honours them.
#
# Each session waits for the engine's answer itself, however long a loaded machine takes; the
# bound only catches a hang and grows with CHESS_TEST_PATIENCE (sanitizer builds set it).
set -euo pipefail
engine=$1
patience=${CHESS_TEST_PATIENCE:-1}
out=
fail() { echo "FAIL: $*"; echo "$out"; exit 1; }
# Feeds the commands, waits for a line matching PATTERN (or for the engine to end), then quits.
session() { # PATTERN COMMAND...
  local pattern=$1 dir pid
  shift
  dir=$(mktemp -d)
  mkfifo "$dir/in"
  timeout $((120 * patience)) "$engine" <"$dir/in" >"$dir/out" &
  pid=$!
  exec 3>"$dir/in"
  printf '%s\n' "$@" >&3
  while kill -0 "$pid" 2>/dev/null && ! grep -q -- "$pattern" "$dir/out"; do
    sleep 0.05
  done
  echo quit >&3 2>/dev/null || true
  exec 3>&-
  wait "$pid" || true
  out=$(cat "$dir/out")
  rm -rf "$dir"
}
# The largest field N (1-based) of xboard's thinking lines ("depth score centiseconds nodes pv").
largest() { awk -v n="$1" '/^[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ / { if ($n > m) m = $n } END { print m + 0 }' <<< "$out"; }

session '^move ' xboard 'protover 2' new 'option Level=Grandmaster' 'option Level=Hard' 'sd 3' post go
grep -qxF 'feature option="Level -combo *Standard /// Easy /// Medium /// Hard /// Strongest"' \
  <<< "$out" || fail "xboard: no Level feature"
grep -qF "Error (Level must be Standard, Easy, Medium, Hard or Strongest, not 'Grandmaster'): option" \
  <<< "$out" || fail "xboard: an unknown level is not refused"
grep -q '^move ' <<< "$out" || fail "xboard: Hard did not move"
[ "$(largest 1)" -ge 1 ] || fail "xboard: no thinking lines after post"
[ "$(largest 1)" -le 3 ] || fail "xboard: sd 3 did not bound Hard's depth"

# Strongest would take three seconds; st and a short clock hold it to their time. A thinking
# line may come a little after the time is up (the search looks at the clock now and then, and
# a loaded machine delays it further), so the bounds leave room, more under a sanitizer.
session '^move ' xboard 'protover 2' new 'option Level=Strongest' 'st 1' post go
grep -q '^move ' <<< "$out" || fail "xboard: Strongest did not move with st 1"
[ "$(largest 3)" -le $((100 + 30 * patience)) ] || fail "xboard: st 1 did not bound Strongest's time"
session '^move ' xboard 'protover 2' new 'option Level=Strongest' 'level 0 0:02 0' 'time 200' \
  'otim 200' post go
grep -q '^move ' <<< "$out" || fail "xboard: Strongest did not move on a 2 s clock"
[ "$(largest 3)" -le $((50 + 30 * patience)) ] || fail "xboard: a 2 s clock did not bound Strongest's time"

session '^bestmove' uci 'setoption name Skill Level value 3' 'position startpos' 'go depth 2'
for option in 'Level type combo default Standard var Standard var Easy var Medium var Hard var Strongest' \
  'Skill Level type spin default 20 min 0 max 20' 'UCI_LimitStrength type check default false' \
  'UCI_Elo type spin default 2400 min 600 max 2400'; do
  grep -qxF "option name $option" <<< "$out" || fail "uci: no option '$option'"
done
grep -q '^bestmove [a-j][1-8][a-j][1-8]' <<< "$out" || fail "uci: Skill Level 3 did not move"
! grep -q '^info depth [3-9]' <<< "$out" || fail "uci: go depth 2 went deeper"
echo "levels through both protocols: ok"

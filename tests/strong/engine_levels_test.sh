#!/usr/bin/env bash
# chess-engine's levels through both protocols: xboard announces the Level option as a feature
# and takes it with "option", refusing an unknown level in one error line; sd, st and a level
# clock bound a strong level's search; UCI lists the level options and honours them.
set -euo pipefail
engine=$1
out=
fail() { echo "FAIL: $*"; echo "$out"; exit 1; }
# Feeds the commands, waits SECONDS for the answers, then quits.
session() { # SECONDS COMMAND...
  local wait=$1
  shift
  out=$( { printf '%s\n' "$@"; sleep "$wait"; echo quit; } | timeout 60 "$engine")
}
# The largest field N (1-based) of xboard's thinking lines ("depth score centiseconds nodes pv").
largest() { awk -v n="$1" '/^[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ / { if ($n > m) m = $n } END { print m + 0 }' <<< "$out"; }

session 1.5 xboard 'protover 2' new 'option Level=Grandmaster' 'option Level=Hard' 'sd 3' post go
grep -qxF 'feature option="Level -combo *Standard /// Easy /// Medium /// Hard /// Strongest"' \
  <<< "$out" || fail "xboard: no Level feature"
grep -qF "Error (Level must be Standard, Easy, Medium, Hard or Strongest, not 'Grandmaster'): option" \
  <<< "$out" || fail "xboard: an unknown level is not refused"
grep -q '^move ' <<< "$out" || fail "xboard: Hard did not move"
[ "$(largest 1)" -ge 1 ] || fail "xboard: no thinking lines after post"
[ "$(largest 1)" -le 3 ] || fail "xboard: sd 3 did not bound Hard's depth"

# Strongest would take seconds; st and a short clock hold it to their time.
session 2.5 xboard 'protover 2' new 'option Level=Strongest' 'st 1' post go
grep -q '^move ' <<< "$out" || fail "xboard: Strongest did not move with st 1"
[ "$(largest 3)" -le 110 ] || fail "xboard: st 1 did not bound Strongest's time"
session 1.5 xboard 'protover 2' new 'option Level=Strongest' 'level 0 0:02 0' 'time 200' \
  'otim 200' post go
grep -q '^move ' <<< "$out" || fail "xboard: Strongest did not move on a 2 s clock"
[ "$(largest 3)" -le 50 ] || fail "xboard: a 2 s clock did not bound Strongest's time"

session 1 uci 'setoption name Skill Level value 3' 'position startpos' 'go depth 2'
for option in 'Level type combo default Standard var Standard var Easy var Medium var Hard var Strongest' \
  'Skill Level type spin default 20 min 0 max 20' 'UCI_LimitStrength type check default false' \
  'UCI_Elo type spin default 2400 min 600 max 2400'; do
  grep -qxF "option name $option" <<< "$out" || fail "uci: no option '$option'"
done
grep -q '^bestmove [a-j][1-8][a-j][1-8]' <<< "$out" || fail "uci: Skill Level 3 did not move"
! grep -q '^info depth [3-9]' <<< "$out" || fail "uci: go depth 2 went deeper"
echo "levels through both protocols: ok"

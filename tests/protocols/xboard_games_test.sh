#!/usr/bin/env bash
# chess-engine plays real games under XBoard without a display of its own: a standard and a
# Gothic game against Fairymax, and a standard game through Polyglot (the UCI adapter). Each
# game must end with a result by the rules or by adjudication, never with a forfeit by an
# illegal move, a time loss or a protocol error. Skipped (77) when a program is missing.
set -u
engine=$1
games=/usr/games
for program in xboard fairymax polyglot; do
  [ -x "$games/$program" ] || { echo "skipped: no $games/$program"; exit 77; }
done
command -v xvfb-run >/dev/null || { echo "skipped: no xvfb-run"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work # XBoard keeps its settings file there
failures=0

play() { # name, first-engine command, extra xboard options...
  local name=$1 first=$2; shift 2
  local pgn=$work/$name.pgn
  # 10 s + 0.1 s a side; long games are adjudicated as draws so the test stays short.
  timeout 200 xvfb-run -a "$games/xboard" -noGUI -fcp "$first" -fd "$work" \
    -scp "$games/fairymax" -sd "$work" -mg 1 -tc 0:10 -inc 0.1 \
    -adjudicateDrawMoves 120 -materialDraws true -saveSettingsOnExit false \
    -sgf "$pgn" -xexit "$@" >"$work/$name.log" 2>&1
  local result; result=$(grep -m1 '^\[Result ' "$pgn" 2>/dev/null)
  local ending; ending=$(grep -o '{[^}]*} *\(1-0\|0-1\|1/2-1/2\) *$' "$pgn" 2>/dev/null | tail -1)
  echo "$name: $result $ending"
  if ! grep -q 'chess-engine' "$pgn" 2>/dev/null; then
    echo "FAIL: $name: no game recorded"; sed 's/^/  /' "$work/$name.log" | tail -20
    failures=$((failures + 1)); return
  fi
  if ! [[ $result =~ \"(1-0|0-1|1/2-1/2)\" ]]; then
    echo "FAIL: $name: no result"; failures=$((failures + 1)); return
  fi
  if grep -Eiq 'illegal|forfeit|time|crash|disconnect|error|false|resign' <<<"$ending"; then
    echo "FAIL: $name: $ending"; failures=$((failures + 1))
  fi
}

play standard "$engine"
play gothic "$engine" -variant gothic
play polyglot "$games/polyglot -noini -ec $engine"

[ "$failures" -eq 0 ]

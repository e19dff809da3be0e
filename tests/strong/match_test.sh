#!/usr/bin/env bash
# One short match of chess-engine at its strongest level against Fairymax under XBoard: both
# games finish, with no loss on time and no illegal move. Skipped (77) without XBoard or
# Fairymax.
set -euo pipefail
engine=$1
match=$(dirname "$0")/../../scripts/match
export PATH="/usr/games:$PATH"
for tool in xboard fairymax xvfb-run; do
  command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
done
out=$("$match" --engine "$engine" --level Strongest --games 2 --tc 0:05 --inc 0.05)
echo "$out"
grep -q '^games 2: ' <<< "$out"
grep -q '^losses on time: 0, by illegal move: 0$' <<< "$out"
! grep -q ' \* ' <<< "$out"

#!/usr/bin/env bash
# The analysis tool's output and its errors: one line on stderr, status 2, nothing on stdout.
set -u
tool=$1
failures=0

expect_tail() { # description, expected last lines of stdout, args...
  local description=$1 expected=$2; shift 2
  local lines; lines=$(echo "$expected" | wc -l)
  local actual; actual=$("$tool" "$@" 2>/dev/null | tail -n "$lines"); local status=${PIPESTATUS[0]}
  if [ $status -ne 0 ] || [ "$actual" != "$expected" ]; then
    echo "FAIL: $description (status $status)"; diff <(echo "$expected") <(echo "$actual"); failures=$((failures+1))
  fi
}

expect_error() { # description, expected stderr line, args...
  local description=$1 expected=$2; shift 2
  local out err status
  out=$("$tool" "$@" 2>/tmp/chess_tool_err.$$); status=$?
  err=$(cat /tmp/chess_tool_err.$$); rm -f /tmp/chess_tool_err.$$
  if [ $status -ne 2 ] || [ -n "$out" ] || [[ "$err" != $expected ]]; then
    echo "FAIL: $description: status $status, stdout '$out', stderr '$err'"; failures=$((failures+1))
  fi
}

listing=$("$tool" moves --moves "e2e4 a7a6 e4e5 d7d5")
if [ "$(echo "$listing" | grep -c .)" != 32 ] || [ "$(echo "$listing" | tail -3 | tr '\n' ' ')" != "e5e6 e5d6 status: none " ]; then
  echo "FAIL: en passant is listed after the advance"; failures=$((failures+1))
fi
expect_tail "checkmate" "status: checkmate" moves --moves "f2f3 e7e5 g2g4 d8h4"
gothic=$("$tool" moves --variant gothic --moves "g1h3 a7a6 i1j3 a6a5 i2i3 a5a4 h1i2 j7j6 b1c3 j6j5 b2b3 j5j4 c1b2 b7b6 d2d3 b6b5 d1d2 h7h6 e1f3 h6h5")
if [ "$(echo "$gothic" | grep '^f1' | tr '\n' ' ')" != "f1e1 f1g1 f1c1 f1i1 " ]; then
  echo "FAIL: gothic castles"; failures=$((failures+1))
fi
expect_tail "promotion text, q optional" "h2h4: 1
nodes: 25" perft --moves "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7b8 c6b8" 1
expect_tail "perft divide" "nodes: 400" perft 2

expect_error "illegal move" "illegal move 'e2e5' at ply 1" moves --moves "e2e5"
expect_error "malformed move" "malformed move 'x9' at ply 2" perft --moves "e2e4 x9" 1
expect_error "unknown variant" "unknown variant 'shogi' (standard or gothic)" moves --variant shogi
expect_error "bad depth" "bad depth 'zero' (an integer from 1 to 20)" perft zero
expect_error "depth out of range" "bad depth '0' (an integer from 1 to 20)" perft 0
expect_error "unknown option" "unknown option '--depth'" moves --depth 3
expect_error "unknown command" "unknown command 'play'; usage: chess-tool *" play

echo "$((13 - failures)) passed, $failures failed"
[ $failures -eq 0 ]

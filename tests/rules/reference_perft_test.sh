#!/usr/bin/env bash
# `chess-tool perft --promotions all` against the reference engines, move by move: Stockfish on
# the standard board, Fairy-Stockfish (UCI_Variant gothic) on the Gothic board. A missing engine
# skips its board; both missing skips the test (status 77).
set -u
tool=$1
stockfish=${STOCKFISH:-/usr/games/stockfish}
fairy=${FAIRY_STOCKFISH:-/usr/games/fairy-stockfish}
failures=0
compared=0

# variant, depth, FEN: promotions of every kind, under-promotions with check and mate, castling,
# en passant and pins.
cases=(
  "standard 3 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
  "standard 3 r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
  "standard 4 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
  "standard 3 r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
  "standard 3 rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"
  "standard 4 n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"
  "standard 5 8/P1k5/K7/8/8/8/8/8 w - - 0 1"
  "standard 4 3r3k/4P3/8/8/8/8/8/K7 w - - 0 1"
  "standard 4 r3k3/1P4P1/8/8/8/8/1p4p1/R3K3 w Qq - 0 1"
  "gothic 3 rnbqckabnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBQCKABNR w KQkq - 0 1"
  "gothic 3 r1bqckab1r/pPpppppp1p/10/10/10/10/P1PPPPPPpP/RNBQCKAB1R w KQkq - 0 1"
  "gothic 4 n1n7/PPPk6/10/10/10/10/5Kpppp/6N1N1 b - - 0 1"
  "gothic 4 3r5k/4P5/10/10/10/10/5p4/K9 w - - 0 1"
  "gothic 3 r4k3r/1P6P1/10/10/10/10/1p6p1/R4K3R w KQkq - 0 1"
)

reference() { # engine, variant, depth, fen: "move: count" lines, sorted, then the total
  local engine=$1 variant=$2 depth=$3 fen=$4 setup=""
  [ "$variant" = gothic ] && setup="setoption name UCI_Variant value gothic"
  printf 'uci\n%s\nposition fen %s\ngo perft %s\n' "$setup" "$fen" "$depth" \
    | timeout 600 "$engine" 2>/dev/null \
    | awk '/^[a-j][0-9]+[a-j][0-9]+[a-z]?: [0-9]+$/ { print } /^Nodes searched: / { print "nodes: " $3; exit }'
}

for c in "${cases[@]}"; do
  read -r variant depth fen <<<"$c"
  engine=$stockfish
  [ "$variant" = gothic ] && engine=$fairy
  [ -x "$engine" ] || continue
  ours=$("$tool" perft --promotions all --variant "$variant" --fen "$fen" "$depth" 2>&1)
  theirs=$(reference "$engine" "$variant" "$depth" "$fen")
  if [ -z "$theirs" ]; then
    echo "FAIL: no count from $engine for $fen"; failures=$((failures+1)); continue
  fi
  compared=$((compared+1))
  if ! diff <(echo "$ours" | sort) <(echo "$theirs" | sort) >/dev/null; then
    echo "FAIL: $variant perft $depth of $fen"
    diff <(echo "$ours" | sort) <(echo "$theirs" | sort) | head -20
    failures=$((failures+1))
  fi
done

if [ $compared -eq 0 ] && [ $failures -eq 0 ]; then
  echo "SKIP: neither reference engine is installed"
  exit 77
fi
echo "$compared positions compared, $failures failed"
[ $failures -eq 0 ]

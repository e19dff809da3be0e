#!/usr/bin/env bash
# The analysis tool's FEN, SAN and PGN commands, and --fen wherever --moves is accepted.
set -u
tool=$1
data=$2
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

check() { # description, expected, actual
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"; diff <(echo "$2") <(echo "$3"); failures=$((failures+1))
  fi
}

expect_error() { # description, expected start of the one stderr line, args...
  local description=$1 expected=$2; shift 2
  local out err status
  out=$("$tool" "$@" 2>"$tmp/err"); status=$?
  err=$(cat "$tmp/err")
  if [ $status -ne 2 ] || [ -n "$out" ] || [ "$(wc -l < "$tmp/err")" -ne 1 ] || [[ "$err" != "$expected"* ]]; then
    echo "FAIL: $description: status $status, stdout '$out', stderr '$err'"; failures=$((failures+1))
  fi
}

check "start FEN" "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" "$("$tool" fen)"
check "Gothic FEN after moves" "rnbqckabnr/pppp1ppppp/10/4p5/4P5/10/PPPP1PPPPP/RNBQCKABNR w KQkq - 0 2" \
  "$("$tool" fen --variant gothic --moves "e2e4 e7e5")"
check "moves from a FEN" "4k3/8/8/8/8/8/4P3/3K4 b - - 1 40" \
  "$("$tool" fen --fen "4k3/8/8/8/8/8/4P3/4K3 w - - 0 40" --moves "e1d1")"
check "SAN in generation order" "Rb1 Rc1 Rd1 Ra2 Ra3 Ra4 Ra5 Ra6 Ra7 Rxa8+ Kd1 Kf1 Kd2 Ke2 Kf2 O-O-O O-O Rg1 Rf1 Rh2 Rh3 Rh4 Rh5 Rh6 Rh7 Rxh8+" \
  "$("$tool" san --fen "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1" | tr '\n' ' ' | sed 's/ $//')"
check "perft from a FEN (Kiwipete)" "nodes: 97862" \
  "$("$tool" perft --fen "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" 3 | tail -1)"
check "under-promotion played" "k3N3/8/8/8/8/8/8/K7 b - - 0 1" \
  "$("$tool" fen --fen "k7/4P3/8/8/8/8/8/K7 w - - 0 1" --moves "e7e8n")"
check "Gothic promotion to a chancellor" "k3C5/10/10/10/10/10/10/K9 b - - 0 1" \
  "$("$tool" fen --variant gothic --fen "k9/4P5/10/10/10/10/10/K9 w - - 0 1" --moves "e7e8c")"
check "every promotion in SAN" "Kb1 Ka2 Kb2 e8=Q+ e8=R+ e8=B e8=N" \
  "$("$tool" san --fen "k7/4P3/8/8/8/8/8/K7 w - - 0 1" | tr '\n' ' ' | sed 's/ $//')"
check "every promotion listed" "e7e8q e7e8r e7e8b e7e8n" \
  "$("$tool" moves --fen "k7/4P3/8/8/8/8/8/K7 w - - 0 1" | grep e7 | tr '\n' ' ' | sed 's/ $//')"
check "perft: queen-only by default" "nodes: 11" \
  "$("$tool" perft --fen "k7/4P3/8/8/8/8/8/K7 w - - 0 1" 2 | tail -1)"
check "perft --promotions all" "nodes: 19" \
  "$("$tool" perft --promotions all --fen "k7/4P3/8/8/8/8/8/K7 w - - 0 1" 2 | tail -1)"
check "think finds the mating knight promotion" "best: f7f8n" \
  "$("$tool" think --fen "6nb/5Ppk/6pp/8/8/8/8/1K6 w - - 0 1" --depth 3 --threads 1 | head -1)"
printf '[Variant "gothic"]\n[SetUp "1"]\n[FEN "k2r6/4P5/1K8/10/10/10/10/10 w - - 0 1"]\n\n1. exd8=C# 1-0\n' > "$tmp/gothic.pgn"
check "pgn reads a Gothic promotion" "k2C6/10/1K8/10/10/10/10/10 b - - 0 1	checkmate" \
  "$("$tool" pgn "$tmp/gothic.pgn" | cut -f6-)"
check "moves status from a FEN" "status: checkmate" "$("$tool" moves --fen "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1")"

# pgn: one line per game, errors in place, status 2 when any game failed.
printf '[White "A"]\n[Black "B"]\n1. f3 e5 2. g4 Qh4# 0-1\n\n1. e4 e5 2. Ke3 *\n\n[Variant "gothic"]\n1. e4 *\n' > "$tmp/games.pgn"
out=$("$tool" pgn "$tmp/games.pgn"); status=$?
check "pgn status" 2 "$status"
check "pgn lines" "1	A	B	0-1	4	rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3	checkmate
2	error	$tmp/games.pgn: game 2, line 5: move 2. illegal move \"Ke3\" (White to move)
3	?	?	*	1	rnbqckabnr/pppppppppp/10/10/4P5/10/PPPP1PPPPP/RNBQCKABNR b KQkq - 0 1	none" "$out"
check "famous games" "0" "$("$tool" pgn "$data/famous.pgn" > /dev/null; echo $?)"

# Files that cannot be read (missing, a folder, a read() that fails) are one line each on standard
# error; the other files are still read, and the status is 2.
printf '1. e4 *\n' > "$tmp/one.pgn"
mkdir "$tmp/folder"
"$tool" pgn "$tmp/one.pgn" "$tmp/folder" /proc/self/mem "$tmp/none.pgn" "$tmp/one.pgn" \
  > "$tmp/read.out" 2> "$tmp/read.err"; status=$?
check "pgn read failures status" 2 "$status"
check "pgn read failures keep the other files" "1	?	?	*	1
2	?	?	*	1" "$(cut -f1-5 "$tmp/read.out")"
check "pgn read failures, one line each" "cannot read '$tmp/folder': Is a directory
cannot read '/proc/self/mem': Input/output error
cannot read '$tmp/none.pgn': No such file or directory" "$(cat "$tmp/read.err")"

# pgn writes each game's line while it reads: lines come out before the input ends.
game='[Event "e"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n\n'
coproc reading { "$tool" pgn /dev/stdin; }
for _ in $(seq 300); do printf '%b' "$game"; done >&"${reading[1]}"
first=""
read -r -t 120 first <&"${reading[0]}"
check "pgn streams its lines" "1	?	?	*	6" "$(cut -f1-5 <<< "$first")"
input=${reading[1]}
exec {input}>&-
# shellcheck disable=SC2154 # coproc sets reading_PID
wait "$reading_PID"

# Two games on one line, the second after the first one's result.
printf '1. e4 e5 1-0 1. d4 d5 0-1\n' > "$tmp/oneline.pgn"
check "a game after a result on its line" "1-0 0-1" "$("$tool" pgn "$tmp/oneline.pgn" | cut -f4 | tr '\n' ' ' | sed 's/ $//')"

# selfplay --pgn: games that the reader takes back, with the draw rules on.
"$tool" selfplay --depth 1 --threads 1 --seed 5 --games 2 --max-moves 60 --pgn "$tmp/self.pgn" > "$tmp/self.txt"
check "selfplay pgn reads back" "2" "$("$tool" pgn "$tmp/self.pgn" | grep -vc error)"
check "selfplay results in the PGN" "$(grep -c '^result: ' "$tmp/self.txt")" "$(grep -c '^\[Result ' "$tmp/self.pgn")"

expect_error "bad FEN" 'bad FEN "8/8 w - - 0 1": ' fen --fen "8/8 w - - 0 1"
expect_error "FEN against --variant" "the FEN is not a gothic position" fen --variant gothic --fen "4k3/8/8/8/8/8/8/4K3 w - - 0 1"
expect_error "a promotion the board does not allow" "illegal move 'e7e8c' at ply 1" \
  moves --fen "k7/4P3/8/8/8/8/8/K7 w - - 0 1" --moves "e7e8c"
expect_error "bad --promotions" "bad --promotions 'rook' (all or queen)" perft --promotions rook 1
expect_error "a line break in a command stays on one line" "unknown command 'perft\\n'; usage: " $'perft\n' 1
expect_error "a control character in a move is escaped" "malformed move 'e2e4\\x01' at ply 1" moves --moves $'e2e4\x01'
expect_error "unreadable PGN" "cannot read '$tmp/none.pgn'" pgn "$tmp/none.pgn"
expect_error "pgn without files" "pgn needs at least one FILE" pgn
expect_error "unwritable PGN" "cannot write '$tmp/no/such.pgn'" selfplay --depth 1 --pgn "$tmp/no/such.pgn"

echo "$failures failed"
[ $failures -eq 0 ]

#!/usr/bin/env bash
# Programs whose output is their result (the analysis tool, the tuning run, the engine) fail
# loudly when it cannot be written: a full device or a closed standard output gives one line on
# standard error and status 1. A reader that goes away (a broken pipe) ends them quietly, as it
# ends any Unix tool.
set -u
tool=$1 tune=$2 engine=$3
failures=0
err=$(mktemp)
database=$(mktemp)
trap 'rm -f "$err" "$database"' EXIT

fail() { echo "FAIL: $*"; failures=$((failures+1)); }
# Bounds that only catch a hang; CHESS_TEST_PATIENCE (set by sanitizer builds) stretches them.
limit=$((60 * ${CHESS_TEST_PATIENCE:-1}))

# check DESCRIPTION EXPECTED: the last run ($status, $err) failed with status 1 and one line.
check() {
  local description=$1 expected=$2
  if [ "$status" -ne 1 ] || [ "$(cat "$err")" != "$expected" ]; then
    fail "$description: status $status, stderr '$(cat "$err")'"
  fi
}

for _ in $(seq 200); do printf '1. e4 e5 2. Nf3 Nc6 *\n\n'; done > "$database"
commands=(
  "pgn $database"
  "moves"
  "perft 2"
  "eval --side black"
  "search --depth 2 --threads 1"
  "selfplay --depth 1 --max-moves 4"
  "bench --threads 1"
)
for command in "${commands[@]}"; do
  # shellcheck disable=SC2086 # the command's words are meant to split
  "$tool" $command >/dev/full 2>"$err"; status=$?
  check "chess-tool $command > /dev/full" "chess-tool: cannot write to standard output: No space left on device"
  # shellcheck disable=SC2086
  "$tool" $command >&- 2>"$err"; status=$?
  check "chess-tool $command >&-" "chess-tool: cannot write to standard output: Bad file descriptor"
done

# selfplay --pgn stops at the first failed write of the file (status 1, one line), keeps the lines
# of the games played, and leaves the file ending after its last complete game.
selfplay=(selfplay --depth 1 --threads 1 --seed 3 --max-moves 40 --games 12)
out=$("$tool" "${selfplay[@]}" --pgn /dev/full 2>"$err"); status=$?
check "chess-tool selfplay --pgn /dev/full" "chess-tool: cannot write '/dev/full': No space left on device"
if [ "$(grep -c '^game ' <<< "$out")" -ne 1 ] || [ "$(grep -c '^result: ' <<< "$out")" -ne 1 ]; then
  fail "selfplay --pgn /dev/full: stdout '$out'"
fi
pgn=$(mktemp)
# A file size limit of 2 KiB fills up after a few games; stdout goes to a pipe, out of its reach.
out=$( (ulimit -f 2; trap '' XFSZ; exec "$tool" "${selfplay[@]}" --pgn "$pgn" 2>"$err") | cat; exit "${PIPESTATUS[0]}")
status=$?
check "chess-tool selfplay --pgn on a full disk" "chess-tool: cannot write '$pgn': File too large"
"$tool" pgn "$pgn" > "$pgn.lines"; read_status=$?
games=$(grep -vc error "$pgn.lines")
played=$(grep -c '^result: ' <<< "$out")
if [ "$read_status" -ne 0 ] || [ "$games" -lt 1 ] || [ "$played" -ne $((games + 1)) ] \
  || [ "$(tail -c 2 "$pgn" | od -An -c | tr -d ' ')" != '\n\n' ]; then
  fail "selfplay --pgn on a full disk: $games whole games of $played, status $read_status"
fi
rm -f "$pgn" "$pgn.lines"

# The reader exits before the tool writes: SIGPIPE (status 141), or success if the write won.
"$tool" perft 3 2>"$err" | true; status=${PIPESTATUS[0]}
if { [ "$status" -ne 0 ] && [ "$status" -ne 141 ]; } || [ -s "$err" ]; then
  fail "chess-tool perft 3 | true: status $status, stderr '$(cat "$err")'"
fi

# The tuning run writes from its first game on: it ends that game and exits.
timeout $limit "$tune" >/dev/full 2>"$err"; status=$?
check "chess-tune > /dev/full" "chess-tune: cannot write to standard output: No space left on device"
timeout $limit "$tune" >&- 2>"$err"; status=$?
check "chess-tune >&-" "chess-tune: cannot write to standard output: Bad file descriptor"
timeout $limit "$tune" 2>"$err" | head -n 1 >/dev/null; status=${PIPESTATUS[0]}
if [ "$status" -ne 141 ] || [ -s "$err" ]; then
  fail "chess-tune | head -n 1: status $status, stderr '$(cat "$err")'"
fi

# The engine answers its host on standard output: a failed answer ends it at once.
printf 'uci\nisready\nquit\n' | timeout $limit "$engine" >/dev/full 2>"$err"; status=$?
check "chess-engine > /dev/full" "chess-engine: cannot write to standard output: No space left on device"
printf 'uci\nisready\nquit\n' | timeout $limit "$engine" >&- 2>"$err"; status=$?
check "chess-engine >&-" "chess-engine: cannot write to standard output: Bad file descriptor"
{ sleep 0.2; printf 'uci\nisready\nquit\n'; } | timeout $limit "$engine" 2>"$err" | true
status=${PIPESTATUS[1]}
if { [ "$status" -ne 0 ] && [ "$status" -ne 141 ]; } || [ -s "$err" ]; then
  fail "chess-engine | true: status $status, stderr '$(cat "$err")'"
fi

[ $failures -eq 0 ] && echo "all passed"
[ $failures -eq 0 ]

#!/usr/bin/env bash
# chess-tune at scale: bad command lines and state files are refused with one line and status
# 2; a run killed with SIGKILL at random moments leaves its state file at a whole generation
# and resumes to the games an unbroken run plays; serial, --jobs 2 and mpirun print the same.
set -u
tune=$1
with_mpi=${2:-0}
failures=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; failures=$((failures+1)); }
# The run's lines without the search times, which differ from run to run.
games() { grep -v '^Took ' "$1"; }
run=(--seed 11 --workers 1 --depth 2)
# Two games at a time play the same games as one, sooner.
fast=("${run[@]}" --jobs 2)

# Refused command lines: status 2, one line on standard error, nothing on standard output.
while read -r args; do
  # shellcheck disable=SC2086
  "$tune" $args >"$dir/out" 2>"$dir/err"; status=$?
  if [ $status -ne 2 ] || [ -s "$dir/out" ] || [ "$(wc -l <"$dir/err")" -ne 1 ]; then
    fail "'$args': status $status, $(wc -l <"$dir/err") error lines"; cat "$dir/err"
  fi
done <<'ARGS'
--jobs 0
--workers -1
--depth 9
--generations 0
--seed x
--seed 18446744073709551616
--speed 3
--depth
stray
--state=
ARGS
"$tune" --help | grep -q '^Usage: chess-tune' || fail "--help has no usage line"
"$tune" --version | grep -q '^chess-tune ' || fail "--version does not name the program"

# Reference states: one unbroken run, a generation at a time, keeping each state file.
"$tune" "${fast[@]}" --generations 5 >"$dir/whole.out" || fail "unbroken run failed"
for g in 1 2 3 4 5; do
  "$tune" "${fast[@]}" --generations $g --state "$dir/ref" >>"$dir/steps.out" || fail "step $g"
  cp "$dir/ref" "$dir/ref$g"
done
[ "$(games "$dir/steps.out")" = "$(games "$dir/whole.out")" ] \
  || fail "a run resumed generation by generation plays other games"

# Killed at random moments, the state file is absent or some whole generation's, and never
# goes back; then the run finishes as the unbroken one did.
state="$dir/killed"
last=0
for _ in $(seq 20); do
  "$tune" "${fast[@]}" --generations 5 --state "$state" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % 800)))"
  kill -s KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  now=0
  if [ -e "$state" ]; then
    for g in 1 2 3 4 5; do cmp -s "$state" "$dir/ref$g" && now=$g; done
    [ $now -gt 0 ] || { fail "state after SIGKILL is no whole generation"; break; }
  fi
  [ $now -ge $last ] || fail "state went back from generation $last to $now"
  last=$now
done
"$tune" "${fast[@]}" --generations 5 --state "$state" >/dev/null || fail "resume after kills"
cmp -s "$state" "$dir/ref5" || fail "the killed run ends in another state"

# Damaged or foreign state files are refused and left as they are.
head -c 500 "$dir/ref5" >"$dir/cut"
sed 's/^member 7 -\?[0-9]/member 7 2/' "$dir/ref5" >"$dir/edited"
cmp -s "$dir/edited" "$dir/ref5" && sed -i 's/^generation 5/generation 6/' "$dir/edited"
printf 'depth=4.0\n' >"$dir/foreign"
for file in cut edited foreign; do
  cp "$dir/$file" "$dir/$file.before"
  "$tune" "${run[@]}" --state "$dir/$file" >"$dir/out" 2>"$dir/err"; status=$?
  [ $status -eq 2 ] && [ "$(wc -l <"$dir/err")" -eq 1 ] && [ ! -s "$dir/out" ] \
    || fail "$file state: status $status"
  cmp -s "$dir/$file" "$dir/$file.before" || fail "$file state was overwritten"
done

# The same games whatever plays them.
"$tune" "${run[@]}" --generations 2 >"$dir/serial.out" || fail "serial run"
"$tune" "${fast[@]}" --generations 2 >"$dir/jobs.out" || fail "--jobs run"
[ "$(games "$dir/jobs.out")" = "$(games "$dir/serial.out")" ] || fail "--jobs 2 prints other games"
if [ "$with_mpi" = 1 ]; then
  # Containers often forbid the cross-process memory reads of Open MPI's shared-memory
  # transport for larger messages (a game's lines are several KB): plain copies always work.
  mpi=(--oversubscribe --mca btl_vader_single_copy_mechanism none)
  [ "$(id -u)" -eq 0 ] && mpi+=(--allow-run-as-root)
  timeout $((120 * ${CHESS_TEST_PATIENCE:-1})) mpirun "${mpi[@]}" -np 3 "$tune" --mpi --seed 11 --depth 2 --generations 2 \
    >"$dir/mpi.out" 2>"$dir/mpi.err" || { fail "mpirun run"; cat "$dir/mpi.err"; }
  [ "$(games "$dir/mpi.out")" = "$(games "$dir/serial.out")" ] || fail "mpirun prints other games"
fi
exit $((failures > 0))

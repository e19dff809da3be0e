#!/usr/bin/env bash
# --version and --help answer on standard output with status 0, with no display to connect to
# (a window program must answer them before it needs one), in the shape help2man reads.
set -u
program=$1 name=$2 version=$3
failures=0
fail() { echo "FAIL: $name: $*"; failures=$((failures + 1)); }

# A program that ignores them and starts its work instead is caught by the bound (a window
# program blocks without a display); CHESS_TEST_PATIENCE stretches it in sanitizer builds.
limit=$((30 * ${CHESS_TEST_PATIENCE:-1}))

run() { # args...: sets out, err and status
  local errFile; errFile=$(mktemp)
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout $limit "$program" "$@" 2>"$errFile")
  status=$?
  err=$(cat "$errFile"); rm -f "$errFile"
}

run --version
[ "$status" -eq 0 ] || fail "--version: status $status ($err)"
[ "$out" = "$name $version" ] || fail "--version printed '$out', not '$name $version'"

for option in --help -h; do
  run "$option"
  [ "$status" -eq 0 ] || fail "$option: status $status ($err)"
  [[ "$(head -n 1 <<<"$out")" == "Usage: $name"* ]] || fail "$option: no 'Usage: $name' line first"
  grep -q -- '--version' <<<"$out" || fail "$option: --version not listed"
  [ -z "$err" ] || fail "$option: standard error not empty: $err"
done

# Output that cannot be written is a failure, and the program says why in one line.
for option in --help --version; do
  for target in full closed; do
    [ $target = full ] && [ ! -e /dev/full ] && continue
    errFile=$(mktemp)
    if [ $target = full ]; then
      env -u DISPLAY timeout $limit "$program" $option >/dev/full 2>"$errFile"; status=$?
      reason="No space left on device"
    else
      env -u DISPLAY timeout $limit "$program" $option >&- 2>"$errFile"; status=$?
      reason="Bad file descriptor"
    fi
    err=$(cat "$errFile"); rm -f "$errFile"
    [ "$status" -eq 1 ] || fail "$option into a $target output: status $status"
    [ "$err" = "$name: cannot write to standard output: $reason" ] \
      || fail "$option into a $target output: stderr '$err'"
  done
done

[ "$failures" -eq 0 ]

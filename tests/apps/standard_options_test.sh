#!/usr/bin/env bash
# --version and --help answer on standard output with status 0, with no display to connect to
# (a window program must answer them before it needs one), in the shape help2man reads.
set -u
program=$1 name=$2 version=$3
failures=0
fail() { echo "FAIL: $name: $*"; failures=$((failures + 1)); }

run() { # args...: sets out, err and status; at most 10 s, so a program that ignores them fails
  local errFile; errFile=$(mktemp)
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" "$@" 2>"$errFile")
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

# Full output goes to a closed standard output: a write failure is not a success.
if [ -e /dev/full ]; then
  env -u DISPLAY timeout 10 "$program" --help >/dev/full 2>/dev/null
  [ $? -ne 0 ] || fail "--help into a full device reported success"
fi

[ "$failures" -eq 0 ]

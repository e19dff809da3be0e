#!/usr/bin/env bash
# The bench signature: the classic player (Standard level) searches the benchmark positions with
# one thread and must visit exactly this many nodes. A change to its move order, search or
# evaluation shows here; the figure changes only with a change meant to alter what it plays.
set -u
tool=$1
expected='nodes: 924069'
out=$("$tool" bench --threads 1 2>&1)
status=$?
if [ $status -ne 0 ]; then
  echo "FAIL: chess-tool bench exited with status $status"; echo "$out"; exit 1
fi
if ! grep -qx "$expected" <<<"$out"; then
  echo "FAIL: expected '$expected'"; echo "$out"; exit 1
fi
echo "$expected"

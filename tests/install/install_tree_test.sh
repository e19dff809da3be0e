#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: every program in bin/ runs from there, the desktop
# entry, the metainfo and the icons are where the freedesktop specifications look, and both
# validators accept them.
#   install_tree_test.sh BUILD_DIR VERSION PROGRAM,... ANSWERING,...
# where ANSWERING are the programs that answer --version.
set -u
build=$1 version=$2
IFS=, read -r -a programs <<<"$3"
IFS=, read -r -a answering <<<"$4"
id=com.quillmarsh.Chess
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/home/.local"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "$program not installed in bin/"
done
for program in "${answering[@]}"; do
  out=$(env -u DISPLAY timeout $((30 * ${CHESS_TEST_PATIENCE:-1})) "$prefix/bin/$program" --version 2>&1)
  [ "$out" = "$program $version" ] || fail "installed $program --version printed '$out'"
  # The manual page, made from --help: its header names the program and the version.
  page="$prefix/share/man/man6/$program.6.gz"
  zcat "$page" 2>/dev/null | grep -q "^\.TH ${program^^} \"6\" .* \"$program $version\"" \
    || fail "no manual page $program(6) for $version"
done
[ "$("$prefix/bin/chess-tool" perft 3 | tail -n 1)" = "nodes: 8902" ] \
  || fail "installed chess-tool perft 3 is not 8902 nodes"

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"
grep -qx "Exec=chess %f" "$desktop" && [ -x "$prefix/bin/chess" ] || fail "Exec=chess %f"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release entry for $version"

hicolor="$prefix/share/icons/hicolor"
grep -q "<svg" "$hicolor/scalable/apps/$id.svg" 2>/dev/null || fail "no scalable icon"
for size in 48 64 128 256; do
  png="$hicolor/${size}x${size}/apps/$id.png"
  # The width and height in the PNG header, big-endian at bytes 16 to 23.
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png" 2>/dev/null) \
    || { fail "no ${size}px icon"; continue; }
  width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
  height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
  [ "$width $height" = "$size $size" ] || fail "${size}px icon is ${width}x${height}"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate-tree --no-net "$prefix" >"$scratch/appstream.log" 2>&1 \
  || { cat "$scratch/appstream.log"; fail "appstreamcli validate-tree"; }

[ "$failures" -eq 0 ]

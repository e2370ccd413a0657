#!/bin/sh
# Writes the stored GHDL verdict of every overload case again (where GHDL
# is installed): the command, then "exit 0" or "exit 1".
set -u
cd "$(dirname "$0")"
here=$(pwd)
for f in *.vhd; do
  work=$(mktemp -d)
  (cd "$work" && ghdl -s --std=93 "$here/$f" >/dev/null 2>&1)
  rc=$?
  rm -rf "$work"
  printf 'ghdl -s --std=93 %s\nexit %d\n' "$f" "$rc" > "${f%.vhd}.ghdl"
done

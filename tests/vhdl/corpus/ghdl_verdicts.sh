#!/bin/sh
# Writes GHDL's verdict beside each corpus file: the command, then "exit 0"
# (accepted) or "exit 1" (rejected). Run by hand where ghdl is installed; the
# tests read the stored verdicts.
set -eu
cd "$(dirname "$0")"
for f in *.vhd; do
  if ghdl -s --std=93 "$f" >/dev/null 2>&1; then rc=0; else rc=1; fi
  printf 'ghdl -s --std=93 %s\nexit %s\n' "$f" "$rc" > "${f%.vhd}.ghdl"
done

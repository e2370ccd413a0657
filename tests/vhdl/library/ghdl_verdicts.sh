#!/bin/sh
# Writes GHDL's verdict on each VHDL library source beside it, in
# data/library/vhdl_lib/<name>.ghdl: the commands run, then "exit 0"
# (accepted) or "exit 1" (rejected). Run by hand where ghdl is installed;
# the tests read the stored verdicts.
#
# GHDL keeps libraries std and ieee to itself: std.vhd is checked in the
# work library, and ieee.vhd in a library ieee_check, against which the
# files that use ieee are checked from a copy that names ieee_check. GHDL's
# own ieee is switched off (--ieee=none), so only these files take part.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
lib="$(cd "$here/../../../data/library/vhdl_lib" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# verdict NAME COMMAND...: runs the command in the scratch folder and
# records it with its exit status.
verdict() {
  name=$1
  shift
  if "$@" >"$name.log" 2>&1; then rc=0; else rc=1; cat "$name.log" >&2; fi
  printf '%s\n' "$*" | sed "s|$lib/||g; s|$work/|copy/|g" >> "$lib/$name.ghdl"
  printf 'exit %s\n' "$rc" >> "$lib/$name.ghdl"
}

# checked NAME LIBRARY: analyses NAME.vhd into LIBRARY, from a copy that
# names ieee_check when the file uses ieee.
checked() {
  sed 's/\bieee\b/ieee_check/g' "$lib/$1.vhd" > "$work/$1.vhd"
  printf "sed 's/\\\\bieee\\\\b/ieee_check/g' %s.vhd > copy/%s.vhd\n" "$1" "$1" >> "$lib/$1.ghdl"
  verdict "$1" ghdl -a --std=93 --ieee=none --work="$2" "$work/$1.vhd"
}

rm -f "$lib"/*.ghdl
verdict std ghdl -s --std=93 --ieee=none "$lib/std.vhd"
verdict vennick ghdl -a --std=93 --ieee=none --work=vennick "$lib/vennick.vhd"
verdict ieee ghdl -a --std=93 --ieee=none --work=ieee_check "$lib/ieee.vhd"
verdict num_bit ghdl -a --std=93 --ieee=none --work=num_bit "$lib/num_bit.vhd"
verdict vlbit ghdl -a --std=93 --ieee=none --work=vlbit "$lib/vlbit.vhd"
checked synopsys synopsys
checked num_std num_std
checked dataio dataio

# Simulations of the arithmetic packages: every pair of 4-bit operands
# against integer arithmetic. Each stores its commands and its last report
# ("errors 0") in tests/vhdl/library/<name>.ghdl.
for tb in sim_array_arith sim_numeric_bit sim_numeric_std sim_std_logic_arith; do
  out="$here/$tb.ghdl"
  sed 's/\bieee\b/ieee_check/g' "$here/$tb.vhd" > "$work/$tb.vhd"
  {
    echo "sed 's/\\\\bieee\\\\b/ieee_check/g' $tb.vhd > copy/$tb.vhd"
    echo "ghdl -a --std=93 --ieee=none copy/$tb.vhd"
    echo "ghdl -e --std=93 --ieee=none $tb"
    echo "ghdl -r --std=93 --ieee=none $tb"
  } > "$out"
  if ghdl -a --std=93 --ieee=none "$work/$tb.vhd" && ghdl -e --std=93 --ieee=none "$tb" &&
     ghdl -r --std=93 --ieee=none "$tb" > "$work/$tb.out" 2>&1; then rc=0; else rc=1; fi
  sed -n 's/.*(report note): //p' "$work/$tb.out" | tail -n 1 >> "$out"
  echo "exit $rc" >> "$out"
done

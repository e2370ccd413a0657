#!/bin/sh
# ./build.sh demo  - build, then synthesise the sample design with netsmith
#                    to an EDIF netlist for a Xilinx 4k device and to BLIF
# ./build.sh test  - build both configurations and run every test
set -eu
cd "$(dirname "$0")"

need=""
command -v cmake >/dev/null || need="$need cmake"
command -v ninja >/dev/null || need="$need ninja-build"
command -v g++ >/dev/null || need="$need g++"
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
[ -f /usr/include/gmock/gmock.h ] || need="$need libgmock-dev"
[ -f /usr/include/benchmark/benchmark.h ] || need="$need libbenchmark-dev"
command -v cadical >/dev/null || need="$need cadical"
command -v iverilog >/dev/null || need="$need iverilog"
command -v ghdl >/dev/null || need="$need ghdl"
command -v bison >/dev/null || need="$need bison"
if [ -n "$need" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq $need
fi

jobs=$(nproc)
case "${1:-demo}" in
  demo)
    cmake --preset default >/dev/null
    # Only what the run needs: the library, its VHDL library caches, the command.
    cmake --build --preset default -j "$jobs" --target Netsmith vhdl_library netsmith
    mkdir -p build/demo
    ./build/default/host/bin/netsmith -f xilinx -p 4k -o build/demo/adder4.edn data/samples/adder4.vhd
    ./build/default/host/bin/netsmith -f testa -o build/demo/bb.blif data/samples/bb.vhd
    ./build/default/host/bin/netsmith -f testa -o build/demo/adder4.blif data/samples/adder4.vhd
    echo "EDIF netlist (Xilinx 4k): build/demo/adder4.edn"
    echo "BLIF netlist:             build/demo/adder4.blif"
    echo "BLIF with black boxes:    build/demo/bb.blif"
    ;;
  test)
    for preset in default asan; do
      cmake --preset "$preset" >/dev/null
      cmake --build --preset "$preset" -j "$jobs"
      ctest --preset "$preset" -j "$jobs"
    done
    ;;
  *)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac

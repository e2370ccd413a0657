#pragma once
// The structural Verilog writer (output format 7): one module with
// continuous assignments in sum-of-products form for the logic, an always
// statement per register that calls one of four register tasks emitted into
// the module, and conditional assignments with 1'bz for tristate elements.
#include <cstdio>

struct network_record;

// Writes the network as a module. The network is prepared on the way and
// stays so: clock enables expanded into logic, true inputs without readers
// deleted, names made legal Verilog. A latch without a kind cannot be
// written: message 535 names it and the run ends before anything is
// written. True.
bool Write_Verilog(std::FILE* file, network_record* network);

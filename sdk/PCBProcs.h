#pragma once
// The PCB server's entry points, bound from the already loaded "Ardeth.dll"
// (never loaded by a plug-in).
#include <array>
#include <cstddef>

#include "Win32.h"

extern const std::array<const char*, 238> kPcbApiNames;

// Binds the family again; without "Ardeth.dll" every slot is nil.
void LoadPcbApiTable();
FARPROC PcbApiSlot(std::size_t index);

void InitializeUnit_PCBProcs();  // binds the table
void FinalizeUnit_PCBProcs();    // clears it

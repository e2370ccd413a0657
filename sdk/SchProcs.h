#pragma once
// The schematic server's entry points, bound from the already loaded
// "Tolvane.dll" (never loaded by a plug-in).
#include <array>
#include <cstddef>
#include <string>

#include "Win32.h"

// 166 slots in binding order: 162 names, four of them bound into a second
// slot that carries the name's other spelling.
extern const std::array<const char*, 166> kSchApiNames;

void LoadSchApiTable();
FARPROC SchApiSlot(std::size_t index);

void InitializeUnit_SchProcs();  // binds the table
void FinalizeUnit_SchProcs();    // clears it

// The schematic editor's current document; "" when unbound.
std::string SchGetCurrentDocumentName();

#pragma once
// VHDL name keys and comparison, without any front-end state, so that the
// netlist writers can link it alone. Letters fold without regard to case
// (A-Z and the Latin-1 letters 192-222 except 215, with their lower-case
// partners), except in a character literal (a name beginning with a tick)
// and between the backslashes of an extended identifier.

// A new copy of the name folded to lower case as above (mem_release it).
char* vhdl_name_key(const char* name);
// 0 when equal. The first name decides: one beginning with a tick is
// compared exactly, and each backslash in it toggles folding.
int vhdl_name_compare(const char* a, const char* b);
// 0 when equal, folding every character.
int nocase_compare(const char* a, const char* b);

int vhdl_fold_lower(int c);
int vhdl_fold_upper(int c);

#pragma once
// One elaborated process written as BLIF text. So far only the name
// helpers that the optimiser's reports use.

// The local part of a hierarchical name: the text after the last "/",
// without a leading "*". Points into name.
const char* hier_local_name(const char* name);
// The same, also after the last backslash.
const char* hier_file_name(const char* name);

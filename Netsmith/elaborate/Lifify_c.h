#pragma once
// One elaborated process written as BLIF text. So far only the name
// helpers that the optimiser's reports use and the check of a read-back.
#include <cstdint>

// The local part of a hierarchical name: the text after the last "/",
// without a leading "*". Points into name.
const char* hier_local_name(const char* name);
// The same, also after the last backslash.
const char* hier_file_name(const char* name);

struct source_position;
class TLogicNetwork;

// Turns a failed read of BLIF text into an internal error at the position:
// result -1 "<what> : unexpected EOF", another result but 1 the reader's
// text (what when it is empty), a nil network the reader's text or
// "Unknown, and fatal network error". Returns when the read succeeded.
void check_read_blif(int32_t result, const char* what, const TLogicNetwork* network, const source_position* position);

#pragma once
// Helpers of the optimiser commands: node lists from words, and opening
// files along the shell's search path.
#include <cstdint>
#include <cstdio>
#include <vector>

struct dyn_array;
struct network_record;
struct node_record;

// The nodes named by argv[1..argc-1] (every node when there is none): "*"
// all nodes, "i()" all inputs, "o()" the drivers of all outputs, "i(n)" the
// fanins and "o(n)" the fanouts of n, else the node of that name; an output
// stands for its driver. Unknown names are reported and skipped. A new
// array of node_record* the caller destroys.
dyn_array* com_nodes_from_args(network_record* network, int32_t argc, char** argv);
// The same list as a vector.
std::vector<node_record*> com_node_vector(network_record* network, int32_t argc, char** argv);

// A number word of a command: an optional "-" and decimal digits; values
// beyond 32 bits saturate. False (value untouched) for anything else.
bool com_parse_integer(const char* text, int32_t* value);

// Whether the file opens in the mode ("x" counts as "r"; any other mode
// writes). Tests writing without emptying an existing file, and removes
// only a file it created itself.
bool check_file(const char* name, const char* mode);
// The first candidate along a ":"-separated path (empty: ".") that
// check_file accepts, as a new text; nil when none.
char* util_file_search(const char* name, const char* path, const char* mode);
// A copy of the path; this system expands no "~".
char* util_tilde_expand(const char* path);

// Opens a file for the shell's commands: "-" is the standard input, or the
// standard output for mode "w"; mode "r" searches the "open_path" flag's
// directories. Nil when it does not open, reported by name unless silent.
// The name used goes to *used_name (the caller frees it) when asked for.
std::FILE* com_open_file(const char* name, const char* mode, char** used_name, bool silent);

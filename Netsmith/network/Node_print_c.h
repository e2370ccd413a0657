#pragma once
// Readable sums of products of node functions.
#include <cstdio>
#include <string>

#include "network/Nodeutil_c.h"

const char* node_type_word(unsigned char type);
void node_print_summary(std::FILE* file, node_record* node);
void node_print_sorted(std::FILE* file, node_record* node);
void node_print_function(std::FILE* file, node_record* node, bool positive);
// The text node_print_function writes.
std::string node_function_text(node_record* node, bool positive);
bool node_print_special(std::FILE* file, node_record* node, bool positive);
// A copy of the node with its cubes in print order; the caller frees it.
node_record* node_sort_for_print(const node_record* node);

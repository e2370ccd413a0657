#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "network/bdd_h.h"

// The statistics table, one text per line, without line ends.
std::vector<std::string> bdd_stats_lines(const bdd_stats& stats);
// Writes the table to a text file (CR LF line ends).
void bdd_print_stats(const bdd_stats* stats, FILE* file);

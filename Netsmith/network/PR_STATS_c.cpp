/*
 * Lays out a BDD manager's counters as a fixed text table and writes it to a file. The lines are
 * built first as plain strings, so they can be used without a file; the writer adds the line ends.
 */
#include "network/PR_STATS_c.h"

#include <cstdarg>

#include "frame/Files.h"

namespace {

// The attribute lets the compiler check arguments against the format, which is parameter 1 with
// its values starting at 2. It sits on a separate declaration because GCC rejects it at this place
// in a definition.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* fmt, ...) {
  // Longer text is cut to 255 characters; the rows below stay well under that.
  char buffer[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

}  // namespace

// The entries are in print order. %8d pads to eight places, so 42 takes six spaces before it, and
// a number of more than eight digits pushes its row out of line.
std::vector<std::string> bdd_stats_lines(const bdd_stats& s) {
  const char* columns = "        used   unused    total";
  return {
      "BDD Package Statistics",
      "",
      format("Blocks (bdd_nodeBlock): %d", s.block_pairs),
      "",
      "Nodes (bdd_node):",
      columns,
      format("    %8d %8d %8d", s.nodes_used, s.nodes_unused, s.nodes_total),
      "",
      "Extptr (bdd_t):",
      columns,
      format("    %8d %8d %8d", s.handles_used, s.handles_unused, s.handles_total),
      "",
      "Caches:        hashtable  consttable       adhoc",
      format("    hits:       %8d    %8d    %8d", s.ite_cache_hits, s.const_cache_hits, s.adhoc_cache_hits),
      format("    misses:     %8d    %8d    %8d", s.ite_cache_misses, s.const_cache_misses, s.adhoc_cache_misses),
      format("    insertions: %8d    %8d    %8d", s.ite_cache_insertions, s.const_cache_insertions,
             s.adhoc_cache_insertions),
      "",
      "ITE ops:              ITE ITE_constant",
      format("    total calls: %8d     %8d", s.ite_calls, s.ite_const_calls),
      "    returns",
      format("        trivial: %8d     %8d", s.ite_trivial, s.ite_const_trivial),
      format("        cached:  %8d     %8d", s.ite_cached, s.ite_const_cached),
      format("        full:    %8d     %8d", s.ite_full, s.ite_const_full),
      "",
      "Garbage Collections:",
      format("    collections: %d", s.collections),
  };
}

void bdd_print_stats(const bdd_stats* stats, FILE* file) {
  for (const std::string& line : bdd_stats_lines(*stats)) file_write_text(file, (line + "\n").c_str());
}

/*
 * Builds a BDD manager and ends the run when memory is lacking. bdd_start sizes the unique table
 * and the operation caches, readies the half spaces and then creates the terminal node.
 * bdd_memfail prints the statistics, if there is a manager to take them from, before the fatal
 * text.
 */
#include "network/bdd_start_c.h"

#include <string>

#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/syTermination.h"
#include "network/PR_STATS_c.h"
#include "network/fnd_orad_c.h"

namespace {

constexpr int kInitialTableSize = 127;

}  // namespace

bdd_manager_record* bdd_start(int number_of_variables) {
  auto* m = static_cast<bdd_manager_record*>(mem_alloc_array(1, sizeof(bdd_manager_record)));
  if (!m) bdd_memfail(nullptr, "bdd_start");
  m->unique_size = kInitialTableSize;
  // 4 * 127 = 508, so bdd_find_or_add asks for a resize once 507 entries are in the table.
  m->resize_threshold = 4 * kInitialTableSize;
  m->unique_buckets = static_cast<bdd_node**>(mem_alloc_array(kInitialTableSize, sizeof(bdd_node*)));
  m->ite_cache_on = 1;
  m->ite_cache_size = kInitialTableSize;
  m->ite_cache = static_cast<bdd_cache_entry*>(mem_alloc_array(kInitialTableSize, sizeof(bdd_cache_entry)));
  m->const_cache_on = 1;
  m->const_cache_size = kInitialTableSize;
  m->const_cache = static_cast<bdd_const_entry*>(mem_alloc_array(kInitialTableSize, sizeof(bdd_const_entry)));
  m->adhoc_cache_on = 1;
  if (!m->unique_buckets || !m->ite_cache || !m->const_cache) bdd_memfail(m, "bdd_start");
  // In an empty half space tail points at the head of its own list, the state flip_half_spaces
  // also restores.
  for (auto& hs : m->half) hs.tail = &hs.inuse;
  m->collection_enabled = 1;
  m->variable_count = number_of_variables;
  // Needs the unique table, its size and the threshold set above.
  m->terminal = bdd_find_or_add(m, BDD_CONST_ID, 0, 0);
  return m;
}

void bdd_copy_stats(const bdd_manager_record* m, bdd_stats* buffer) { *buffer = m->stats; }

void bdd_memfail(bdd_manager_record* m, const char* operation) {
  if (m) {
    sink_fail("\\nBDD Manager Death Statistics\\n\\n");
    for (const std::string& line : bdd_stats_lines(m->stats)) sink_fail(line.c_str());
  }
  std::string text = std::string("Fatal error: memory allocation failure in ") + operation + "\\n";
  sink_fail(text.c_str());
  raise_fatal_text(text.c_str());
}

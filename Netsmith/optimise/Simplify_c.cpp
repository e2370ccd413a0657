/*
 * Minimises one node at a time and remembers how it was done. simplify_node builds and filters a
 * don't-care node, minimises against it, refuses a result that would close a cycle and passes the
 * rest to simplify_accept, which replaces the node's function or frees the candidate. The method,
 * acceptance and don't-care kind are packed into the node's slot word, which registered daemons
 * reset when the function changes. share_equal_node is a separate step that rewires a node to an
 * equal or complementary neighbour.
 */
#include "optimise/Simplify_c.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MessageSink.h"
#include "network/DFS_c.h"
#include "network/Names_c.h"
#include "network/Node_func_c.h"
#include "network/Node_print_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Dont_care_c.h"
#include "optimise/Factor_c.h"

bool simp_trace = false;
bool simp_dc_dump = false;

// ---- the simplify record ----

// The three bytes live in the node's slot word itself, with a presence bit,
// so the record needs no block of its own and a node made before the
// daemons were registered reads as fresh.
namespace {

// Bit 24 lies above the three packed bytes, so even the record (0, 0, 0) differs from a null slot.
// The fresh record (7, 4, 7) becomes 0x01070407.
constexpr uintptr_t record_present = uintptr_t(1) << 24;

void* record_word(simplify_record record) {
  return reinterpret_cast<void*>(record_present | uintptr_t(record.method) << 16 | uintptr_t(record.acceptance) << 8 |
                                 record.dc_kind);
}

void fresh_record_daemon(node_record* node, node_record*) { node->simplify_slot = record_word(SIMPLIFY_RECORD_FRESH); }
void free_record_daemon(node_record* node, node_record*) { node->simplify_slot = nullptr; }
void copy_record_daemon(node_record* node, node_record* copy) { copy->simplify_slot = node->simplify_slot; }

}  // namespace

simplify_record simplify_record_of(const node_record* node) {
  uintptr_t word = reinterpret_cast<uintptr_t>(node->simplify_slot);
  if (!(word & record_present)) return SIMPLIFY_RECORD_FRESH;
  return {static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 8),
          static_cast<unsigned char>(word)};
}

void simplify_record_put(node_record* node, simplify_record record) { node->simplify_slot = record_word(record); }

void simplify_daemons_init() {
  // The free daemon stands for all four, as they are registered together; a second call must not
  // add them again.
  if (node_daemon_registered(NODE_DAEMON_FREE, free_record_daemon)) return;
  node_register_daemon(NODE_DAEMON_ALLOC, fresh_record_daemon);
  node_register_daemon(NODE_DAEMON_FREE, free_record_daemon);
  node_register_daemon(NODE_DAEMON_FUNCTION_CHANGED, fresh_record_daemon);
  node_register_daemon(NODE_DAEMON_DUPLICATE, copy_record_daemon);
}

// ---- simplification ----

namespace {

void trace_text(const std::string& text) { sink_write_stream(1, text.c_str()); }

std::string name_of(node_record* node) { return node_display_name(node); }

// The counts of a don't-care node, and its function with the dump on.
void trace_dont_care(node_record* node, node_record* dc, const char* counts, const char* dump) {
  if (simp_trace)
    trace_text(vformat("%-24s", vformat(counts, dc->fanin_count, node_num_cube(dc), node_num_literal(dc)).c_str()));
  if (simp_dc_dump) trace_text(vformat(dump, name_of(node).c_str()) + node_function_text(dc, true) + "\\n");
}

int32_t measure(node_record* node, int acceptance) {
  switch (acceptance) {
    case SIMP_ACCEPT_CUBES: return node_num_cube(node);
    case SIMP_ACCEPT_SOP_LITS: return node_num_literal(node);
    default: return ft_leaf_count(node);
  }
}

// Observability don't cares are written over the fanouts' fanins, which may
// lie beyond the node: a result that reads one of them (or the node itself)
// would close a combinational cycle.
bool reads_own_fanout(node_record* node, const node_record* result) {
  // Fanins the node already has need no check, so the transitive fanout is collected just when the
  // result brings in a new one.
  std::unordered_set<const node_record*> fanins(node->fanin, node->fanin + node->fanin_count);
  std::vector<node_record*> added;
  for (int32_t i = 0; i < result->fanin_count; ++i)
    if (!fanins.count(result->fanin[i])) added.push_back(result->fanin[i]);
  if (added.empty() || !node->network) return false;
  std::unordered_set<const node_record*> beyond{node};
  dyn_array* fanout = network_tfo(node, DC_ALL_LEVELS);
  for (int32_t i = 0; i < array_count(fanout); ++i) beyond.insert(dfs_node_at(fanout, i));
  array_free(fanout);
  for (node_record* fanin : added)
    if (beyond.count(fanin)) return true;
  return false;
}

bool same_fanins(const node_record* a, const node_record* b) {
  // Inclusion is tested both ways because a fanin may be listed twice: (a, a, b) and (a, b, c)
  // have equal counts, yet just one includes the other.
  return a->fanin_count == b->fanin_count && node_fanins_include(a, b) && node_fanins_include(b, a);
}

// Internal fanouts of the node's first fanin, other than the node, over the
// node's fanins, in fanout-list order.
std::vector<node_record*> sharing_candidates(node_record* node) {
  // A node with the same fanins must be a fanout of the first one, so one fanout list is enough;
  // seen drops a fanout that reads it at two positions.
  std::vector<node_record*> candidates;
  std::unordered_set<const node_record*> seen;
  node_visit_fanouts(node->fanin[0], [&](const fanout_entry* entry) {
    node_record* fanout = entry->fanout;
    if (fanout == node || fanout->type != NODE_INTERNAL || !seen.insert(fanout).second) return;
    if (same_fanins(node, fanout)) candidates.push_back(fanout);
  });
  return candidates;
}

}  // namespace

void simplify_node(node_record* node, int method, int dc_kind, hash_table* levels, int filter, int acceptance) {
  if (simp_trace) trace_text(vformat("%-6s ", name_of(node).c_str()) + vformat("(%3d): ", ft_leaf_count(node)));
  node_record* dc = dc_of_kind(node, dc_kind, levels);
  trace_dont_care(node, dc, "DCb=(%d,%d,%d)", "DC(%s) = ");
  dc = dc_filter(node, dc, filter);
  trace_dont_care(node, dc, "DCa=(%d,%d,%d)", "simp_dc_filtered(%s) = ");
  node_record* result = node_simplify(node, dc, method + 1);
  node_free(dc);
  if (result && reads_own_fanout(node, result)) {
    node_free(result);
    result = nullptr;
    if (simp_trace) trace_text(vformat(" %s not simplified\\n", name_of(node).c_str()));
  }
  if (result) simplify_accept(node, result, acceptance);
  // Stored last, and for a refused result too: replacing the function may run the daemon that
  // resets the slot, which would wipe a record written earlier.
  simplify_record_put(node, {static_cast<unsigned char>(method), static_cast<unsigned char>(acceptance),
                             static_cast<unsigned char>(dc_kind)});
}

bool simplify_accept(node_record* node, node_record* candidate, int acceptance) {
  int32_t now = measure(candidate, acceptance);
  // A tie is a refusal: 5 literals against 5 keep the old function, so repeated runs cannot swap
  // equal forms back and forth.
  if (acceptance != SIMP_ACCEPT_ALWAYS && now >= measure(node, acceptance)) {
    if (simp_trace) trace_text(vformat(" %s not simplified\\n", name_of(node).c_str()));
    node_free(candidate);
    return false;
  }
  if (simp_trace) trace_text(vformat("simplified %s ", name_of(node).c_str()) + vformat("(%d)\\n", now));
  node_replace(node, candidate);
  return true;
}

int share_equal_node(node_record* node) {
  // Also guarantees that the first fanin, which sharing_candidates reads, exists.
  if (node->fanin_count < 2) return 0;
  // The complement is worth computing when it is stored or small.
  const bool compare_complement = node->off_set || node->fanin_count < 14;
  node_record* complement = nullptr;
  int shared = 0;
  for (node_record* other : sharing_candidates(node)) {
    if (node_same_function(node, other)) {
      shared = 1;
      // No cycle arises in an acyclic network: other reads just the node's own fanins, and none of
      // those can lie beyond the node.
      node_replace(node, node_make_literal(other, 1));
      break;
    }
    if (!compare_complement) continue;
    // Built at the first candidate that needs it and kept for the later ones; it stays null when
    // none did.
    if (!complement) complement = node_not(node);
    if (node_same_function(complement, other)) {
      shared = 1;
      node_replace(node, node_make_literal(other, 0));
      break;
    }
  }
  node_free(complement);
  return shared;
}
